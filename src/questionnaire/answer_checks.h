#pragma once
// The character tests of the answer types. Each examines the answer character by character and
// stops at the first character that decides.

#include <string_view>

namespace qg {

// At least one of the first n characters is not a blank; false for n of 0 or less. Characters
// beyond the text's end count as blanks.
bool NotBlank(std::string_view text, int n);

// Every character is one of 0 to 9 (an empty text has none that is not).
bool AllDigits(std::string_view text);

// Every character is a digit or one of "(", ")", "-", "/" and the blank.
bool AllPhoneChars(std::string_view text);

// The number an answer of digits alone stands for is at least the number of the parameter's
// digits (every other character of the parameter skipped; none gives 0). Compared as numbers
// of any length, so that a large answer never wraps round below a small parameter.
bool NumberAtLeast(std::string_view digits, std::string_view parameter);

}  // namespace qg
