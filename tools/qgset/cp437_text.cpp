#include "qgset/cp437_text.h"

#include <array>
#include <utility>

#include "terminal/cp437.h"

namespace qg {
namespace {

// Letters that look the same as one of the code page's and are often typed for it.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 7> kLookAlikes = {{
    {0x03B2, 0xE1},  // Greek beta for sharp s
    {0x2211, 0xE4},  // summation for capital sigma
    {0x03BC, 0xE6},  // Greek mu for micro
    {0x2126, 0xEA},  // ohm for capital omega
    {0x03D5, 0xED},  // phi symbol
    {0x2205, 0xED},  // empty set
    {0x2208, 0xEE},  // element of, for epsilon
}};

}  // namespace

char32_t Cp437CodePoint(std::uint8_t byte) {
  return byte < 0x80 ? char32_t{byte} : kCp437[byte];
}

std::optional<std::uint8_t> Cp437Byte(char32_t cp) {
  if (cp < 0x80) return static_cast<std::uint8_t>(cp);
  // The code page's characters, then the graphic forms of the control bytes 1 to 31 and 127.
  for (std::size_t byte = 0x80; byte < kCp437.size(); ++byte) {
    if (kCp437[byte] == cp) return static_cast<std::uint8_t>(byte);
  }
  for (std::size_t byte = 1; byte < 0x20; ++byte) {
    if (kCp437[byte] == cp) return static_cast<std::uint8_t>(byte);
  }
  if (cp == kCp437[0x7F]) return std::uint8_t{0x7F};
  for (const auto& [alike, byte] : kLookAlikes) {
    if (alike == cp) return byte;
  }
  return std::nullopt;
}

Cp437Conversion Cp437FromUtf8(std::string_view utf8) {
  Cp437Conversion result;
  for (std::size_t index = 0; !utf8.empty(); ++index) {
    std::size_t length = 0;
    const char32_t cp = DecodeUtf8(utf8, &length);
    const std::optional<std::uint8_t> byte = Cp437Byte(cp);
    if (!byte) {
      result.badIndex = index;
      result.badCodePoint = cp;
      return result;
    }
    result.bytes.push_back(static_cast<char>(*byte));
    utf8.remove_prefix(length);
  }
  return result;
}

}  // namespace qg
