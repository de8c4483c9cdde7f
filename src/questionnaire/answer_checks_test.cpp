// The character tests of the answer types.

#include "questionnaire/answer_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace qg {
namespace {

struct BlankCase {
  std::string text;
  int n;
  bool notBlank;
};

TEST(NotBlank, LooksAtTheFirstNCharactersOnly) {
  const BlankCase cases[] = {
      {"   x", 3, false},  // three blanks and a letter, over min 3
      {"  xyz", 3, true},  // two blanks, a letter and more
      {"x", 0, false},     // n of 0
      {"abc", -1, false}, {"   ", 3, false}, {"a  ", 3, true},
      {"  ", 5, false},  // shorter than n: the missing characters are not characters
  };
  for (const BlankCase& c : cases)
    EXPECT_EQ(NotBlank(c.text, c.n), c.notBlank) << "'" << c.text << "' over " << c.n;
}

struct CharsCase {
  std::string text;
  bool digits;
  bool phone;
};

TEST(CharacterClasses, DigitsAndPhoneCharacters) {
  const CharsCase cases[] = {
      {"0123456789", true, true}, {"1-5", false, true},       {"(217) 555-0100", false, true},
      {"12/34", false, true},     {"555-CALL", false, false}, {"12a", false, false},
      {"1.5", false, false},      {"+1 217", false, false},   {"\t1", false, false},
  };
  for (const CharsCase& c : cases) {
    EXPECT_EQ(AllDigits(c.text), c.digits) << c.text;
    EXPECT_EQ(AllPhoneChars(c.text), c.phone) << c.text;
  }
}

struct NumberCase {
  std::string answer;
  std::string parameter;
  bool atLeast;
};

TEST(NumberAtLeast, ComparesTheNumbers) {
  const NumberCase cases[] = {
      {"150", "100", true},
      {"99", "100", false},
      {"100", "100", true},
      {"0100", "100", true},  // leading zeros do not make a number larger
      {"007", "10", false},
      {"999", "1,000", false},  // the parameter's other characters are skipped
      {"1000", "1,000", true},
      {"0", "", true},         // a parameter without digits is 0
      {"40000", "100", true},  // beyond 16 bits still larger
      {"123456789012345678901234567890", "99999999999", true},
      {"5", "40000", false},
  };
  for (const NumberCase& c : cases)
    EXPECT_EQ(NumberAtLeast(c.answer, c.parameter), c.atLeast) << c.answer << " vs " << c.parameter;
}

}  // namespace
}  // namespace qg
