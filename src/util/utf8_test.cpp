/*
 * Encodes and decodes one code point for each UTF-8 length, comparing bytes, value and length.
 */
#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qg {
namespace {

TEST(Utf8, EncodesAndDecodesOneToFourBytes) {
  struct Case {
    char32_t cp;
    std::string utf8;
  };
  for (const Case& c : std::vector<Case>{{U'A', "A"},
                                         {0x00E9, "\xC3\xA9"},
                                         {0x2554, "\xE2\x95\x94"},
                                         {0x1F600, "\xF0\x9F\x98\x80"}}) {
    std::string out;
    AppendUtf8(out, c.cp);
    EXPECT_EQ(out, c.utf8);
    // No case expects 0, so a length left unset would fail the comparison below.
    std::size_t length = 0;
    EXPECT_EQ(DecodeUtf8(c.utf8, &length), c.cp);
    EXPECT_EQ(length, c.utf8.size());
  }
}

}  // namespace
}  // namespace qg
