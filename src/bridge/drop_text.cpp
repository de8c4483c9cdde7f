/*
 * Parses and formats single values of drop-file lines. The readers trim blanks and tabs first and
 * return nothing for a line they can't take whole, so a caller can tell a bad line from a zero.
 * LineDate and DateLine are opposites around the YYMMDD form, and DateSeparator lets a date be
 * written with the mark it came with.
 */
#include "bridge/drop_text.h"

#include <algorithm>
#include <limits>

namespace qg::drop {
namespace {

constexpr std::size_t kQuotedWidth = 20;
constexpr int kCenturyPivot = 80;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int PairValue(std::string_view s, std::size_t at) {
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

std::string TwoDigitText(int n) {
  // Keeps the leading zero, 7 giving "07"; n must be 0 to 99.
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

std::optional<std::int64_t> LineNumber(std::string_view line) {
  line = TrimBlanks(line);
  // 2^31 - 1 has ten digits, so a longer line is refused before it is added up and the 64-bit
  // value cannot overflow. Leading zeros count towards the ten.
  if (line.empty() || line.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (char c : line) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return value;
}

std::optional<std::string> LineDate(std::string_view line) {
  line = TrimBlanks(line);
  if (line.size() != 8) return std::nullopt;
  const char sep = line[2];
  if ((sep != '/' && sep != '-') || line[5] != sep) return std::nullopt;
  for (std::size_t at : {0u, 1u, 3u, 4u, 6u, 7u})
    if (!IsDigit(line[at])) return std::nullopt;
  const int month = PairValue(line, 0), day = PairValue(line, 3), year = PairValue(line, 6);
  // Tested before the ranges, which would refuse month 0 and so lose the "no date" value.
  if (month == 0 && day == 0 && year == 0) return std::string("000000");
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return TwoDigitText(year) + TwoDigitText(month) + TwoDigitText(day);
}

char DateSeparator(std::string_view line) {
  line = TrimBlanks(line);
  return line.size() == 8 && line[2] == '-' ? '-' : '/';
}

std::string DateLine(std::string_view yymmdd, char separator) {
  // Needs all six characters: "930114" with '/' gives "01/14/93".
  std::string s(yymmdd.substr(2, 2));
  s += separator;
  s += yymmdd.substr(4, 2);
  s += separator;
  s += yymmdd.substr(0, 2);
  return s;
}

std::optional<ConferenceList> LineConferences(std::string_view line) {
  line = TrimBlanks(line);
  // With a digit at both ends, a number follows every separator, so the loop starts each round on
  // a digit; "1,2," is no list.
  if (line.empty() || !IsDigit(line.front()) || !IsDigit(line.back())) return std::nullopt;
  ConferenceList list;
  std::optional<std::string> separator;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t end = at;
    while (end < line.size() && IsDigit(line[end])) ++end;
    const std::optional<std::int64_t> n = LineNumber(line.substr(at, end - at));
    if (!n || *n > 65535) return std::nullopt;
    list.numbers.push_back(static_cast<int>(*n));
    if (end == line.size()) break;
    std::size_t next = end;
    while (next < line.size() && !IsDigit(line[next])) ++next;
    // The separator is the whole run between two numbers: "1, 2, 3" has ", " throughout, while
    // "1,2;3" is refused at its second one.
    const std::string sep(line.substr(end, next - end));
    // One separator throughout, and only blanks and punctuation: letters make it flags.
    if (separator && *separator != sep) return std::nullopt;
    for (char c : sep)
      if (c != ' ' && c != ',' && c != ';') return std::nullopt;
    separator = sep;
    at = next;
  }
  if (separator) list.separator = *separator;
  return list;
}

std::string Quoted(std::string_view line) {
  std::string q = "\"";
  for (char c : line.substr(0, kQuotedWidth)) {
    const bool printable = c >= ' ' && c <= '~' && c != '@' && c != '$' && c != '"';
    q += printable ? c : '?';
  }
  if (line.size() > kQuotedWidth) q += "...";
  return q + "\"";
}

int FullYear(int twoDigits) {
  return twoDigits >= kCenturyPivot ? 1900 + twoDigits : 2000 + twoDigits;
}

}  // namespace qg::drop
