#pragma once
// The names of the door's work files, formed once at start.

#include <string>
#include <string_view>

#include "util/text.h"

namespace qg {

class UserRecord;
struct BoardSettings;

struct DoorFileNames {
  std::string scratchFile;   // $SCRATCH$: scratchNumber and the archive extension, "7.ZIP"
  std::string mailFile;      // $MAIL$: the same name
  std::string responseFile;  // $R$: "\$DOOR.RES"
  Text<kMaxText>
      captureFile;  // CAPFILE, else "DEBUG", the node number on a multi-node board, ".OUT"
};

// capFile is the environment's CAPFILE (empty when unset).
DoorFileNames FormDoorFileNames(const UserRecord& user, const BoardSettings& board,
                                std::string_view capFile);

}  // namespace qg
