/*
 * Edits and searches byte strings, comparing bytes exactly, case included. The functions that
 * return a trimmed or upper-case string copy their view first and run the in-place routines on the
 * copy, leaving the caller's text alone. Replacing and padding shorten overlong input without
 * reporting it.
 */
#include "util/strings.h"

#include <algorithm>

#include "util/text.h"

namespace qg {
namespace {

constexpr std::size_t kMaxPatternText = 128;
constexpr int kMaxReplacements = 10;
constexpr int kMaxPadWidth = 80;

bool IsBlankCode(char c) {
  // Where char is signed, 0xFF would compare as -1 and be trimmed without the cast.
  return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

void UpperCase(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

std::string UpperCased(std::string_view s) {
  std::string out(s);
  UpperCase(out);
  return out;
}

void TrimLeft(std::string& s) {
  auto first = std::find_if_not(s.begin(), s.end(), IsBlankCode);
  s.erase(s.begin(), first);
}

void TrimRight(std::string& s) {
  auto last = std::find_if_not(s.rbegin(), s.rend(), IsBlankCode);
  // base() points just behind the last byte kept; in an all-blank text that is begin(), so
  // everything goes.
  s.erase(last.base(), s.end());
}

std::string TrimmedRight(std::string_view s) {
  std::string out(s);
  TrimRight(out);
  return out;
}

std::string Trimmed(std::string_view s) {
  std::string out(s);
  TrimRight(out);
  TrimLeft(out);
  return out;
}

int ReplaceAll(std::string& s, std::string_view pattern, std::string_view replacement) {
  pattern = pattern.substr(0, kMaxPatternText);
  replacement = replacement.substr(0, kMaxPatternText);
  s = Cut(s, kMaxText);
  if (pattern.empty()) return 0;
  int made = 0;
  while (made < kMaxReplacements) {
    // Searching again from the front can match text just put in, so the cap on rounds is what ends
    // such a loop.
    std::size_t at = s.find(pattern);
    if (at == std::string::npos) break;
    s.replace(at, pattern.size(), replacement);
    s = Cut(s, kMaxText);
    ++made;
  }
  return made;
}

int CharPos(char c, std::string_view s) {
  std::size_t at = s.find(c);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string PadRight(std::string_view s, int n) {
  if (n <= 0) return {};
  auto width = static_cast<std::size_t>(std::min(n, kMaxPadWidth));
  std::string out = Cut(s, width);
  out.resize(width, ' ');
  return out;
}

bool Contains(std::string_view s, std::string_view pattern) {
  return !pattern.empty() && s.find(pattern) != std::string_view::npos;
}

}  // namespace qg
