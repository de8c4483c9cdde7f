/*
 * Checks the bit helpers against literal bytes and words: where a bit lands, that its neighbours
 * stay as they were, and that setting and clearing undo each other.
 */
#include "util/bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qg {
namespace {

TEST(SetBit, BitNIsBitNMod8OfByteNDiv8) {
  struct Case {
    std::size_t n;
    std::size_t byte;
    std::uint8_t value;
  };
  const std::vector<Case> cases = {{0, 0, 0x01}, {7, 0, 0x80},  {8, 1, 0x01},
                                   {9, 1, 0x02}, {15, 1, 0x80}, {21, 2, 0x20}};
  for (const auto& c : cases) {
    std::uint8_t bytes[3] = {0, 0, 0};
    SetBit(bytes, c.n, true);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(bytes[i], i == c.byte ? c.value : 0) << "bit " << c.n << " byte " << i;
    }
    EXPECT_TRUE(TestBit(bytes, c.n));
    // n ^ 1 is the other bit of a pair in the same byte: 6 for 7, 9 for 8.
    EXPECT_FALSE(TestBit(bytes, c.n ^ 1));
    SetBit(bytes, c.n, false);
    EXPECT_FALSE(TestBit(bytes, c.n));
  }
}

TEST(SetBit, ClearingLeavesTheOtherBits) {
  std::uint8_t bytes[2] = {0xFF, 0xFF};
  SetBit(bytes, 10, false);
  EXPECT_EQ(bytes[0], 0xFF);
  // Bit 10 is bit 2 of byte 1, so 0xFF loses 0x04.
  EXPECT_EQ(bytes[1], 0xFB);
  SetBit(bytes, 10, true);
  EXPECT_EQ(bytes[1], 0xFF);
}

TEST(AnyBitsAndSetFlags, MaskOperations) {
  EXPECT_FALSE(AnyBits(0x0F, 0xF0));
  EXPECT_TRUE(AnyBits(0x81, 0x01));
  EXPECT_FALSE(AnyBits(0x00, 0xFF));

  std::uint16_t word = 0x1001;
  SetFlags(word, 0x0110, true);
  EXPECT_EQ(word, 0x1111);
  // 0x1111 without 0x1001 leaves 0x0110, the bits set just before.
  SetFlags(word, 0x1001, false);
  EXPECT_EQ(word, 0x0110);
  SetFlags(word, 0x8000, true);
  EXPECT_EQ(word, 0x8110);
}

}  // namespace
}  // namespace qg
