#pragma once
// DOOR.SYS, the 52-line drop file: read into the door's view of the caller (CR LF or LF line
// ends, lines beyond 52 and a file that ends after line 19 accepted), and written back with the
// lines a board reads after the door changed (security level, expiry, minutes and seconds
// left, and the conference list when it is one), every other line byte for byte as it came.

#include <optional>
#include <string>
#include <variant>

#include "bridge/drop_caller.h"
#include "bridge/drop_fault.h"
#include "bridge/drop_layouts.h"
#include "bridge/drop_results.h"
#include "bridge/drop_text.h"

namespace qg::drop {

struct DoorSysFile {
  std::string path;
  TextLines text;
  // Line 23 when it lists conference numbers; nothing when it holds flag letters (a board may
  // read it back as the caller's flags, so the door never writes numbers there).
  std::optional<ConferenceList> conferences;
  DropCaller caller;
};

std::variant<DoorSysFile, DropFault> ReadDoorSys(const std::string& path, const std::string& bytes);

std::string DoorSysWriteBack(const DoorSysFile& file, const DropResults& results);

}  // namespace qg::drop
