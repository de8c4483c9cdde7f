/*
 * Works out four file names from the user's scratch number, the board settings and the CAPFILE
 * text, touching no file and changing none of its inputs.
 */
#include "host/door_file_names.h"

#include "host/board_settings.h"
#include "host/user_record.h"
#include "util/paths.h"
#include "util/saved.h"
#include "util/strings.h"

namespace qg {

DoorFileNames FormDoorFileNames(const UserRecord& user, const BoardSettings& board,
                                std::string_view capFile) {
  DoorFileNames names;
  names.scratchFile = std::to_string(user.Get(UserRecord::kScratchNumber)) + board.archiveExt.str();
  names.mailFile = names.scratchFile;
  names.responseFile = "\\$DOOR.RES";
  names.captureFile = NameAsKept(capFile);
  if (names.captureFile.empty()) {
    std::string name = "DEBUG";
    // A blank after the node number would land inside the name.
    if (board.multiNode) name += TrimmedRight(SavedOr(board.nodeNumber));
    names.captureFile = name + ".OUT";
  }
  return names;
}

}  // namespace qg
