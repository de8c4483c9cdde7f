// Any bytes as a board's drop file: the first byte chooses DOOR.SYS, DOOR32.SYS or the pair
// PCBOARD.SYS and USERS.SYS (the next two bytes give where the first file ends). A file taken
// describes a caller the door can hold, and writing back a call that changed nothing changes
// only what the door always writes: the minutes left of DOOR.SYS, the updated flag of USERS.SYS.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "bridge/door32_sys.h"
#include "bridge/door_sys.h"
#include "bridge/drop_layouts.h"
#include "bridge/pcboard_pair.h"
#include "upgrade/users_sys.h"

namespace {

using qg::drop::DropCaller;
using qg::drop::DropFault;

void CheckCaller(const DropCaller& c) {
  if (c.security < 0 || c.security > 255) abort();
  if (c.minutesLeft < 0 || c.fullName.empty()) abort();
  if (c.expiry.size() != 6) abort();
}

qg::drop::DropResults Unchanged(const DropCaller& c) {
  qg::drop::DropResults r;
  r.securityBefore = r.security = c.security;
  r.expiryBefore = r.expiry = c.expiry;
  r.minutesLeft = c.minutesLeft;
  return r;
}

void DoorSys(const std::string& bytes) {
  if (qg::drop::SplitLines(bytes).Joined() != bytes) abort();
  auto read = qg::drop::ReadDoorSys("DOOR.SYS", bytes);
  if (std::holds_alternative<DropFault>(read)) return;
  const auto& file = std::get<qg::drop::DoorSysFile>(read);
  CheckCaller(file.caller);
  const qg::drop::TextLines back =
      qg::drop::SplitLines(qg::drop::DoorSysWriteBack(file, Unchanged(file.caller)));
  if (back.lines.size() != file.text.lines.size() || back.endMark != file.text.endMark) abort();
  for (std::size_t i = 0; i < back.lines.size(); ++i) {
    if (i == 17 || i == 18) continue;  // seconds and minutes left, always written
    if (back.lines[i] != file.text.lines[i] || back.ends[i] != file.text.ends[i]) abort();
  }
}

void Door32Sys(const std::string& bytes) {
  auto read = qg::drop::ReadDoor32Sys("DOOR32.SYS", bytes);
  if (std::holds_alternative<DropFault>(read)) return;
  const auto& file = std::get<qg::drop::Door32File>(read);
  CheckCaller(file.caller);
  const std::string line = qg::drop::Door32Line(file);
  if (file.caller.local != line.empty()) abort();
  if (qg::drop::ModUserText(Unchanged(file.caller)) != std::string(17, '\n')) abort();
}

void Pair(const std::string& sys, const std::string& users) {
  qg::UsersSys copy;
  auto read = qg::drop::ReadPcboardPair("PCBOARD.SYS", sys, "USERS.SYS", users, copy);
  if (std::holds_alternative<DropFault>(read)) return;
  const auto& pair = std::get<qg::drop::PcboardPair>(read);
  CheckCaller(pair.caller);
  if (qg::drop::PcboardSysWriteBack(pair, pair.sys) != sys) abort();
  const std::string back = qg::drop::UsersSysWriteBack(pair, copy);
  if (back.size() != users.size()) abort();
  for (std::size_t i = 0; i < back.size(); ++i) {
    if (back[i] != users[i] && i != qg::UsersSys::Header::kUpdatedFlag.offset) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
  switch (data[0] % 3) {
    case 0:
      DoorSys(bytes);
      break;
    case 1:
      Door32Sys(bytes);
      break;
    default: {
      const std::size_t split = std::min<std::size_t>(data[1] | (data[2] << 8), bytes.size());
      Pair(bytes.substr(0, split), bytes.substr(split));
      break;
    }
  }
  return 0;
}
