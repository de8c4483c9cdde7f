#pragma once
// Where a character of a TOML string value stands in the source. The parser gives the place of
// the literal only; escapes, multi-line delimiters and line-ending backslashes lie between it
// and the character a sysop has to correct.

#include <cstddef>
#include <string_view>

#include "qgset/source_position.h"

namespace qg {

// The place of code point `index` (from 0) of the string whose literal starts at `literal` in
// source. When the literal cannot be followed that far, the literal's own place.
SourcePosition PositionInStringLiteral(std::string_view source, SourcePosition literal,
                                       std::size_t index);

}  // namespace qg
