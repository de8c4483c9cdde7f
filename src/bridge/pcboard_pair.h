#pragma once
// The pair of drop files a board writes for its "PCBoard" drop-file type: PCBOARD.SYS (the
// call, in PCBoard's layout) and USERS.SYS (the caller's record, often without the conference
// bit fields its header announces). Read into the door's view of the call; written back as
// the board reads them: USERS.SYS with its updated flag, the new security level and the
// expiry day, the rest as it came; PCBOARD.SYS as the door writes it for PCBoard.

#include <string>
#include <variant>

#include "bridge/drop_caller.h"
#include "bridge/drop_fault.h"
#include "upgrade/users_sys.h"

namespace qg::drop {

struct PcboardPair {
  std::string sysPath;
  std::string usersPath;
  // PCBOARD.SYS as the door's image reads it: a password written longer than its field taken
  // out (overflow), so that every later field stands at its offset.
  std::string sys;
  std::string overflow;
  std::string usersBytes;  // USERS.SYS as it came
  DropCaller caller;       // from USERS.SYS
};

// The pair read; users becomes the door's working copy of USERS.SYS, which the upgrade changes.
std::variant<PcboardPair, DropFault> ReadPcboardPair(const std::string& sysPath,
                                                     const std::string& sysBytes,
                                                     const std::string& usersPath,
                                                     const std::string& usersBytes,
                                                     UsersSys& users);

// USERS.SYS as it came, with the updated flag set, and the security level, the expiry day and
// (when the file holds them) the first conference bit field of the door's copy.
std::string UsersSysWriteBack(const PcboardPair& pair, const UsersSys& users);

// PCBOARD.SYS as the door writes it back (imageBytes, host/door_files.h), the password's
// overflow put back where it came.
std::string PcboardSysWriteBack(const PcboardPair& pair, std::string imageBytes);

}  // namespace qg::drop
