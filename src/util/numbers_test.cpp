/*
 * Checks the number texts and conversions with tables of inputs and hand-worked results. A digit
 * string goes through all three widths in one row, and MBF bytes through the real and integer
 * forms, singles also through the text form, so a row shows how the forms differ. The edges
 * covered include the 32-bit limits, 16-bit wraparound, text lengths and the zero exponent.
 */
#include "util/numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qg {
namespace {

TEST(TwoDigits, KeepsTensAndUnitsOfTheLastTwoDigits) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "00"}, {7, "07"}, {10, "10"}, {99, "99"}, {100, "00"}, {105, "05"}, {123, "23"},
  };
  for (const auto& [n, want] : cases) EXPECT_EQ(TwoDigits(n), want) << n;
}

TEST(DigitsValue, ReadsOnlyTheDigits) {
  struct Case {
    std::string text;
    std::int32_t value;
    std::int16_t signed16;
    std::uint16_t unsigned16;
  };
  // 40000 does not fit 16 signed bits and reads as -25536, while 70000 leaves 4464 in both forms.
  // 2147483647 is 0x7FFFFFFF, whose low half 0xFFFF is -1 signed and 65535 unsigned. In the last
  // row 127 letters leave room for just the "1".
  const std::vector<Case> cases = {
      {"12-34", 1234, 1234, 1234},
      {"", 0, 0, 0},
      {"no digits", 0, 0, 0},
      {"-5", 5, 5, 5},  // a minus sign is just another non-digit
      {"  3 2 7 6 7", 32767, 32767, 32767},
      {"40000", 40000, 40000 - 65536, 40000},
      {"65536", 65536, 0, 0},
      {"70000", 70000, 70000 - 65536, 70000 - 65536},
      {"2147483647", 2147483647, -1, 65535},
      {"2147483648", 0, 0, 0},   // one past the 32-bit range
      {"99999999999", 0, 0, 0},  // eleven nines
      {"00000000000000000042", 42, 42, 42},
      {std::string(127, 'x') + "12", 1, 1, 1},  // only the first 128 bytes count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DigitsValue(c.text), c.value) << c.text;
    EXPECT_EQ(DigitsValue16(c.text), c.signed16) << c.text;
    EXPECT_EQ(DigitsValueU16(c.text), c.unsigned16) << c.text;
  }
}

TEST(NumberTexts, DecimalWithoutPadding) {
  EXPECT_EQ(IntText(0), "0");
  EXPECT_EQ(IntText(-32768), "-32768");
  EXPECT_EQ(IntText(32767), "32767");
  EXPECT_EQ(WordText(65535), "65535");
  EXPECT_EQ(WordText(0), "0");

  // The minus sign takes one of the eight places, so -12345678 loses its last digit while 12345678
  // stays whole.
  const std::vector<std::pair<std::int32_t, std::string>> longs = {
      {0, "0"},
      {12345678, "12345678"},
      {123456789, "12345678"},  // nine digits keep their first eight
      {-1234567, "-1234567"},
      {-12345678, "-1234567"},
      {2147483647, "21474836"},
  };
  for (const auto& [n, want] : longs) EXPECT_EQ(LongText(n), want) << n;
}

TEST(GroupThousands, CommasBetweenGroupsOfThreeDigits) {
  // Rows with only a sign or a suffix, such as "-k", have no digits to group and come back
  // unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1234567", "1,234,567"},
      {"123456", "123,456"},
      {"1000", "1,000"},
      {"123", "123"},
      {"1", "1"},
      {"1024k", "1,024k"},
      {"1234k", "1,234k"},
      {"123k", "123k"},
      {"-123", "-123"},
      {"-1234", "-1,234"},
      {"-1234567k", "-1,234,567k"},
      {"", ""},
      {"k", "k"},
      {"-", "-"},
      {"-k", "-k"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(GroupThousands(in), want) << in;
}

TEST(GroupThousands, KeepsAtMost128Characters) {
  // 130 digits: one digit in front, then 43 groups of three.
  std::string grouped = "1";
  // 130 digits and 43 commas make 173 characters, so the 128 kept are the "1", 31 whole groups and
  // ",11". Cutting before grouping would give another text.
  for (int i = 0; i < 43; ++i) grouped += ",111";
  EXPECT_EQ(GroupThousands(std::string(130, '1')), grouped.substr(0, 128));
}

TEST(HexWord, FourUpperCaseDigits) {
  const std::vector<std::pair<std::uint16_t, std::string>> cases = {
      {0, "0000"}, {65535, "FFFF"}, {0x0A1B, "0A1B"}, {255, "00FF"}, {0xC000, "C000"},
  };
  for (const auto& [n, want] : cases) EXPECT_EQ(HexWord(n), want) << n;
}

// Values built by hand: value = m * 2^(e-128) with 0.5 <= m < 1, the top mantissa bit implied
// and replaced by the sign.
TEST(MbfSingle, ConvertsKnownValues) {
  struct Case {
    std::array<std::uint8_t, 4> b;
    double real;
    std::int32_t truncated;
    std::string text;
  };
  // For 0x48 with exponent 0x87, setting the top bit gives 0xC8; 200/256 is 0.78125, and 2^7 times
  // that is 100. Exponent 0xA0 with mantissa 0.5 is 2^31, which fits 32 bits only as a negative,
  // so one such row converts and the other gives 0.
  const std::vector<Case> cases = {
      {{0x00, 0x00, 0x00, 0x81}, 1.0, 1, "1"},
      {{0x00, 0x00, 0x80, 0x81}, -1.0, -1, "-1"},
      {{0x00, 0x00, 0x00, 0x80}, 0.5, 0, "1"},  // rounds half away from zero
      {{0x00, 0x00, 0x20, 0x84}, 10.0, 10, "10"},
      {{0x00, 0x00, 0x48, 0x87}, 100.0, 100, "100"},
      {{0x00, 0x00, 0x20, 0x82}, 2.5, 2, "3"},
      {{0x00, 0x00, 0xA0, 0x82}, -2.5, -2, "-3"},
      {{0x00, 0x00, 0xC0, 0x7F}, -0.375, 0, "0"},
      {{0x02, 0x00, 0x00, 0x81}, 1.0 + 2.0 / 8388608.0, 1, "1"},  // b0 counts in the single
      {{0x00, 0x00, 0x00, 0x9F}, 1073741824.0, 1073741824, "1073741824"},
      {{0x00, 0x00, 0x80, 0xA0}, -2147483648.0, -2147483647 - 1, "-214748364"},
      {{0x00, 0x00, 0x00, 0xA0}, 2147483648.0, 0, "2147483648"},  // outside the 32-bit range
      {{0x00, 0x00, 0x00, 0xA9}, 1099511627776.0, 0, "1099511627"},
      // Exponent 0 is zero whatever the mantissa bytes say.
      {{0x00, 0x00, 0x00, 0x00}, 0.0, 0, "0"},
      {{0x12, 0x34, 0xD6, 0x00}, 0.0, 0, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(MbfSingleToReal(c.b.data()), c.real) << c.real;
    // The integer form truncates where the text form rounds: -2.5 gives -2 here and "-3" below.
    EXPECT_EQ(MbfSingleToLong(c.b.data()), c.truncated) << c.real;
    EXPECT_EQ(MbfSingleText(c.b.data()), c.text) << c.real;
  }
}

TEST(MbfDouble, UsesExponentAndBytesTwoToSix) {
  struct Case {
    std::array<std::uint8_t, 8> b;
    double real;
    std::int32_t truncated;
  };
  // In the third row 0xF8 already has its top bit set: 248/256 is 0.96875, times 2^3 is 7.75, and
  // the same bit makes the value negative.
  const std::vector<Case> cases = {
      {{0, 0, 0, 0, 0, 0, 0x00, 0x81}, 1.0, 1},
      {{0, 0, 0, 0, 0, 0, 0x20, 0x84}, 10.0, 10},
      {{0, 0, 0, 0, 0, 0, 0xF8, 0x83}, -7.75, -7},
      {{0xFF, 0xFF, 0, 0, 0, 0, 0x00, 0x81}, 1.0, 1},                      // b0 and b1 are not read
      {{0, 0, 0x01, 0, 0, 0, 0x00, 0x81}, 1.0 + 1.0 / 549755813888.0, 1},  // b2 is: 2^-39
      {{0, 0, 0, 0, 0, 0x80, 0x40, 0x82}, 3.0 + 1.0 / 128.0, 3},           // b5 weighs 2^-16 of m
      {{0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0x00}, 0.0, 0},
      {{0, 0, 0, 0, 0, 0, 0x00, 0x9F}, 1073741824.0, 1073741824},
  };
  for (const auto& c : cases) {
    // EXPECT_DOUBLE_EQ allows four units in the last place, far finer than the 2^-39 of the b2
    // row, so ignoring b2 would still fail.
    EXPECT_DOUBLE_EQ(MbfDoubleToReal(c.b.data()), c.real) << c.real;
    EXPECT_EQ(MbfDoubleToLong(c.b.data()), c.truncated) << c.real;
  }
}

TEST(MbfDouble, ValueOutsideThe32BitRangeGivesZero) {
  // 0xA9 is 169, and 0.5 * 2^41 is 2^40.
  const std::uint8_t twoTo40[8] = {0, 0, 0, 0, 0, 0, 0x00, 0xA9};
  const std::uint8_t minusTwoTo31[8] = {0, 0, 0, 0, 0, 0, 0x80, 0xA0};
  EXPECT_DOUBLE_EQ(MbfDoubleToReal(twoTo40), 1099511627776.0);
  EXPECT_EQ(MbfDoubleToLong(twoTo40), 0);
  EXPECT_EQ(MbfDoubleToLong(minusTwoTo31), -2147483647 - 1);
}

}  // namespace
}  // namespace qg
