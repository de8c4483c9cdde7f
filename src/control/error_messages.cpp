/*
 * Turns a numeric run-time error code into text for a report. The class comes from the range the
 * code lies in and the message from a table, each looked up separately, so a code without a
 * message still gets its class. DescribeError joins the two.
 */
#include "control/error_messages.h"

#include <array>
#include <utility>

namespace qg {
namespace {

// The size must equal the number of entries: a larger one would add zeroed pairs, and code 0 would
// then find an empty message.
constexpr std::array<std::pair<int, std::string_view>, 40> kMessages{{
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Bad file handle"},
    {8, "Not enough memory"},
    {12, "Bad file access code"},
    {15, "Bad drive number"},
    {16, "Can't remove current dir"},
    {17, "Can't rename across drives"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Bad numeric format"},
    {150, "Disk is write-protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check"},
    {202, "Stack overflow"},
    {203, "Heap overflow"},
    {204, "Bad pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Bad floating point operation"},
    {208, "Overlay Manager not initialized"},
    {209, "Error accessing overlay"},
}};

}  // namespace

// Zero, negative codes and those from 250 up fall through to "UNKNOWN".
std::string_view ErrorClass(int code) {
  if (code >= 1 && code <= 99) return "DOS";
  if (code >= 100 && code <= 149) return "I/O";
  if (code >= 150 && code <= 199) return "CRITICAL";
  if (code >= 200 && code <= 249) return "FATAL";
  return "UNKNOWN";
}

// A code the table lacks comes back as its digits, so the result is never empty: 7 gives "7".
std::string ErrorMessage(int code) {
  for (const auto& [number, text] : kMessages) {
    if (number == code) return std::string(text);
  }
  return std::to_string(code);
}

// Code 5 gives "DOS: File access denied", 7 gives "DOS: 7" and 300 gives "UNKNOWN: 300".
std::string DescribeError(int code) {
  return std::string(ErrorClass(code)) + ": " + ErrorMessage(code);
}

}  // namespace qg
