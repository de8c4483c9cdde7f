// The 3000-byte ring: positions 1..3000 that wrap, a count, nothing stored when full.

#include "terminal/byte_ring.h"

#include <gtest/gtest.h>

namespace qg {
namespace {

TEST(ByteRing, StartsAtZeroAndResetsToPositionOne) {
  ByteRing r;
  EXPECT_EQ(r.writePos(), 0);
  EXPECT_EQ(r.readPos(), 0);
  r.Reset();
  EXPECT_EQ(r.writePos(), 1);
  EXPECT_EQ(r.readPos(), 1);
  EXPECT_TRUE(r.empty());
}

TEST(ByteRing, PositionsWrapFrom3000ToOneAndKeepOrder) {
  ByteRing r;
  r.Reset();
  for (int i = 0; i < 2999; ++i) ASSERT_TRUE(r.Put('a'));
  for (int i = 0; i < 2999; ++i) r.Take();
  EXPECT_EQ(r.writePos(), 3000);
  ASSERT_TRUE(r.Put('x'));
  EXPECT_EQ(r.writePos(), 1);
  ASSERT_TRUE(r.Put('y'));
  EXPECT_EQ(r.writePos(), 2);

  std::uint16_t n = 0;
  const std::uint8_t* p = r.ReadSpan(&n);
  ASSERT_EQ(n, 1) << "the piece up to the end of the storage";
  EXPECT_EQ(p[0], 'x');
  r.Consume(1);
  EXPECT_EQ(r.readPos(), 1);
  EXPECT_EQ(r.Take(), 'y');
  EXPECT_TRUE(r.empty());
}

TEST(ByteRing, FullRingStoresNothingMore) {
  ByteRing r;
  r.Reset();
  for (int i = 0; i < 3000; ++i) ASSERT_TRUE(r.Put(static_cast<std::uint8_t>(i)));
  EXPECT_TRUE(r.full());
  EXPECT_FALSE(r.Put('z'));
  EXPECT_EQ(r.count(), 3000);
  EXPECT_EQ(r.Take(), 0);
  EXPECT_EQ(r.Take(), 1) << "the dropped byte did not overwrite the oldest";
}

}  // namespace
}  // namespace qg
