#pragma once
// What is wrong with a drop directory: the file (its path as the board wrote it) and the fault,
// for the message that ends the call before any file of the board is changed.

#include <string>

namespace qg::drop {

struct DropFault {
  std::string file;
  std::string what;
  friend bool operator==(const DropFault&, const DropFault&) = default;
};

}  // namespace qg::drop
