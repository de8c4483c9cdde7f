#pragma once
// The door's view of a call from a drop directory: the caller's record and the image of
// PCBOARD.SYS made from what the drop file says, and the board's settings that only
// PCBOARD.DAT would give, with sound defaults. The rest of the door reads these as it reads
// PCBoard's own files.

#include <string>
#include <string_view>

#include "bridge/drop_caller.h"

namespace qg {
class Clock;
class DoorInfo;
class UserRecord;
struct BoardSettings;
}  // namespace qg

namespace qg::drop {

// The conferences a drop call can register: those of the caller's record, 0 to 39.
inline constexpr int kHighestConference = 39;
// A caller who leaves the keyboard alone is logged off after this many minutes.
inline constexpr int kKeyboardTimeoutMinutes = 10;

// The caller's record: name and city in upper case as the board's records keep them (the
// answers the door compares with them are upper case), the password never.
void FillUserRecord(const DropCaller& caller, UserRecord& user);

// PCBOARD.SYS as the board would have written it for this caller, logged on now: the time
// allowed is the minutes left.
void FillDoorInfo(const DropCaller& caller, const Clock& clock, DoorInfo& info);

struct BoardNames {
  std::string boardName;      // the door configuration's BBS name
  std::string callerLogPath;  // empty: no caller log
};

// The settings of a board without PCBOARD.DAT: a node of a multi-node board (the node from the
// drop file), a line unless the call is local, no scheduled event, no node status file.
void FillBoardSettings(const DropCaller& caller, const BoardNames& names, BoardSettings& board);

}  // namespace qg::drop
