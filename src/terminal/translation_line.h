#pragma once
// One line of a prompt translation file: "minimum-security word translation ; comment".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qg {

// The longest line read from a translation file.
inline constexpr std::size_t kMaxTranslationLine = 128;

struct TranslationLine {
  std::int32_t minSecurity = 0;  // the digits of the first word
  std::string word;              // the second word: the answer it translates
  std::string translation;       // the rest of the line
};

// Everything from the first ";" on is dropped and blanks at both ends; an empty line is
// nothing.
std::optional<TranslationLine> ParseTranslationLine(std::string_view line);

// A translation "DISP-name rest" asks for a display file: the name is returned and the
// translation becomes the rest. Any other translation is left alone (nothing returned).
std::optional<std::string> TakeDisplayRequest(std::string& translation);

}  // namespace qg
