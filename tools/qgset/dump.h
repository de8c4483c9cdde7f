#pragma once
// A question set or choice file written out as the TOML source that builds it again.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "qgset/record_format.h"

namespace qg {

struct DumpResult {
  std::string source;                 // the source of the file's whole records
  std::vector<std::string> problems;  // faults that would stop the door reading the file
  bool ok() const { return problems.empty(); }
};

// Every state of a record that the door can tell apart is written so that building the
// source gives a file the door reads the same; a file that qgset built comes back byte for
// byte. Stored values the door reads as something else (a flag "y", a type letter outside
// the table, ...) are written as what the door reads, with a comment saying what was stored.
DumpResult DumpToSource(std::span<const std::uint8_t> file, RecordKind kind);

}  // namespace qg
