/*
 * Checks a PCBOARD.SYS and USERS.SYS pair, makes a DropCaller from it, and later builds the bytes
 * that go back to the board. ReadPcboardPair works in a fixed order: the password overflow comes
 * out first so that fields stand at their offsets, then each file is checked, and only then is the
 * caller read. CheckUsers also loads the UsersSys object, which CallerOf and UsersSysWriteBack
 * rely on. The write-back of USERS.SYS starts from the board's own bytes and changes only chosen
 * fields.
 */
#include "bridge/pcboard_pair.h"

#include <algorithm>
#include <optional>

#include "bridge/drop_layouts.h"
#include "bridge/drop_view.h"
#include "host/door_files.h"
#include "host/door_info.h"
#include "upgrade/door_dates.h"

namespace qg::drop {
namespace {

namespace ps = pcboard_sys;
namespace us = users_sys;

constexpr int kHighestLevel = 255;

// Blanks and printable ASCII only; a NUL fails.
bool IsText(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// An empty first name must not match, since comparing no characters would fit every full name.
bool NameBeginsWith(std::string_view sys, std::string_view firstName) {
  const std::string full = ReadText(sys, DoorInfo::kFullName);
  return !firstName.empty() && full.compare(0, firstName.size(), firstName) == 0;
}

// A password written whole shifts the fields after it by its excess. The full name beginning
// with the first name tells which reading holds: both come from the same writer, and the
// first name stands before the password.
void TakeOutPasswordOverflow(PcboardPair& pair) {
  const std::string& sys = pair.sys;
  // The size is compared before the subtraction, which would wrap for a file shorter than kSize.
  if (sys.size() <= ps::kSize || sys.size() - ps::kSize > ps::kLongestPasswordOverflow) return;
  const std::size_t excess = sys.size() - ps::kSize;
  const std::string firstName = ReadText(sys, DoorInfo::kFirstName);
  std::string shifted = sys;
  // With 5 bytes too many, the 5 just after the password field go, and everything behind them
  // moves back to its own offset.
  shifted.erase(FieldEnd(DoorInfo::kPassword), excess);
  // The shifted reading is taken only when the file as it stands doesn't fit and the shifted one
  // does; in a doubtful case the bytes stay as they are.
  if (NameBeginsWith(sys, firstName) || !NameBeginsWith(shifted, firstName)) return;
  // sys refers to pair.sys, so the overflow must be copied out before the next line replaces that
  // string. PcboardSysWriteBack puts it in again.
  pair.overflow = sys.substr(FieldEnd(DoorInfo::kPassword), excess);
  pair.sys = shifted;
}

int Level(std::int64_t n) {
  return static_cast<int>(std::clamp<std::int64_t>(n, 0, kHighestLevel));
}

// Expects a pair that has passed both checks: the fields of the record are read without testing
// their presence again.
DropCaller CallerOf(const PcboardPair& pair, const UsersSys& users) {
  const std::string record = pair.usersBytes.substr(UsersSys::kHeaderSize);
  DropCaller c;
  c.fullName = ReadText(record, UsersSys::kName);
  c.city = ReadText(record, UsersSys::kCity);
  c.dataPhone = ReadText(record, UsersSys::kDataPhone);
  c.homePhone = ReadText(record, UsersSys::kHomePhone);
  c.lastDateOn = DayNumberYYMMDD(ReadField(record, UsersSys::kLastOnDay));
  c.lastTimeOn = ReadText(record, UsersSys::kLastOnTime).substr(0, 5);
  c.expert = ReadField(record, UsersSys::kExpert) != 0;
  c.security = ReadField(record, UsersSys::kSecurityLevel);
  // The door counts its own minutes from PCBOARD.SYS's time fields; these are the board's, none
  // left for a caller the board already let run over.
  c.minutesLeft = std::max(0, static_cast<int>(ReadField(pair.sys, DoorInfo::kMinutesLeft)));
  c.timesOn = ReadField(record, UsersSys::kTimesOn);
  c.pageLength = ReadField(record, UsersSys::kPageLength);
  c.uploads = ReadField(record, UsersSys::kUploads);
  c.downloads = ReadField(record, UsersSys::kDownloads);
  c.comment1 = ReadText(record, UsersSys::kComment1);
  c.comment2 = ReadText(record, UsersSys::kComment2);
  c.expiry = DayNumberYYMMDD(ReadField(record, UsersSys::kExpiryDay));
  // CheckUsers refuses a current level outside 0 to 255 but doesn't look at the expired one, so
  // that is brought into range here: -1 gives 0, 300 gives 255.
  c.expiredSecurity = Level(ReadField(record, UsersSys::kExpiredSecurityLevel));
  c.conference = ReadField(record, UsersSys::kConference);
  c.recordNumber = ReadField(pair.usersBytes, UsersSys::Header::kRecordNumber);
  c.local = ReadField(pair.sys, DoorInfo::kConnectSpeed)[0] == 'L';
  const int node = ReadField(pair.sys, DoorInfo::kNode);
  // A node number of 0 or less becomes node 1.
  c.node = node > 0 ? node : 1;
  for (int n = 0; n <= kHighestConference; ++n)
    if (users.UsersSysBit(1, static_cast<std::size_t>(n))) c.conferences.push_back(n);
  return c;
}

std::optional<DropFault> CheckSys(const PcboardPair& pair) {
  const std::string& sys = pair.sys;
  // The size comes first: ReadField fills missing bytes with NULs, so a cut-off file would
  // otherwise be reported as not being text.
  if (sys.size() < ps::kShortestSize) {
    return DropFault{pair.sysPath, "is cut short (" + std::to_string(sys.size()) +
                                       " bytes; PCBoard's layout has at least 128)"};
  }
  if (!IsText(ReadField(sys, ps::kSwitchTexts))) {
    return DropFault{pair.sysPath, "is not in PCBoard's layout (its first 23 bytes are not text)"};
  }
  DoorInfo info;
  info.FromFileBytes(sys);
  if (NoCallerLoggedIn(info)) {
    return DropFault{pair.sysPath,
                     "names no caller (the full name is empty or the user number -1)"};
  }
  return std::nullopt;
}

std::optional<DropFault> CheckUsers(const PcboardPair& pair, UsersSys& users) {
  const std::string size = std::to_string(pair.usersBytes.size()) + " bytes";
  // Can be read before the size is known, as a file too short for the field just gives NUL bytes.
  const std::int64_t recordSize = ReadField(pair.usersBytes, UsersSys::Header::kRecordSize);
  // Besides checking the file, this call loads users from it, so it must come before any use of
  // users.
  switch (users.TakeHostFile(pair.usersBytes)) {
    case 0:
      break;
    case UsersSys::kRecordTooLarge:
      return DropFault{pair.usersPath, "announces a record of " + std::to_string(recordSize) +
                                           " bytes (the door holds at most 218)"};
    default:
      return DropFault{pair.usersPath, "is cut short (" + size + ")"};
  }
  // The limit is the end of the conference field, so the fields up to there lie inside the record.
  if (recordSize < static_cast<std::int64_t>(us::kShortestRecord)) {
    return DropFault{pair.usersPath, "announces a record of " + std::to_string(recordSize) +
                                         " bytes, too small to hold the security level and expiry"};
  }
  const std::int64_t usersNumber = ReadField(pair.usersBytes, UsersSys::Header::kRecordNumber);
  const std::int64_t sysNumber = ReadField(pair.sys, DoorInfo::kUserRecordNumber);
  // Both files must speak of the same caller: record 12 in one and 15 in the other would mix two
  // users' data.
  if (usersNumber != sysNumber) {
    return DropFault{pair.usersPath, "holds caller " + std::to_string(usersNumber) +
                                         " but PCBOARD.SYS names caller " +
                                         std::to_string(sysNumber)};
  }
  const std::string record = pair.usersBytes.substr(UsersSys::kHeaderSize);
  // Read as a signed word, so a negative level shows up as such and is refused.
  const std::int64_t level = ReadField(record, UsersSys::kSecurityLevel);
  if (level < 0 || level > kHighestLevel) {
    return DropFault{pair.usersPath, "holds security level " + std::to_string(level) +
                                         " (the door takes 0 to 255)"};
  }
  if (ReadText(record, UsersSys::kName).empty()) {
    return DropFault{pair.usersPath, "holds no caller's name"};
  }
  return std::nullopt;
}

}  // namespace

// Returns the first fault found, PCBOARD.SYS before USERS.SYS. After a fault in USERS.SYS, users
// may already have been changed and should not be used.
std::variant<PcboardPair, DropFault> ReadPcboardPair(const std::string& sysPath,
                                                     const std::string& sysBytes,
                                                     const std::string& usersPath,
                                                     const std::string& usersBytes,
                                                     UsersSys& users) {
  PcboardPair pair;
  pair.sysPath = sysPath;
  pair.usersPath = usersPath;
  pair.sys = sysBytes;
  pair.usersBytes = usersBytes;
  TakeOutPasswordOverflow(pair);
  if (auto fault = CheckSys(pair)) return *fault;
  if (auto fault = CheckUsers(pair, users)) return *fault;
  pair.caller = CallerOf(pair, users);
  return pair;
}

std::string UsersSysWriteBack(const PcboardPair& pair, const UsersSys& users) {
  std::string bytes = pair.usersBytes;
  // WriteField leaves the bytes alone when they end before the field, so none of these writes
  // makes the file longer.
  WriteField(bytes, UsersSys::Header::kUpdatedFlag, 1);
  WriteField(bytes, us::kSecurityInFile, users.Get(UsersSys::kSecurityLevel));
  WriteField(bytes, us::kExpiryInFile, users.Get(UsersSys::kExpiryDay));
  const UsersSys::Header& header = users.header();
  // The bit fields follow the header, the record and four bytes for each conference: with a record
  // of 218 bytes and 3 conferences they start at 40 + 218 + 12 = 270.
  const std::size_t fieldAt = UsersSys::kHeaderSize + header.Get(UsersSys::Header::kRecordSize) +
                              std::size_t{header.Get(UsersSys::Header::kConferenceCount)} * 4;
  const std::size_t fieldSize = header.Get(UsersSys::Header::kBitFieldSize);
  const std::string after = users.FileBytes();
  // The header may announce bit fields that the board didn't write, so the first one is copied
  // only when both byte strings reach its end.
  if (header.Get(UsersSys::Header::kBitFieldCount) > 0 && fieldAt + fieldSize <= bytes.size() &&
      fieldAt + fieldSize <= after.size()) {
    // As many bytes go in as come out, so the file keeps its length.
    bytes.replace(fieldAt, fieldSize, after, fieldAt, fieldSize);
  }
  return bytes;
}

std::string PcboardSysWriteBack(const PcboardPair& pair, std::string imageBytes) {
  if (!pair.overflow.empty() && imageBytes.size() >= FieldEnd(DoorInfo::kPassword)) {
    // Goes in right after the password field, where it was taken out, so later fields stand again
    // where the board wrote them. An image that ends before that point is returned as it is, since
    // inserting beyond the end would throw.
    imageBytes.insert(FieldEnd(DoorInfo::kPassword), pair.overflow);
  }
  return imageBytes;
}

}  // namespace qg::drop
