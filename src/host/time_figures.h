#pragma once
// The caller's minute figures: time used, time left and the time until the board's event, all
// in signed 16-bit minutes of the day counted from midnight.

#include <cstdint>

#include "host/door_info.h"
#include "util/clock.h"
#include "util/dates.h"

namespace qg {

class UserRecord;
struct BoardSettings;

// The minute of the day, carried past midnight when the call began before it.
inline std::int32_t MinuteOfCall(std::int32_t minute, std::int32_t logonMinute) {
  return minute < logonMinute ? minute + 1440 : minute;
}

// Minutes since logon; a call that passed midnight counts on from 1440. (This and the minutes
// left are worked out before every line shown, so they are made in place.)
inline std::int16_t MinutesUsed(const DoorInfo& info, const Clock& clock) {
  std::int32_t logon = info.Get(DoorInfo::kLogonMinute);
  return static_cast<std::int16_t>(MinuteOfCall(MinutesSinceMidnight(clock), logon) - logon);
}

// timeLimit - MinutesUsed + conferenceAddTime + creditMinutes + minutesAdjust, stored in
// minutesLeft and returned.
inline std::int16_t MinutesLeft(DoorInfo& info, const Clock& clock) {
  auto left = static_cast<std::int16_t>(info.Get(DoorInfo::kTimeLimit) - MinutesUsed(info, clock) +
                                        info.Get(DoorInfo::kConferenceAddTime) +
                                        info.Get(DoorInfo::kCreditMinutes) +
                                        info.Get(DoorInfo::kMinutesAdjust));
  info.Set(DoorInfo::kMinutesLeft, left);
  return left;
}

// Minutes until the caller's time must end for the event; 9999 when none is scheduled.
std::int16_t MinutesToEvent(const DoorInfo& info, const BoardSettings& board, const Clock& clock);
// K-bytes still allowed today, 0..65535.
std::uint16_t DownloadKLeft(const DoorInfo& info, const UserRecord& user);

}  // namespace qg
