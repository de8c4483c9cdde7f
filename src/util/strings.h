#pragma once
// Text operations of the door. Texts are bytes; only a..z are letters for case changes.

#include <string>
#include <string_view>

namespace qg {

// Changes a..z into A..Z in place; every other byte stays.
void UpperCase(std::string& s);
std::string UpperCased(std::string_view s);

// Remove leading / trailing bytes with codes 0 to 32, in place.
void TrimLeft(std::string& s);
void TrimRight(std::string& s);
std::string TrimmedRight(std::string_view s);
std::string Trimmed(std::string_view s);

// Replaces the first occurrence of pattern (searching from the start) by replacement, and
// repeats, at most 10 times in all. Pattern and replacement count up to 128 bytes; the result
// is cut to 255. Returns the number of replacements made.
int ReplaceAll(std::string& s, std::string_view pattern, std::string_view replacement);

// Position (from 1) of the first occurrence of c in s; 0 when absent.
int CharPos(char c, std::string_view s);

// The text padded with blanks or cut to exactly n bytes; n above 80 counts as 80, n of 0 or
// less gives an empty text.
std::string PadRight(std::string_view s, int n);

// Whether pattern occurs in s (an empty pattern occurs nowhere, as the door's tests expect).
bool Contains(std::string_view s, std::string_view pattern);

}  // namespace qg
