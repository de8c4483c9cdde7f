#pragma once
// The caller's minute figures: time used, time left and the time until the board's event, all
// in signed 16-bit minutes of the day counted from midnight.

#include <cstdint>

#include "util/clock.h"

namespace qg {

class DoorInfo;
class UserRecord;
struct BoardSettings;

// Minutes since logon; a call that passed midnight counts on from 1440.
std::int16_t MinutesUsed(const DoorInfo& info, const Clock& clock);
// timeLimit - MinutesUsed + conferenceAddTime + creditMinutes + minutesAdjust, stored in
// minutesLeft and returned.
std::int16_t MinutesLeft(DoorInfo& info, const Clock& clock);
// Minutes until the caller's time must end for the event; 9999 when none is scheduled.
std::int16_t MinutesToEvent(const DoorInfo& info, const BoardSettings& board, const Clock& clock);
// K-bytes still allowed today, 0..65535.
std::uint16_t DownloadKLeft(const DoorInfo& info, const UserRecord& user);

}  // namespace qg
