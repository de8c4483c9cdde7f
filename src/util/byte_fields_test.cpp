/*
 * Checks the byte layout of the field types by writing into small buffers and comparing them
 * whole, then reading back through the same fields. Most buffers start filled with '#', so a byte
 * written outside the field shows up as a missing '#'.
 */
#include "util/byte_fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qg {
namespace {

// The pointer is into the string's own storage, so writes show in it; it holds only until the
// string is resized or reassigned.
std::uint8_t* Image(std::string& bytes) {
  return reinterpret_cast<std::uint8_t*>(bytes.data());
}

TEST(TextAt, BlankPaddedOrCut) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string field;
  };
  for (const Case& c : std::vector<Case>{
           {"AB", 4, "AB  "}, {"ABCDEF", 4, "ABCD"}, {"", 3, "   "}, {"XYZ", 3, "XYZ"}}) {
    std::string bytes = "########";
    const TextAt field{1, c.width};
    field.Put(Image(bytes), c.text);
    // One '#' must survive before the field and 7 - width after it: three for width 4.
    EXPECT_EQ(bytes, "#" + c.field + std::string(7 - c.width, '#')) << c.text;
    EXPECT_EQ(field.Get(Image(bytes)), c.field) << c.text;
  }
}

TEST(NumberFields, AreLittleEndianAtTheirOffsetAndTouchNothingElse) {
  std::string bytes(8, '#');
  WordAt{1}.Put(Image(bytes), 0x1234);
  EXPECT_EQ(bytes, "#\x34\x12#####");
  SignedWordAt{3}.Put(Image(bytes), -2);
  EXPECT_EQ(bytes, "#\x34\x12\xFE\xFF###");
  // The same two bytes, FE FF, read as 65534 unsigned and -2 signed.
  EXPECT_EQ(WordAt{3}.Get(Image(bytes)), 0xFFFE);
  EXPECT_EQ(SignedWordAt{3}.Get(Image(bytes)), -2);

  std::string wide(6, '#');
  SignedLongAt{1}.Put(Image(wide), -70000);  // 0xFFFEEE90
  EXPECT_EQ(wide, std::string("#\x90\xEE\xFE\xFF#"));
  EXPECT_EQ(SignedLongAt{1}.Get(Image(wide)), -70000);
}

TEST(SwitchAt, IsMinusOneOrBlankZeroAndReadsOnFromAMinusFirst) {
  std::string bytes = "#XX#";
  const SwitchAt field{1};
  field.Put(Image(bytes), true);
  EXPECT_EQ(bytes, "#-1#");
  field.Put(Image(bytes), false);
  EXPECT_EQ(bytes, "# 0#");
  for (const auto& [text, on] : std::vector<std::pair<std::string, bool>>{
           {"-1", true}, {"-X", true}, {" 0", false}, {"X ", false}, {"1-", false}}) {
    // Written as raw text, since Put makes only two of these forms; "1-" shows that a minus in
    // second place does not count.
    bytes = "#" + text + "#";
    EXPECT_EQ(field.Get(Image(bytes)), on) << text;
    EXPECT_EQ(field.text().Get(Image(bytes)), text);
  }
}

TEST(ByteImage, SetsAndGetsThroughItsFieldsAndHandsOutABitMapInPlace) {
  ByteImage<10> image;
  image.Set(TextAt{0, 3}, "ABCD");
  image.Set(CharAt{3}, 'Z');
  image.Set(ByteAt{4}, 200);
  image.Bytes(BytesAt{5, 2})[1] = 0x81;
  const std::string bytes(reinterpret_cast<const char*>(image.data()), 10);
  // The length is given because the expected bytes hold zeros, at which a plain literal would end.
  // Index 1 of the field at 5 is byte 6, hence 0x81 after one zero.
  EXPECT_EQ(bytes, std::string("ABCZ\xC8\0\x81\0\0\0", 10));
  EXPECT_EQ(image.Get(TextAt{0, 3}), "ABC");
  EXPECT_EQ(image.Get(ByteAt{4}), 200);
  EXPECT_EQ(image.Get(BytesAt{5, 2})[1], 0x81);
  EXPECT_EQ(FieldEnd(TextAt{5, 2}), 7u);
  EXPECT_EQ(FieldEnd(CounterAt{2}), 10u);
}

}  // namespace
}  // namespace qg
