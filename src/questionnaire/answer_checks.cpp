/*
 * Decides whether an answer's characters suit its type, by plain ASCII comparisons that do not
 * depend on the locale.
 */
#include "questionnaire/answer_checks.h"

#include <algorithm>
#include <string>

namespace qg {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsPhoneChar(char c) {
  return IsDigit(c) || c == '(' || c == ')' || c == '-' || c == '/' || c == ' ';
}

// The digits of a text in order, without leading zeros.
std::string SignificantDigits(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (IsDigit(c) && !(digits.empty() && c == '0')) digits.push_back(c);
  return digits;
}

}  // namespace

bool NotBlank(std::string_view text, int n) {
  if (n <= 0) return false;
  // A negative n would turn into a huge length here, hence the test above; substr itself stops at
  // the text's end.
  text = text.substr(0, static_cast<std::size_t>(n));
  return std::any_of(text.begin(), text.end(), [](char c) { return c != ' '; });
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsDigit);
}

bool AllPhoneChars(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsPhoneChar);
}

bool NumberAtLeast(std::string_view digits, std::string_view parameter) {
  const std::string a = SignificantDigits(digits);
  const std::string b = SignificantDigits(parameter);
  // Without leading zeros the longer number is the larger: "99" is below "100". At equal length,
  // text order is number order.
  if (a.size() != b.size()) return a.size() > b.size();
  return a >= b;
}

}  // namespace qg
