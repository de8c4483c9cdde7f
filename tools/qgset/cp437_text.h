#pragma once
// Texts of the PC character set (code page 437) and their Unicode forms, for the source files
// of qgset, which are UTF-8.
//
// Bytes 0 to 127 are ASCII and stand for the same code points; bytes 128 to 255 stand for
// their code page 437 characters (letters with accents, line drawing, Greek, ...). When a
// source is read, the code page's graphic forms of the control bytes (the smiling face for 1,
// the note for 13, the house for 127, ...) are accepted as well, as are a few look-alike
// Greek and mathematical letters.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/utf8.h"

namespace qg {

// The byte that stands for code point cp, if the character set has one.
std::optional<std::uint8_t> Cp437Byte(char32_t cp);
// The code point a byte is written as.
char32_t Cp437CodePoint(std::uint8_t byte);

struct Cp437Conversion {
  std::string bytes;
  // When a character has no form in the character set: its index among the text's code
  // points, and the code point.
  std::optional<std::size_t> badIndex;
  char32_t badCodePoint = 0;
};

// Converts valid UTF-8 into bytes of the PC character set.
Cp437Conversion Cp437FromUtf8(std::string_view utf8);

}  // namespace qg
