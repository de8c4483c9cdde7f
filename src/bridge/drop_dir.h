#pragma once
// The drop directory a board hands the door: which drop files it holds (names matched without
// regard to case, the first kind present wins) and their bytes.

#include <string>
#include <variant>

#include "bridge/drop_fault.h"

namespace qg::drop {

enum class DropKind {
  kPcboardPair,  // PCBOARD.SYS with USERS.SYS
  kDoorSys,      // DOOR.SYS
  kDoor32Sys,    // DOOR32.SYS (door32.sys)
};

// The files of the kind found, as host paths in the directory (second only for the pair).
struct DropFiles {
  DropKind kind = DropKind::kDoorSys;
  std::string first;
  std::string second;
};

// What the directory holds, or why it holds nothing the door can use.
std::variant<DropFiles, DropFault> FindDropFiles(const std::string& dir);

// The name a board gives a drop file of the kind ("PCBOARD.SYS + USERS.SYS", ...).
std::string KindName(DropKind kind);

// A drop file's bytes: a regular file, not empty, at most 64 KiB.
std::variant<std::string, DropFault> ReadDropFile(const std::string& path);

}  // namespace qg::drop
