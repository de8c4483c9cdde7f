// The 3000-byte ring: positions 1..3000 that wrap, a count, nothing stored when full.

#include "terminal/byte_ring.h"

#include <gtest/gtest.h>

#include <cstring>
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

namespace qg {
namespace {

// Writing in place: the piece Room gives never reaches a held byte, and Commit holds what was
// written as Put would have stored it, across the end of the ring too.
TEST(ByteRing, RoomAndCommitStoreAsPutDoesWithoutTouchingHeldBytes) {
  struct Case {
    std::size_t before;  // bytes put and taken first, to place the write position
    std::size_t held;    // bytes left in the ring before the piece
    std::size_t asked;   // room asked for
    bool given;
    std::size_t written;  // bytes committed, when given
  };
  for (Case c : {Case{0, 0, 10, true, 10}, Case{2995, 0, 10, true, 10},
                 Case{2990, 5, 8197, true, 2995}, Case{2990, 5, 8198, false, 0},
                 Case{1500, 1600, 1400, true, 1400}, Case{1500, 1600, 1401, false, 0},
                 Case{2000, 1000, 2000, true, 7}, Case{2000, 1000, 2001, false, 0},
                 Case{0, 3000, 1, false, 0}, Case{2999, 1, 200, true, 200}}) {
    ByteRing bytewise, inPlace;
    bytewise.Reset();
    inPlace.Reset();
    for (std::size_t i = 0; i < c.before; ++i) {
      bytewise.Put(0);
      bytewise.Take();
      inPlace.Put(0);
      inPlace.Take();
    }
    for (std::size_t i = 0; i < c.held; ++i) {
      bytewise.Put(static_cast<std::uint8_t>(i));
      inPlace.Put(static_cast<std::uint8_t>(i));
    }
    ASSERT_EQ(inPlace.count(), c.held);
    std::uint8_t* at = inPlace.Room(c.asked);
    ASSERT_EQ(at != nullptr, c.given) << c.before << "+" << c.held;
    if (at != nullptr) {
      // The whole piece is scribbled on before the bytes that count are written.
      std::memset(at, 0xEE, c.asked);
      for (std::size_t i = 0; i < c.written; ++i) {
        at[i] = static_cast<std::uint8_t>(100 + i);
        bytewise.Put(static_cast<std::uint8_t>(100 + i));
      }
      inPlace.Commit(c.written);
    }
    EXPECT_EQ(inPlace.count(), bytewise.count()) << c.before << "+" << c.held;
    EXPECT_EQ(inPlace.writePos(), bytewise.writePos()) << c.before << "+" << c.held;
    while (!bytewise.empty()) ASSERT_EQ(inPlace.Take(), bytewise.Take()) << c.before;
  }
}

}  // namespace
}  // namespace qg
