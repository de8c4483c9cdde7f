#include "util/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qg {
namespace {

TEST(UpperCase, ChangesOnlyLowerCaseLetters) {
  struct Case {
    std::string in, want;
  };
  const std::vector<Case> cases = {
      {"abcxyz", "ABCXYZ"},
      {"Mixed 1-z!", "MIXED 1-Z!"},
      {"`{", "`{"},                      // the neighbours of a and z
      {"\x84\x94\x81", "\x84\x94\x81"},  // PC-set letters with accents stay
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    UpperCase(s);
    EXPECT_EQ(s, c.want) << c.in;
    EXPECT_EQ(UpperCased(c.in), c.want) << c.in;
  }
}

TEST(Trim, RemovesCodesZeroToThirtyTwoOnly) {
  struct Case {
    std::string in, left, right, both;
  };
  const std::vector<Case> cases = {
      {std::string("\0 \t ab c\x1f ", 10), std::string("ab c\x1f ", 6),
       std::string("\0 \t ab c", 8), "ab c"},
      {"!x!", "!x!", "!x!", "!x!"},  // 33 stays
      {"\xff"
       "a\xff",
       "\xff"
       "a\xff",
       "\xff"
       "a\xff",
       "\xff"
       "a\xff"},  // high bytes stay
      {"   ", "", "", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    std::string l = c.in, r = c.in;
    TrimLeft(l);
    TrimRight(r);
    EXPECT_EQ(l, c.left);
    EXPECT_EQ(r, c.right);
    EXPECT_EQ(TrimmedRight(c.in), c.right);
    EXPECT_EQ(Trimmed(c.in), c.both);
  }
}

TEST(ReplaceAll, ReplacesFromTheStartAtMostTenTimes) {
  struct Case {
    std::string text, pattern, replacement, want;
    int made;
  };
  const std::vector<Case> cases = {
      {"a-b-c", "-", "+", "a+b+c", 2},
      {"%PCBNODE%\\X%PCBNODE%", "%PCBNODE%", "3", "3\\X3", 2},
      {"abc", "d", "e", "abc", 0},
      {"abc", "", "z", "abc", 0},
      {"a.b", ".", "", "ab", 1},
      // The replacement holds the pattern: the search restarts at the front and would never end.
      {"x", "x", "xx", std::string(11, 'x'), 10},
      // Each new search finds the first remaining "a" behind the b's already put in.
      {"aaa", "a", "ba", std::string(10, 'b') + "aaa", 10},
      {std::string(12, '-'), "-", "+", std::string(10, '+') + "--", 10},
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    EXPECT_EQ(ReplaceAll(s, c.pattern, c.replacement), c.made) << c.text;
    EXPECT_EQ(s, c.want) << c.text;
  }
}

TEST(ReplaceAll, CutsPatternReplacementAndResult) {
  // Only the first 128 bytes of the pattern are looked for.
  std::string s = std::string(128, 'p') + "Z";
  EXPECT_EQ(ReplaceAll(s, std::string(130, 'p'), "r"), 1);
  EXPECT_EQ(s, "rZ");

  // Only the first 128 bytes of the replacement are put in.
  s = "<>";
  EXPECT_EQ(ReplaceAll(s, "<>", std::string(200, 'r')), 1);
  EXPECT_EQ(s, std::string(128, 'r'));

  // The result keeps 255 bytes.
  s = std::string(250, 'a') + "X";
  EXPECT_EQ(ReplaceAll(s, "X", "123456789"), 1);
  EXPECT_EQ(s, std::string(250, 'a') + "12345");
}

TEST(CharPosAndContains, FindFirstOccurrences) {
  EXPECT_EQ(CharPos('a', "banana"), 2);
  EXPECT_EQ(CharPos('b', "banana"), 1);
  EXPECT_EQ(CharPos('z', "banana"), 0);
  EXPECT_EQ(CharPos('x', ""), 0);
  EXPECT_EQ(CharPos('\0', std::string("ab\0c", 4)), 3);

  EXPECT_TRUE(Contains("PCBOARD.DAT", "DAT"));
  EXPECT_FALSE(Contains("PCBOARD.DAT", "dat"));
  EXPECT_FALSE(Contains("PCBOARD.DAT", ""));
  EXPECT_FALSE(Contains("", "A"));
}

TEST(PadRight, PadsOrCutsToExactlyN) {
  struct Case {
    std::string in;
    int n;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"abc", 5, "abc  "},
      {"abc", 2, "ab"},
      {"abc", 3, "abc"},
      {"abc", 0, ""},
      {"abc", -4, ""},
      {"", 3, "   "},
      {"abc", 100, "abc" + std::string(77, ' ')},
      {std::string(90, 'q'), 81, std::string(80, 'q')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadRight(c.in, c.n), c.want) << c.in << " to " << c.n;
  }
}

}  // namespace
}  // namespace qg
