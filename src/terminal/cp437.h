#pragma once
// The PC character set shown on a Unicode terminal: every one of the 256 codes has its glyph,
// the control range (1..31, 127) included, as the PC's text screen draws them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qg {

// The code point drawn for each PC character.
extern const std::array<char32_t, 256> kCp437;

inline char32_t Cp437ToUnicode(std::uint8_t ch) {
  return kCp437[ch];
}

// The UTF-8 bytes of a PC character's glyph.
std::string Cp437ToUtf8(std::uint8_t ch);

// The PC character whose glyph is the code point; nothing when the set has none. Printable
// ASCII maps to itself; control codes are not glyphs typed at a keyboard and give nothing.
std::optional<std::uint8_t> UnicodeToCp437(char32_t cp);

}  // namespace qg
