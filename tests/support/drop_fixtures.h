#pragma once
// Drop files as today's Linux boards write them, byte for byte from the boards' documented
// layouts (HOSTS.md), for the tests of the door's drop-file mode: Synchronet's 144-byte
// PCBOARD.SYS and 258-byte USERS.SYS of its "PCBoard" type, a 52-line DOOR.SYS and an 11-line
// DOOR32.SYS. Deliberately independent of the door's own layout tables.

#include <cstdint>
#include <string>
#include <vector>

namespace qg::test {

// PCBOARD.SYS as Synchronet writes it: PCBoard's layout for bytes 0 to 124, then text and NULs.
struct SyncPcboardSys {
  std::string connect = "38400";  // the DTE speed and the connect text
  char graphics = 'Y';
  std::uint16_t userNumber = 5;
  std::string firstName = "JOHN";
  std::string password = "SECRET";  // written whole, however long
  std::uint16_t logonMinute = 600;
  std::int16_t usedToday = 0;  // written as minus the minutes used
  std::string logonTime = "10:00";
  std::int16_t timeAllowed = 60;
  std::uint8_t conference = 0;
  std::string fullName = "JOHN DOE";
  std::int16_t minutesLeft = 60;
  std::uint8_t node = 1;
  bool ansi = true;
};
std::string SyncPcboardSysBytes(const SyncPcboardSys& s);

// USERS.SYS as Synchronet writes it: the 40-byte header (version 145, one conference area,
// 7 bit fields of 5 bytes announced) and the 218-byte record, nothing after it.
struct SyncUsersSys {
  std::uint32_t recordNumber = 5;
  std::string name = "JOHN DOE";
  std::string city = "Springfield, IL";
  std::string password = "SECRET";
  std::string dataPhone = "555-123-4567";
  std::string homePhone = "555-765-4321";
  std::uint16_t lastOnDay = 0;
  std::string lastOnTime = "09:30";
  std::int16_t security = 10;
  std::uint16_t timesOn = 12;
  std::uint8_t pageLength = 24;
  std::string comment1;
  std::string comment2;
  std::uint16_t expiryDay = 0;
  std::int16_t expiredSecurity = 5;
  std::uint16_t conference = 0;
};
std::string SyncUsersSysBytes(const SyncUsersSys& u);
// File offsets Synchronet reads back after the door.
inline constexpr std::size_t kUsersSysUpdatedAt = 39;
inline constexpr std::size_t kUsersSysSecurityAt = 145;
inline constexpr std::size_t kUsersSysExpiryAt = 222;

// DOOR.SYS's 52 lines (index n - 1 is line n) for a remote caller with ANSI colour.
std::vector<std::string> DoorSysLines();
// DOOR32.SYS's 11 lines for a caller on descriptor handle.
std::vector<std::string> Door32Lines(int commType, int handle);

// Lines joined with an end each.
std::string JoinLines(const std::vector<std::string>& lines, const std::string& end = "\r\n");
// A text file's lines, each end taken off.
std::vector<std::string> SplitTextLines(const std::string& text);

// A little-endian number of width bytes at offset.
std::uint32_t LeAt(const std::string& bytes, std::size_t offset, std::size_t width);

}  // namespace qg::test
