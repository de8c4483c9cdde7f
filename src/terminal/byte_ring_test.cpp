// The 3000-byte ring: positions 1..3000 that wrap, a count, nothing stored when full.

#include "terminal/byte_ring.h"

#include <gtest/gtest.h>

#include <vector>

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

namespace qg {
namespace {

TEST(ByteRing, PutSpanStoresAsPutDoesAcrossTheWrapAndStopsWhenFull) {
  struct Case {
    std::size_t before;  // bytes put and taken first, to place the write position
    std::size_t held;    // bytes left in the ring before the span
    std::size_t span;
  };
  for (Case c : {Case{0, 0, 10}, Case{2995, 0, 10}, Case{2990, 5, 3000}, Case{0, 2999, 4},
                 Case{1500, 1500, 0}}) {
    ByteRing bytewise, spanned;
    bytewise.Reset();
    spanned.Reset();
    for (std::size_t i = 0; i < c.before + c.held; ++i) {
      bytewise.Put(static_cast<std::uint8_t>(i));
      spanned.Put(static_cast<std::uint8_t>(i));
    }
    for (std::size_t i = 0; i < c.before; ++i) {
      bytewise.Take();
      spanned.Take();
    }
    std::vector<std::uint8_t> span(c.span);
    for (std::size_t i = 0; i < span.size(); ++i) span[i] = static_cast<std::uint8_t>(200 + i);
    std::size_t expectedStored = 0;
    for (std::uint8_t b : span) expectedStored += bytewise.Put(b) ? 1 : 0;
    EXPECT_EQ(spanned.PutSpan(span.data(), span.size()), expectedStored) << c.before;
    EXPECT_EQ(spanned.count(), bytewise.count());
    EXPECT_EQ(spanned.writePos(), bytewise.writePos());
    while (!bytewise.empty()) ASSERT_EQ(spanned.Take(), bytewise.Take());
  }
}

}  // namespace
}  // namespace qg
