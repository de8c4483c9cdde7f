#include "host/time_figures.h"

#include <algorithm>
#include <string>

#include "host/board_settings.h"
#include "host/door_info.h"
#include "host/user_record.h"
#include "util/dates.h"

namespace qg {

namespace {

// A two-digit part of HH:MM; a part that is not a number counts 0.
std::int32_t TimePart(const std::string& s, std::size_t at) {
  if (s.size() < at + 2) return 0;
  char a = s[at], b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
  return (a - '0') * 10 + (b - '0');
}

}  // namespace

std::int16_t MinutesToEvent(const DoorInfo& info, const BoardSettings& board, const Clock& clock) {
  if (!board.eventActive) return 9999;
  std::int32_t logon = info.Get(DoorInfo::kLogonMinute);
  const std::string& t = board.eventTime.str();
  std::int32_t event = MinuteOfCall(TimePart(t, 0) * 60 + TimePart(t, 3), logon);
  std::int32_t now = MinuteOfCall(MinutesSinceMidnight(clock), logon);
  return static_cast<std::int16_t>(event - (now + board.eventLeadMinutes));
}

std::uint16_t DownloadKLeft(const DoorInfo& info, const UserRecord& user) {
  // In 64 bits: a counter near either end of its 32 bits, less a negative allowance, does not
  // fit in 32.
  const std::int64_t today =
      info.Get(DoorInfo::kDownloadLimitK) == 32767 ? 0 : user.Get(UserRecord::kDailyDownloadBytes);
  const std::int64_t total = (std::int64_t{info.Get(DoorInfo::kDownloadLimitK)} +
                              std::int64_t{user.Get(UserRecord::kExtraDownloadK)}) *
                             1024;
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>((total - today) / 1024, 0, 65535));
}

}  // namespace qg
