/*
 * Splits a translation line by taking words off the front of a string, so the order of the
 * TakeWord calls decides which field gets which word. A display request is cut out of a
 * translation the same way.
 */
#include "terminal/translation_line.h"

#include "util/numbers.h"
#include "util/strings.h"

namespace qg {
namespace {

bool IsBlank(char c) {
  // The cast keeps characters from 128 up from counting as blanks where char is signed.
  return static_cast<unsigned char>(c) <= 32;
}

// The first word of s; s keeps what follows it, without leading blanks.
std::string TakeWord(std::string& s) {
  std::size_t end = 0;
  while (end < s.size() && !IsBlank(s[end])) ++end;
  std::string word = s.substr(0, end);
  s.erase(0, end);
  TrimLeft(s);
  return word;
}

}  // namespace

std::optional<TranslationLine> ParseTranslationLine(std::string_view line) {
  // Without a ";" find gives npos, and substr then keeps the whole line.
  std::string rest = Trimmed(line.substr(0, line.find(';')));
  if (rest.empty()) return std::nullopt;
  TranslationLine parsed;
  parsed.minSecurity = DigitsValue(TakeWord(rest));
  parsed.word = TakeWord(rest);
  parsed.translation = rest;
  return parsed;
}

std::optional<std::string> TakeDisplayRequest(std::string& translation) {
  constexpr std::string_view kDisplay = "DISP-";
  // The match is case-sensitive and only at the start.
  if (translation.compare(0, kDisplay.size(), kDisplay) != 0) return std::nullopt;
  translation.erase(0, kDisplay.size());
  return TakeWord(translation);
}

}  // namespace qg
