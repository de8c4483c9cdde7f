#pragma once
// Building a question set or choice file from its TOML source, in memory: source text in,
// the file's bytes or the list of complaints out.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qgset/record_format.h"
#include "qgset/source_position.h"

namespace qg {

struct BuildResult {
  std::optional<RecordKind> kind;   // the kind of file, when it could be decided
  std::string bytes;                // the whole file; empty when there are errors
  std::vector<SourceError> errors;  // in source order
  bool ok() const { return errors.empty(); }
};

// kindWithoutRecords is the kind of file made from a source that has neither record tables
// nor a kind key (for example the kind the output's name asks for).
BuildResult BuildFromSource(std::string_view source,
                            std::optional<RecordKind> kindWithoutRecords = std::nullopt);

}  // namespace qg
