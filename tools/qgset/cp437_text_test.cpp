/*
 * Checks the tables between Unicode and code page 437 in both directions, then the UTF-8
 * conversion that uses them. Going from byte to code point and back returns the same byte, but
 * several code points may lead to one byte. The standard pairs are therefore tested both ways and
 * the additional accepted forms only towards the byte.
 */
#include "qgset/cp437_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qg {
namespace {

struct Mapping {
  char32_t cp;
  std::uint8_t byte;
};

// Characters of code page 437 and their bytes.
const std::vector<Mapping> kMappings = {
    {U'A', 0x41},   {U'~', 0x7E},   {0x00C7, 0x80}, {0x00FC, 0x81}, {0x00E9, 0x82}, {0x00A2, 0x9B},
    {0x20A7, 0x9E}, {0x0192, 0x9F}, {0x00E1, 0xA0}, {0x2310, 0xA9}, {0x00BD, 0xAB}, {0x2591, 0xB0},
    {0x2502, 0xB3}, {0x2510, 0xBF}, {0x2500, 0xC4}, {0x2554, 0xC9}, {0x2550, 0xCD}, {0x2588, 0xDB},
    {0x2580, 0xDF}, {0x03B1, 0xE0}, {0x00DF, 0xE1}, {0x03C0, 0xE3}, {0x00B5, 0xE6}, {0x221E, 0xEC},
    {0x2229, 0xEF}, {0x2261, 0xF0}, {0x00B0, 0xF8}, {0x221A, 0xFB}, {0x00B2, 0xFD}, {0x25A0, 0xFE},
    {0x00A0, 0xFF},
};

TEST(Cp437Test, CharactersAndTheirBytes) {
  for (const Mapping& m : kMappings) {
    SCOPED_TRACE(static_cast<unsigned>(m.cp));
    EXPECT_EQ(Cp437Byte(m.cp), m.byte);
    EXPECT_EQ(Cp437CodePoint(m.byte), m.cp);
  }
}

TEST(Cp437Test, PicturesOfControlBytesAndLookAlikesAreAccepted) {
  const std::vector<Mapping> accepted = {
      {0x263A, 0x01}, {0x2665, 0x03}, {0x2022, 0x07}, {0x266A, 0x0D}, {0x25BA, 0x10},
      {0x00B6, 0x14}, {0x00A7, 0x15}, {0x2192, 0x1A}, {0x25BC, 0x1F}, {0x2302, 0x7F},
      {0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2126, 0xEA},
  };
  // Only one direction is compared: Greek beta gives 0xE1, but 0xE1 is written back as sharp s.
  for (const Mapping& m : accepted) {
    SCOPED_TRACE(static_cast<unsigned>(m.cp));
    EXPECT_EQ(Cp437Byte(m.cp), m.byte);
  }
  // Written back, a control byte is its ASCII code point, not the picture.
  EXPECT_EQ(Cp437CodePoint(0x01), U'\x01');
  EXPECT_EQ(Cp437CodePoint(0x7F), U'\x7F');
}

TEST(Cp437Test, EveryByteComesBack) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(Cp437Byte(Cp437CodePoint(static_cast<std::uint8_t>(b))), b) << b;
  }
}

TEST(Cp437Test, Utf8TextConverts) {
  const Cp437Conversion ok = Cp437FromUtf8("Caf\u00e9 \u2554\u2550\u2557\u263a");
  EXPECT_FALSE(ok.badIndex);
  // The accented letter takes two bytes in UTF-8 and one here, 0x82.
  EXPECT_EQ(ok.bytes, "Caf\x82 \xC9\xCD\xBB\x01");

  struct Bad {
    std::string text;
    std::size_t index;
    char32_t cp;
  };
  // The index counts code points, not bytes: in the second case the bad letter starts at byte 2
  // but has index 1.
  for (const Bad& b : std::vector<Bad>{{"a\u20acb", 1, 0x20AC},
                                       {"\u00e9\u00c0", 1, 0x00C0},
                                       {"xy\u4e2d", 2, 0x4E2D},
                                       {"\U0001F600", 0, 0x1F600}}) {
    SCOPED_TRACE(b.text);
    const Cp437Conversion c = Cp437FromUtf8(b.text);
    // Has to stop the test on failure, since the next line dereferences badIndex.
    ASSERT_TRUE(c.badIndex);
    EXPECT_EQ(*c.badIndex, b.index);
    EXPECT_EQ(c.badCodePoint, b.cp);
  }
}

}  // namespace
}  // namespace qg
