/*
 * Fills the door's user record, PCBOARD.SYS image and board settings from a DropCaller. Each of
 * the three functions first replaces its target with a fresh object, so nothing of an earlier call
 * remains, and none needs another to have run before it. Numbers from the drop that go into
 * narrower fields are clamped by Word, SignedWord and Byte instead of wrapping round.
 */
#include "bridge/drop_view.h"

#include <algorithm>

#include "host/board_settings.h"
#include "host/door_info.h"
#include "host/user_record.h"
#include "util/bits.h"
#include "util/dates.h"
#include "util/saved.h"
#include "util/strings.h"

namespace qg::drop {
namespace {

constexpr int kHighestPort = 8;

std::uint16_t Word(std::int64_t n) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(n, 0, 65535));
}

std::int16_t SignedWord(std::int64_t n) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(n, -32768, 32767));
}

// 300 becomes 255 and -5 becomes 0; a bare cast would turn 300 into 44.
std::uint8_t Byte(std::int64_t n) {
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(n, 0, 255));
}

// Leading blanks are skipped, so "  JOHN SMITH" gives "JOHN"; a name of blanks alone gives "".
std::string FirstWord(std::string_view name) {
  const std::size_t start = name.find_first_not_of(' ');
  if (start == std::string_view::npos) return "";
  name.remove_prefix(start);
  return std::string(name.substr(0, name.find(' ')));
}

}  // namespace

void FillUserRecord(const DropCaller& c, UserRecord& user) {
  user = UserRecord();
  user.Set(UserRecord::kName, UpperCased(c.fullName));
  user.Set(UserRecord::kCity, UpperCased(c.city));
  user.Set(UserRecord::kPassword, "");
  user.Set(UserRecord::kDataPhone, c.dataPhone);
  user.Set(UserRecord::kHomePhone, c.homePhone);
  user.Set(UserRecord::kLastDateOn, c.lastDateOn);
  user.Set(UserRecord::kLastTimeOn, c.lastTimeOn);
  user.Set(UserRecord::kExpertMode, c.expert ? 'Y' : 'N');
  user.Set(UserRecord::kLastDirScanDate, "000000");
  user.Set(UserRecord::kSecurityLevel, Byte(c.security));
  user.Set(UserRecord::kTimesOn, Word(c.timesOn));
  user.Set(UserRecord::kPageLength, Byte(c.pageLength));
  user.Set(UserRecord::kUploads, Word(c.uploads));
  user.Set(UserRecord::kDownloads, Word(c.downloads));
  user.Set(UserRecord::kComment1, c.comment1);
  user.Set(UserRecord::kComment2, c.comment2);
  user.Set(UserRecord::kExpirationDate, c.expiry);
  // When the drop names no expired level the current one is used, so both levels in the record are
  // the same.
  const int expired =
      c.expiredSecurity == DropCaller::kNoExpiredLevel ? c.security : c.expiredSecurity;
  user.Set(UserRecord::kExpiredSecurityLevel, Byte(expired));
  user.Set(UserRecord::kLastConference, Byte(c.conference));
  for (int n : c.conferences) {
    // SetBit gets a bare pointer and the record has bits for 0 to 39 only, so other numbers are
    // dropped here before they could reach bytes outside the set.
    if (n < 0 || n > kHighestConference) continue;
    SetBit(user.Bytes(UserRecord::kRegisteredConfs).data(), static_cast<std::size_t>(n), true);
    SetBit(user.Bytes(UserRecord::kSelectedConfs).data(), static_cast<std::size_t>(n), true);
  }
  user.Set(UserRecord::kConferenceShown, Byte(c.conference));
  user.Set(UserRecord::kScratchNumber, Byte(c.node));
}

void FillDoorInfo(const DropCaller& c, const Clock& clock, DoorInfo& info) {
  info = DoorInfo();
  info.Set(DoorInfo::kDisplayOn, true);
  info.Set(DoorInfo::kPrinterOn, false);
  info.Set(DoorInfo::kPageBellOn, false);
  info.Set(DoorInfo::kCallerAlarmOn, false);
  info.Set(DoorInfo::kSysopFlag, ' ');
  info.Set(DoorInfo::kErrorCorrected, false);
  info.Set(DoorInfo::kGraphicsMode, c.graphics);
  info.Set(DoorInfo::kNodeChatStatus, 'A');
  const std::string speed = c.speed.empty() ? "38400" : c.speed;
  info.Set(DoorInfo::kDteSpeed, speed);
  // The word "Local" marks a call without a line; CallerOf in pcboard_pair.cpp recognises such a
  // call by the 'L' at the start of this same field.
  info.Set(DoorInfo::kConnectSpeed, c.local ? "Local" : speed);
  info.Set(DoorInfo::kUserRecordNumber, Word(c.recordNumber));
  info.Set(DoorInfo::kFirstName, FirstWord(c.fullName));
  // Logon is set to the present moment and the adjustment to 0, because the minutes left count
  // from now: with 45 left, the limit is 45 from this minute on.
  info.Set(DoorInfo::kLogonMinute, static_cast<std::uint16_t>(MinutesSinceMidnight(clock)));
  info.Set(DoorInfo::kMinutesAdjust, 0);
  info.Set(DoorInfo::kLogonTime, TimeText(clock));
  info.Set(DoorInfo::kTimeLimit, SignedWord(c.minutesLeft));
  info.Set(DoorInfo::kDownloadLimitK, SignedWord(c.downloadLimitK));
  // The conference and the bytes after it up to the add time: binary, as PCBoard writes them.
  std::fill(info.head() + DoorInfo::kConferenceByte.offset,
            info.head() + DoorInfo::kConferenceAddTime.offset, 0);
  // Has to come after the fill, which starts at this very byte and would clear it.
  info.Set(DoorInfo::kConferenceByte, Byte(c.conference));
  info.Set(DoorInfo::kConferenceAddTime, 0);
  info.Set(DoorInfo::kCreditMinutes, 0);
  info.Set(DoorInfo::kLanguageExt, "");
  info.Set(DoorInfo::kFullName, c.fullName);
  info.Set(DoorInfo::kMinutesLeft, SignedWord(c.minutesLeft));
  std::fill(info.head() + FieldEnd(DoorInfo::kMinutesLeft),
            info.head() + DoorInfo::kWideConference.offset, 0);
  // The full number, where the byte above stops at 255: conference 300 is 255 there and 300 here.
  info.Set(DoorInfo::kWideConference, Word(c.conference));
  info.SetCounts(DoorInfo::kHeadSize, 0);
}

void FillBoardSettings(const DropCaller& c, const BoardNames& names, BoardSettings& board) {
  board = BoardSettings();
  board.sysopName = c.sysopName;
  // An empty path leaves the default of BoardSettings in place.
  if (!names.callerLogPath.empty()) board.callerLogPath = names.callerLogPath;
  // Port 0 is kept for local calls. A call on a line with a port outside 1 to 8, such as 0 or 12,
  // gets port 1, so it is not taken for a local one.
  board.comPort =
      c.local ? 0 : static_cast<std::uint16_t>(c.port >= 1 && c.port <= kHighestPort ? c.port : 1);
  board.keyboardTimeoutMinutes = kKeyboardTimeoutMinutes;
  board.multiNode = true;
  board.nodeNumber = std::to_string(c.node);
  board.boardName = names.boardName;
  board.sevenBitLine = c.graphics == '7';
  board.loaded = true;
}

}  // namespace qg::drop
