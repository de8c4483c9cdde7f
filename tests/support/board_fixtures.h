#pragma once
// Builders of the board's files for tests, written field by field at the documented offsets
// (deliberately independent of the door's own record classes).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qg::test {

// Writes text into bytes at offset, blank-padded to width.
void PutField(std::string& bytes, std::size_t offset, std::size_t width, std::string_view text);
void PutWord(std::string& bytes, std::size_t offset, std::uint16_t value);

// A PCBOARD.SYS image of `size` bytes (128 for the old form, 144 with the wide fields, more with
// a tail) describing a caller who is logged in.
struct CallerSys {
  std::string displayOn = "-1", printerOn = " 0", pageBellOn = " 0", callerAlarmOn = "-1";
  char sysopFlag = ' ';
  std::string errorCorrected = "-1";
  char graphicsMode = 'Y', nodeChatStatus = 'A';
  std::string dteSpeed = "38400", connectSpeed = "14400";
  std::uint16_t userRecordNumber = 2;
  std::string firstName = "JOHN";
  std::uint16_t logonMinute = 600;
  std::int16_t minutesAdjust = 0;
  std::string logonTime = "10:00";
  std::int16_t timeLimit = 60, downloadLimitK = 1024;
  std::int16_t conferenceAddTime = 0, creditMinutes = 0;
  std::string languageExt = "";
  std::string fullName = "JOHN DOE";
  std::int16_t minutesLeft = 60;
  std::uint16_t wideConference = 0;
};
std::string PcboardSys(const CallerSys& c, std::size_t size = 144);

// One 400-byte USERS record.
struct UserFields {
  std::string name = "JOHN DOE", city = "SPRINGFIELD, IL", password = "SECRET";
  std::string dataPhone = "555-123-4567", homePhone = "555-765-4321";
  std::string lastDateOn = "921201", lastTimeOn = "09:30";
  char expertMode = 'N';
  std::uint8_t securityLevel = 10;
  std::uint16_t timesOn = 12;
  std::uint8_t pageLength = 23;
  std::uint16_t uploads = 3, downloads = 7;
  std::string comment1 = "", comment2 = "";
  std::int16_t minutesUsedToday = 0;
  std::string expirationDate = "000000";
  std::uint8_t expiredSecurityLevel = 5;
  std::uint8_t lastConference = 0;
  std::uint16_t extraDownloadK = 0;
  std::uint8_t scratchNumber = 7;
};
std::string UserRecordBytes(const UserFields& u);
// A USERS file: the records one after the other.
std::string UsersFile(const std::vector<UserFields>& records);

// A PCBOARD.DAT text: `lines` (1-based line n at index n - 1), CR LF line ends.
std::string PcboardDat(const std::vector<std::string>& lines);
// The lines of a PCBOARD.DAT of version 14.x whose paths point at the given DOS names. The
// default version line has "14" as its 21st and 22nd characters, where the door looks for it.
std::vector<std::string> PcboardDatLines(std::string_view version = "QuizGate test board 14.5");

}  // namespace qg::test
