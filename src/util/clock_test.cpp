#include "util/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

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

// The time zone of the process for the length of a test.
class ZoneSet {
 public:
  explicit ZoneSet(const char* tz) {
    if (const char* was = std::getenv("TZ")) was_ = was;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ZoneSet() {
    if (was_) {
      setenv("TZ", was_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ZoneSet(const ZoneSet&) = delete;
  ZoneSet& operator=(const ZoneSet&) = delete;

 private:
  std::optional<std::string> was_;
};

struct Reading {
  std::int64_t second;  // since the epoch
  int minuteOfDay;      // local
};

// The minute is kept with the second it was worked out for: a clock that moves on, jumps back
// across a minute or midnight, or passes a change of summer time gives the minute of the
// second it reads, as a conversion of that second alone does.
TEST(SystemClock, TheMinuteOfTheDayIsThatOfTheSecondReadWhicheverWayTheClockMoves) {
  {
    ZoneSet zone("UTC0");
    const std::vector<Reading> readings = {
        {723290459, 10 * 60 + 0},   // 1992-12-02 10:00:59
        {723290460, 10 * 60 + 1},   // the next minute
        {723290459, 10 * 60 + 0},   // set back a second
        {725846399, 23 * 60 + 59},  // 1992-12-31 23:59:59
        {725846400, 0},             // midnight
        {725846399, 23 * 60 + 59},  // set back across midnight
        {723290460, 10 * 60 + 1},   // a month back
        {723290460, 10 * 60 + 1},   // the same second again
    };
    for (const Reading& r : readings) {
      EXPECT_EQ(LocalMinuteOfDay(r.second), r.minuteOfDay) << "UTC, second " << r.second;
    }
  }
  {
    ZoneSet zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::vector<Reading> readings = {
        {1774745999, 1 * 60 + 59},  // 2026-03-29 01:59:59 CET
        {1774746000, 3 * 60 + 0},   // a second later 03:00:00 CEST
        {1774745999, 1 * 60 + 59},  // and back
        {1792889999, 2 * 60 + 59},  // 2026-10-25 02:59:59 CEST
        {1792890000, 2 * 60 + 0},   // a second later 02:00:00 CET
        {1792889999, 2 * 60 + 59},  // and back
    };
    for (const Reading& r : readings) {
      EXPECT_EQ(LocalMinuteOfDay(r.second), r.minuteOfDay) << "CET, second " << r.second;
    }
  }
}

// The system clock's minute of the day is the one of its reading of the date and time.
TEST(SystemClock, TheMinuteOfTheDayIsTheMinuteOfNow) {
  SystemClock clock;
  const DateTime before = clock.Now();
  const int minute = clock.MinuteOfDay();
  const DateTime after = clock.Now();
  EXPECT_TRUE(minute == before.hour * 60 + before.minute ||
              minute == after.hour * 60 + after.minute)
      << minute;
}

}  // namespace
}  // namespace qg
