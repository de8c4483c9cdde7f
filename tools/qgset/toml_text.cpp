/*
 * Chooses one quoting style for the whole text, then turns it byte by byte from code page 437 into
 * UTF-8, with escapes only in the double-quoted style.
 */
#include "qgset/toml_text.h"

#include <algorithm>
#include <cstdio>

#include "qgset/cp437_text.h"

namespace qg {
namespace {

constexpr unsigned char kNoBreakSpace = 0xFF;

bool NeedsEscape(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == kNoBreakSpace;
}

// TOML literal strings have no escapes, so a single quote inside would end the string early. Text
// without a backslash, even empty text, gains nothing here and gets double quotes.
bool FitsLiteralString(std::string_view bytes) {
  return bytes.find('\\') != std::string_view::npos && bytes.find('\'') == std::string_view::npos &&
         std::none_of(bytes.begin(), bytes.end(),
                      [](char c) { return NeedsEscape(static_cast<unsigned char>(c)); });
}

void AppendCharacter(std::string& out, unsigned char c) {
  AppendUtf8(out, Cp437CodePoint(c));
}

void AppendEscaped(std::string& out, unsigned char c) {
  if (c == '"' || c == '\\') {
    out.push_back('\\');
    out.push_back(static_cast<char>(c));
  } else if (NeedsEscape(c)) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(Cp437CodePoint(c)));
    out += escape;
  } else {
    AppendCharacter(out, c);
  }
}

}  // namespace

std::string TomlString(std::string_view bytes) {
  const bool literal = FitsLiteralString(bytes);
  std::string out(1, literal ? '\'' : '"');
  for (char c : bytes) {
    if (literal) {
      AppendCharacter(out, static_cast<unsigned char>(c));
    } else {
      AppendEscaped(out, static_cast<unsigned char>(c));
    }
  }
  out.push_back(literal ? '\'' : '"');
  return out;
}

}  // namespace qg
