/*
 * Checks the PC character table in both directions: from a code to its code point and UTF-8 bytes,
 * and from a typed code point back to a code. Fixed samples pin known glyphs, and a sweep over the
 * 256 codes checks what must hold for the table as a whole.
 */
#include "terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace qg {
namespace {

struct GlyphCase {
  std::uint8_t pc;
  char32_t unicode;
  const char* utf8;
};

TEST(Cp437, FrameArrowAndAccentGlyphs) {
  const GlyphCase cases[] = {
      {179, U'\u2502', "\xe2\x94\x82"},  // │
      {196, U'\u2500', "\xe2\x94\x80"},  // ─
      {218, U'\u250C', "\xe2\x94\x8c"},  // ┌
      {191, U'\u2510', "\xe2\x94\x90"},  // ┐
      {192, U'\u2514', "\xe2\x94\x94"},  // └
      {217, U'\u2518', "\xe2\x94\x98"},  // ┘
      {205, U'\u2550', "\xe2\x95\x90"},  // ═
      {186, U'\u2551', "\xe2\x95\x91"},  // ║
      {219, U'\u2588', "\xe2\x96\x88"},  // █
      {24, U'\u2191', "\xe2\x86\x91"},   // ↑
      {25, U'\u2193', "\xe2\x86\x93"},   // ↓
      {1, U'\u263A', "\xe2\x98\xba"},    // ☺
      {130, U'\u00E9', "\xc3\xa9"},      // é
      {156, U'\u00A3', "\xc2\xa3"},      // £
      {225, U'\u00DF', "\xc3\x9f"},      // ß
      {'A', U'A', "A"},
      {0, U' ', " "},
  };
  for (const GlyphCase& c : cases) {
    // The cast makes a failure print the code as a number; a uint8_t would be streamed as a raw
    // character.
    EXPECT_EQ(Cp437ToUnicode(c.pc), c.unicode) << int(c.pc);
    EXPECT_EQ(Cp437ToUtf8(c.pc), c.utf8) << int(c.pc);
  }
}

// Distinctness is checked from 128 up only, because codes 0 and 32 both draw as a space.
TEST(Cp437, EveryGlyphIsDrawableAndUpperHalfIsDistinct) {
  std::set<char32_t> seen;
  for (int i = 0; i < 256; ++i) {
    EXPECT_GE(kCp437[i], U' ') << i;  // nothing a terminal would take as a control
    if (i >= 128) {
      EXPECT_TRUE(seen.insert(kCp437[i]).second) << i;
    }
  }
}

// The way back is not a full inverse: code 1 draws U+263A, yet that glyph yields no code.
TEST(Cp437, TypedCharactersMapBack) {
  EXPECT_EQ(UnicodeToCp437(U'\u00E9'), 130);
  EXPECT_EQ(UnicodeToCp437(U'\u2502'), 179);
  EXPECT_EQ(UnicodeToCp437(U'z'), 'z');
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign is not in the set
  EXPECT_EQ(UnicodeToCp437(U'\u263A'), std::nullopt);  // control-range glyphs are not typed
}

}  // namespace
}  // namespace qg
