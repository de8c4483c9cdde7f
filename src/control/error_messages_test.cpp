#include "control/error_messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace qg {
namespace {

struct DescribeCase {
  int code;
  const char* text;
};

TEST(DescribeError, ClassBoundariesAndCodesWithoutAMessage) {
  const std::vector<DescribeCase> cases = {
      {2, "DOS: File not found"},
      {105, "I/O: File not open for output"},
      {300, "UNKNOWN: 300"},
      {0, "UNKNOWN: 0"},
      {-1, "UNKNOWN: -1"},
      {1, "DOS: 1"},
      {32, "DOS: 32"},
      {99, "DOS: 99"},
      {100, "I/O: Disk read error"},
      {149, "I/O: 149"},
      {150, "CRITICAL: Disk is write-protected"},
      {199, "CRITICAL: 199"},
      {200, "FATAL: Division by zero"},
      {217, "FATAL: 217"},
      {249, "FATAL: 249"},
      {250, "UNKNOWN: 250"},
      {-32768, "UNKNOWN: -32768"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DescribeError(c.code), c.text) << c.code;
  }
}

// Every message the sysop can meet, word for word.
TEST(DescribeError, EveryMessageOfTheTable) {
  const std::vector<DescribeCase> cases = {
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
      // Gaps of the table show the number.
      {7, "7"},
      {107, "107"},
      {163, "163"},
      {210, "210"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorMessage(c.code), c.text) << c.code;
  }
}

}  // namespace
}  // namespace qg
