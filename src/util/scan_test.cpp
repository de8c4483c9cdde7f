// Scanning eight bytes at a time: which words count as plain, and where the count stops; where
// the first of two signs is.

#include "util/scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qg {
namespace {

struct WordsCase {
  const char* name;
  std::string text;
  char except;
  std::size_t expected;
};

void PrintTo(const WordsCase& c, std::ostream* os) {
  *os << c.name;
}

class PrintableWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(PrintableWordsTest, CountsWholeWordsOfPlainCharacters) {
  const WordsCase& c = GetParam();
  EXPECT_EQ(PrintableWords(c.text.data(), c.text.size(), c.except), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintableWordsTest,
    ::testing::Values(WordsCase{"TwoPlainWords", "The quick brown.", '@', 16},
                      WordsCase{"ABrokenWordIsNotCounted", "The quick brown", '@', 8},
                      WordsCase{"LessThanAWord", "Hello", '@', 0},
                      WordsCase{"ALineEndStopsItsWord", "The quick\r\nfox jumps", '@', 8},
                      WordsCase{"TheLastControlBelowBlank",
                                std::string("abcdefgh12345\x1f"
                                            "78",
                                            16),
                                '@', 8},
                      WordsCase{"BlankAndTildeArePlain", " ~ ~ ~ ~ ~ ~ ~ ~", '@', 16},
                      WordsCase{"DelIsPlainUnlessExcepted", "abcdefg\x7f", '@', 8},
                      WordsCase{"TheExceptedByteStopsItsWord", "abcdefghuser@bbs", '@', 8},
                      WordsCase{"ExceptedDel", "abcdefg\x7f", '\x7f', 0},
                      WordsCase{"AnUpperHalfByteStopsItsWord",
                                "abcdefgh\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb", '@', 8},
                      WordsCase{"AZeroByteStopsItsWord", std::string("abcdefghijk\0mnop", 16), '@',
                                8},
                      WordsCase{"AnEscapeStopsItsWord", "\x1b[0;1;31mabcdefgh", '@', 0}),
    [](const ::testing::TestParamInfo<WordsCase>& info) { return std::string(info.param.name); });

// The same words, but the PC's upper half counts as text.
class TextWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(TextWordsTest, CountsWholeWordsWithoutControlsOrTheSign) {
  const WordsCase& c = GetParam();
  EXPECT_EQ(TextWords(c.text.data(), c.text.size(), c.except), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextWordsTest,
    ::testing::Values(
        WordsCase{"UpperHalfBytesAreText", "\xdb\xdb\xb2\xb1\xb0\xc9\xcd\xbb\xff\x80\xba abcd", '@',
                  16},
        WordsCase{"ALineEndAmongBlocksStopsItsWord",
                  "\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\r\n\xdb\xdb\xdb\xdb", '@', 8},
        WordsCase{"TheSignAmongBlocksStopsItsWord",
                  "\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xb0@\xb0\xb0\xb0\xb0\xb0\xb0", '@', 8},
        WordsCase{"AnEscapeAfterUpperBytesStopsItsWord", "\xff\xff\xff\xff\xff\xff\xff\x1b", '@',
                  0},
        WordsCase{"TheLastControlBelowBlankAfterUpperBytes",
                  std::string("\xe0\xe0\xe0\xe0\xe0\xe0\xe0\xe0\xe0\x1f", 10) + "abcdef", '@', 8},
        WordsCase{"CtrlZStopsItsWord",
                  "abcdefgh\xdb\xdb\x1a\xdb"
                  "abcd",
                  '@', 8}),
    [](const ::testing::TestParamInfo<WordsCase>& info) { return std::string(info.param.name); });

struct EitherCase {
  const char* name;
  std::string text;
  std::size_t expected;
};

void PrintTo(const EitherCase& c, std::ostream* os) {
  *os << c.name;
}

class FirstOfEitherTest : public ::testing::TestWithParam<EitherCase> {};

TEST_P(FirstOfEitherTest, FindsTheFirstOfTheTwo) {
  const EitherCase& c = GetParam();
  EXPECT_EQ(FirstOfEither(c.text.data(), c.text.size(), '$', '@'), c.expected);
}

// Bytes one above or below a sign ('#', '%', '?', 'A'), or with the sign's bits and the high
// bit ('\xa4', '\xc0'), are no signs; a sign in the first, a middle or the last byte of a word,
// or in the bytes after the last whole word, is found.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstOfEitherTest,
    ::testing::Values(EitherCase{"NoSign", "The quick brown fox jumps", 25},
                      EitherCase{"Empty", "", 0},
                      EitherCase{"NeighboursAreNoSigns", "#%?A#%?A\xa4\xc0#%?A#%", 16},
                      EitherCase{"AtTheStart", "$5.00 a month", 0},
                      EitherCase{"LastByteOfTheFirstWord", "abcdefg@hij", 7},
                      EitherCase{"InTheSecondWord", "abcdefghij@k$", 10},
                      EitherCase{"TheEarlierOfBoth", "abcdefghi$k@", 9},
                      EitherCase{"AfterAByteBelowIt", std::string("abcdefgh\0#$", 11), 10},
                      EitherCase{"AfterTheLastWholeWord", "abcdefghijklmnopqr$", 18},
                      EitherCase{"BesideTheHighHalf", "\xdb\xdb\xdb\xdb@\xdb\xdb\xdb", 4}),
    [](const ::testing::TestParamInfo<EitherCase>& info) { return std::string(info.param.name); });

// Every sign, in order: several in one word, neighbours that are no signs, the bytes after the
// last whole word.
TEST(ForEachOfEither, FindsEverySignInOrder) {
  struct EachCase {
    std::string text;
    std::vector<std::size_t> expected;
  };
  const std::vector<EachCase> cases = {
      {"", {}},
      {"The quick brown fox jumps", {}},
      {"a$b@@c$", {1, 3, 4, 6}},
      {"$%%%%%%%@AAAAAAA", {0, 8}},
      {"#%?A#%?A\xa4\xc0#%?A#%$", {16}},
      {"$$$$$$$$$$", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"abcdefg@hijklmn$opq@", {7, 15, 19}},
      {std::string("\0$\0@\xff$\xff@", 8), {1, 3, 5, 7}},
  };
  for (const EachCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::size_t> found;
    ForEachOfEither(c.text.data(), c.text.size(), '$', '@',
                    [&](std::size_t at) { found.push_back(at); });
    EXPECT_EQ(found, c.expected);
  }
}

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
