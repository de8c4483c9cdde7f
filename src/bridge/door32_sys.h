#pragma once
// DOOR32.SYS, the 11-line drop file of doors on a socket (door32.sys on Linux boards): the
// caller and the caller's line (a local call, or an inherited descriptor, which speaks telnet
// for comm type 2). Nothing is read back from it; a board that takes the caller's new values
// reads MODUSER.DAT beside it, which the door writes.

#include <string>
#include <variant>

#include "bridge/drop_caller.h"
#include "bridge/drop_fault.h"
#include "bridge/drop_layouts.h"
#include "bridge/drop_results.h"

namespace qg::drop {

struct Door32File {
  std::string path;
  TextLines text;
  int commType = door32_sys::kLocal;
  int handle = -1;
  DropCaller caller;
};

std::variant<Door32File, DropFault> ReadDoor32Sys(const std::string& path,
                                                  const std::string& bytes);

// The caller's line as COMDEV would name it: "fd:N" ("telnet:fd:N" for comm type 2); empty
// for a local call.
std::string Door32Line(const Door32File& file);

// MODUSER.DAT: the security level and the expiry (as Unix time of its local midnight, in
// hexadecimal; 0 for none) where the door changed them, every other line empty. LF line ends:
// a board that keeps a CR would read it as a value.
std::string ModUserText(const DropResults& results);

}  // namespace qg::drop
