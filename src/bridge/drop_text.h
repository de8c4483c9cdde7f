#pragma once
// The values of drop-file lines: numbers, dates, the conference list, and the quoting of what a
// line held in a message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qg::drop {

// Decimal digits with blanks around them; nothing for anything else (or beyond 2^31 - 1).
std::optional<std::int64_t> LineNumber(std::string_view line);

// A date MM/DD/YY or MM-DD-YY as YYMMDD; "000000" for 00/00/00; nothing when the line is no
// such date (another form, a month beyond 12, a day beyond 31).
std::optional<std::string> LineDate(std::string_view line);
// The separator of a date line ('/' when the line is none).
char DateSeparator(std::string_view line);
// YYMMDD as MM/DD/YY (or with another separator).
std::string DateLine(std::string_view yymmdd, char separator);

// A line of conference numbers ("1,2,3", "1 2 3"): the numbers and the separator between them
// (',' for a single number). A line of anything else (flag letters, nothing) is no list.
struct ConferenceList {
  std::vector<int> numbers;
  std::string separator = ",";
};
std::optional<ConferenceList> LineConferences(std::string_view line);

// A line's text for a message: printable characters only, no macro or parameter signs, at
// most 20 characters, in double quotes.
std::string Quoted(std::string_view line);

// The full year of a two-digit one: 80 to 99 are the 1900s, 00 to 79 the 2000s.
int FullYear(int twoDigits);

}  // namespace qg::drop
