#include "util/clock.h"

#include <gtest/gtest.h>

namespace qg {
namespace {

TEST(ManualClock, AdvanceCarriesIntoTheNextDayAndYear) {
  ManualClock clock({1992, 12, 31, 23, 59, 59, 50});
  clock.Sleep(600);
  DateTime t = clock.Now();
  EXPECT_EQ(t.year, 1993);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.hundredths, 10);
  EXPECT_EQ(clock.MonotonicMs(), 600);
  EXPECT_EQ(clock.sleptMs(), 600);
}

TEST(SystemClock, MonotonicTimeDoesNotGoBack) {
  SystemClock clock;
  auto a = clock.MonotonicMs();
  clock.Sleep(5);
  EXPECT_GE(clock.MonotonicMs(), a + 5);
  EXPECT_GE(clock.Now().year, 2000);
}

// The coarse reading is the same clock, behind by no more than the system's tick.
TEST(SystemClock, TheCoarseReadingKeepsUpWithTheFineOne) {
  SystemClock clock;
  const auto coarse = clock.CoarseMonotonicMs();
  clock.Sleep(30);
  const auto later = clock.CoarseMonotonicMs();
  const auto fine = clock.MonotonicMs();
  EXPECT_GE(later, coarse + 20);
  EXPECT_LE(later, fine);
  EXPECT_GE(later, fine - 20);
}

}  // namespace
}  // namespace qg
