/*
 * Builds byte images of PCBOARD.SYS, USERS records and PCBOARD.DAT for tests. The binary builders
 * start from a prefilled buffer and lay fields over it at absolute offsets through PutField and
 * PutWord, so bytes that get no field keep the fill: blanks in PCBOARD.SYS, NUL in a user record.
 * The text builder hands out a list of lines that a test may edit before PcboardDat joins it.
 */
#include "support/board_fixtures.h"

#include <algorithm>

namespace qg::test {

// Text longer than width is cut, so a long value can't run into the next field: "JOHN" in 15 bytes
// is followed by 11 blanks.
void PutField(std::string& bytes, std::size_t offset, std::size_t width, std::string_view text) {
  if (bytes.size() < offset + width) bytes.resize(offset + width, ' ');
  for (std::size_t i = 0; i < width; ++i) bytes[offset + i] = i < text.size() ? text[i] : ' ';
}

// Low byte first: 600 is 0x0258 and is stored as 58 02. Growing fills with NUL here, with blanks
// in PutField.
void PutWord(std::string& bytes, std::size_t offset, std::uint16_t value) {
  if (bytes.size() < offset + 2) bytes.resize(offset + 2, '\0');
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

std::string PcboardSys(const CallerSys& c, std::size_t size) {
  // At least 144 bytes are built whatever the size asked for, so every fixed offset below exists.
  std::string b(std::max<std::size_t>(size, 144), ' ');
  PutField(b, 0, 2, c.displayOn);
  PutField(b, 2, 2, c.printerOn);
  PutField(b, 4, 2, c.pageBellOn);
  PutField(b, 6, 2, c.callerAlarmOn);
  b[8] = c.sysopFlag;
  PutField(b, 9, 2, c.errorCorrected);
  b[11] = c.graphicsMode;
  b[12] = c.nodeChatStatus;
  PutField(b, 13, 5, c.dteSpeed);
  PutField(b, 18, 5, c.connectSpeed);
  PutWord(b, 23, c.userRecordNumber);
  PutField(b, 25, 15, c.firstName);
  PutWord(b, 52, c.logonMinute);
  // The cast keeps the two's complement bits: -5 becomes 0xFFFB, stored as FB FF.
  PutWord(b, 54, static_cast<std::uint16_t>(c.minutesAdjust));
  PutField(b, 56, 5, c.logonTime);
  PutWord(b, 61, static_cast<std::uint16_t>(c.timeLimit));
  PutWord(b, 63, static_cast<std::uint16_t>(c.downloadLimitK));
  PutWord(b, 76, static_cast<std::uint16_t>(c.conferenceAddTime));
  PutWord(b, 78, static_cast<std::uint16_t>(c.creditMinutes));
  PutField(b, 80, 4, c.languageExt);
  PutField(b, 84, 25, c.fullName);
  PutWord(b, 109, static_cast<std::uint16_t>(c.minutesLeft));
  PutWord(b, 142, c.wideConference);
  // A tail the door must keep byte for byte.
  for (std::size_t i = 144; i < b.size(); ++i) b[i] = static_cast<char>('a' + (i % 26));
  // Cuts the short forms: at 128 bytes the wide conference at 142 is dropped, while the minutes
  // left at 109 stay.
  b.resize(size);
  return b;
}

std::string UserRecordBytes(const UserFields& u) {
  std::string b(400, '\0');
  PutField(b, 0, 25, u.name);
  PutField(b, 25, 24, u.city);
  PutField(b, 49, 12, u.password);
  PutField(b, 61, 13, u.dataPhone);
  PutField(b, 74, 13, u.homePhone);
  PutField(b, 87, 6, u.lastDateOn);
  PutField(b, 93, 5, u.lastTimeOn);
  b[98] = u.expertMode;
  PutField(b, 101, 6, "921130");
  b[107] = static_cast<char>(u.securityLevel);
  PutWord(b, 108, u.timesOn);
  b[110] = static_cast<char>(u.pageLength);
  PutWord(b, 111, u.uploads);
  PutWord(b, 113, u.downloads);
  PutField(b, 123, 30, u.comment1);
  PutField(b, 153, 30, u.comment2);
  PutWord(b, 183, static_cast<std::uint16_t>(u.minutesUsedToday));
  PutField(b, 185, 6, u.expirationDate);
  b[191] = static_cast<char>(u.expiredSecurityLevel);
  b[192] = static_cast<char>(u.lastConference);
  b[193] = 0x01;  // registered in conference 0
  b[203] = 0x01;
  // Lies beyond the pattern loop below, which ends at 391 and would otherwise overwrite it.
  b[394] = static_cast<char>(u.scratchNumber);
  PutWord(b, 396, u.extraDownloadK);
  // Bytes the door does not interpret, which must survive a round trip.
  for (std::size_t i = 224; i < 392; ++i) b[i] = static_cast<char>(i & 0xFF);
  return b;
}

// Records have no separator, so the one at index i starts at byte 400 * i.
std::string UsersFile(const std::vector<UserFields>& records) {
  std::string out;
  for (const auto& r : records) out += UserRecordBytes(r);
  return out;
}

std::string PcboardDat(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

std::vector<std::string> PcboardDatLines(std::string_view version) {
  std::vector<std::string> l(120, "0");
  l[0] = std::string(version);
  l[1] = "SYSOP";
  // DoorBoard writes USERS and reads CALLER under PCB/MAIN on its drive C:, so these two paths
  // must stay in step with it.
  l[28] = "C:\\PCB\\MAIN\\USERS";
  l[29] = "C:\\PCB\\MAIN\\CALLER";
  l[51] = "COM1";
  l[89] = "0";  // not multi-node
  l[90] = "1";  // node number
  l[93] = "QuizGate Test Board";
  l[95] = ".ZIP";
  l[107] = "40";  // highest conference
  l[109] = "7";
  l[110] = "0";
  l[111] = "0";  // no event
  l[112] = "00:00";
  return l;
}

}  // namespace qg::test
