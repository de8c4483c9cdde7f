// Scanning sixteen bytes at a time: the signs followed by a byte of a range, the controls of a
// block, and a copy up to the first of four bytes.

#include "util/scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qg {
namespace {

// Every sign followed by a byte of the range, in order: followers just inside and outside it,
// signs in the first block, across its end, in the bytes after the last whole block; the byte
// after the n counts as a follower.
TEST(ForEachOfEitherBefore, FindsEverySignWhoseFollowerIsInTheRange) {
  struct EachCase {
    std::string text;
    std::vector<std::size_t> expected;
  };
  const std::string sixteen = "abcdefghijklmnop";
  const std::vector<EachCase> cases = {
      {"$", {}},
      {"$A", {0}},
      {"$/$0@Z@[$$@@", {2, 4, 9, 10}},
      {"$ @h $. @@X $5W$", {8, 9, 12}},
      {sixteen.substr(0, 15) + "$A" + sixteen, {15}},
      {sixteen + "$" + sixteen + "@B$$", {33}},
      {sixteen + sixteen + "x@C$D", {33, 35}},
      {sixteen + "$\xc0@\x1b$Y" + sixteen.substr(0, 11), {20}},
  };
  for (const EachCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::size_t> found;
    ForEachOfEitherBefore(c.text.data(), c.text.size() - 1, '$', '@', '0', 'Z',
                          [&](std::size_t at) { found.push_back(at); });
    EXPECT_EQ(found, c.expected);
  }
}

// The signs of a block of sixteen followed by a byte of the range or the other byte given, the
// byte after the block (the seventeenth) included.
TEST(SignsBefore16, MarksEachSignWhoseFollowerIsInTheRangeOrTheOther) {
  struct MaskCase {
    std::string text;  // seventeen bytes
    unsigned expected;
  };
  const std::vector<MaskCase> cases = {
      {"abcdefghijklmnopq", 0},
      {"$Aabcdefghijklmno", 1u << 0},
      {"$/$0$Z$[$\r$$ $@ab", 1u << 2 | 1u << 4 | 1u << 8 | 1u << 13},
      {"abcdefghijklmno$Z", 1u << 15},
      {"abcdefghijklmno$z", 0},
      {"@Aabcdefghij\xa4$\xc0$\r", 1u << 15},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(c.text.size(), 17u);
    EXPECT_EQ(SignsBefore16(c.text.data(), '$', '0', 'Z', '\r'), c.expected);
  }
}

// The bytes with neither 0x20 nor 0x40 set are marked, and the one byte asked for: the edges of
// both ranges of controls (0x00-0x1F, 0x80-0x9F) and the bytes just outside them.
TEST(MaybeControlOrMask16, MarksControlsOfBothHalvesAndTheByteAskedFor) {
  struct MaskCase {
    std::string text;  // sixteen bytes
    unsigned expected;
  };
  const std::vector<MaskCase> cases = {
      {"abcdefghijklmnop", 0},
      // 0x40 is the "@".
      {std::string("\0\x1f\x20\x3f\x40\x7f\x80\x9f\xa0\xbf\xc0\xdf\xe0\xff@\x1b", 16),
       1u << 0 | 1u << 1 | 1u << 4 | 1u << 6 | 1u << 7 | 1u << 14 | 1u << 15},
      {"\r\nabc\x1a\t$$ @@\xdb\xb0\x9b\x85",
       1u << 0 | 1u << 1 | 1u << 5 | 1u << 6 | 1u << 10 | 1u << 11 | 1u << 14 | 1u << 15},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    ASSERT_EQ(c.text.size(), 16u);
    EXPECT_EQ(MaybeControlOrMask16(c.text.data(), '@'), c.expected);
  }
}

// A copy up to the first of four bytes: in the first block of sixteen, in a later one, in the
// bytes after the last whole block, none at all, and a count that ends before the text does.
// Nothing is written past the count given.
TEST(CopyUntilAny, CopiesUpToTheFirstOfTheFourAndNoFurtherThanAllowed) {
  struct CopyCase {
    const char* what;
    std::string text;
    std::size_t n;
    std::size_t expected;
  };
  const std::string sixteen = "The quick brown ";
  const std::vector<CopyCase> cases = {
      {"nothing to copy", "", 0, 0},
      {"a stop first", "@X1F", 4, 0},
      {"a stop in the first block", "abc\rdefghijklmnopqrstu", 23, 3},
      {"the last byte of the first block", sixteen.substr(0, 15) + "\n" + sixteen, 32, 15},
      {"a stop in the second block", sixteen + "fox@jumps", 25, 19},
      {"a stop after the last whole block", sixteen + "fox\x1a", 20, 19},
      {"two stops: the first counts", sixteen + "a\nb@c", 21, 17},
      {"no stop", sixteen + sixteen + "abc", 35, 35},
      {"the count ends before the stop", sixteen + sixteen + "@", 20, 20},
      {"upper and control bytes are copied", std::string("\xdb\x1b[0m\t\0\xff@", 9), 9, 8},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string to(c.text.size() + 32, '~');
    EXPECT_EQ(CopyUntilAny(c.text.data(), c.n, to.data(), '\r', '\n', '\x1a', '@'), c.expected);
    EXPECT_EQ(to.substr(0, c.expected), c.text.substr(0, c.expected));
    EXPECT_EQ(to.substr(c.n), std::string(to.size() - c.n, '~'));
  }
}

}  // namespace
}  // namespace qg
