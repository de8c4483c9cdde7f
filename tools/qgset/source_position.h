#pragma once
// Places in a source file, as a sysop's editor counts them: line and column from 1, the column
// counted in characters (code points), not bytes.

#include <cstddef>
#include <string>

namespace qg {

struct SourcePosition {
  std::size_t line = 1;
  std::size_t column = 1;
  friend bool operator==(const SourcePosition&, const SourcePosition&) = default;
  friend auto operator<=>(const SourcePosition&, const SourcePosition&) = default;
};

// One complaint about a source, at the place it concerns.
struct SourceError {
  SourcePosition at;
  std::string message;
};

}  // namespace qg
