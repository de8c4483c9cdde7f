#include "util/dates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qg {
namespace {

TEST(DateTexts, FormsOfTheClocksDate) {
  struct Case {
    DateTime at;
    std::string day, month, year, date, time, yymmdd;
  };
  const std::vector<Case> cases = {
      {{1992, 3, 7, 9, 5, 3, 45}, "07", "03", "92", "03-07-92", "09:05", "920307"},
      {{1999, 12, 31, 23, 59, 59, 99}, "31", "12", "99", "12-31-99", "23:59", "991231"},
      {{2000, 1, 1, 0, 0, 0, 0}, "01", "01", "00", "01-01-00", "00:00", "000101"},
      {{2005, 10, 20, 14, 30, 0, 0}, "20", "10", "05", "10-20-05", "14:30", "051020"},
  };
  for (const auto& c : cases) {
    ManualClock clock(c.at);
    EXPECT_EQ(DayText(clock), c.day);
    EXPECT_EQ(MonthText(clock), c.month);
    EXPECT_EQ(YearText(clock), c.year);
    EXPECT_EQ(DateText(clock), c.date);
    EXPECT_EQ(TimeText(clock), c.time);
    EXPECT_EQ(TodayYYMMDD(clock), c.yymmdd);
  }
}

TEST(CompareYYMMDD, DatesAreOrderedAcrossTheCentury) {
  struct Case {
    std::string a, b;
    int order;  // -1: a before b; 0: the same day; 1: a after b
  };
  const std::vector<Case> cases = {
      {"000119", "991220", 1},  // January 2000 after December 1999
      {"991220", "000119", -1},
      {"950601", "260115", -1},  // a 1990s date has passed in 2026
      {"791231", "800101", 1},   // 79 is 2079, 80 is 1980
      {"920101", "921231", -1},  // within one century, as the texts order them
      {"051020", "051020", 0},
      {"000000", "991220", 1},   // the no-expiry mark is a date like any other here
      {"      ", "991220", -1},  // not a date: compared as texts
      {"99122", "991220", -1},
  };
  for (const Case& c : cases) {
    const int got = CompareYYMMDD(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " against " << c.b;
  }
}

TEST(TimeSinceMidnight, CountsFromTheClocksTimeOfDay) {
  struct Case {
    DateTime at;
    std::int32_t seconds, milliseconds;
    std::int16_t minutes;
  };
  const std::vector<Case> cases = {
      {{1992, 1, 1, 0, 0, 0, 0}, 0, 0, 0},
      {{1992, 1, 1, 9, 5, 3, 45}, 32703, 32703450, 545},
      {{1992, 1, 1, 23, 59, 59, 99}, 86399, 86399990, 1439},
  };
  for (const auto& c : cases) {
    ManualClock clock(c.at);
    EXPECT_EQ(SecondsSinceMidnight(clock), c.seconds);
    EXPECT_EQ(MillisecondsSinceMidnight(clock), c.milliseconds);
    EXPECT_EQ(MinutesSinceMidnight(clock), c.minutes);
  }
}

// What one time-slice release costs on a test clock, measured on a clock of its own.
std::int64_t OneRelease() {
  ManualClock probe;
  ReleaseTimeSlice(probe);
  return probe.sleptMs();
}

TEST(ReleaseTimeSlice, BlocksOnTheClock) {
  EXPECT_GT(OneRelease(), 0);
}

TEST(Delay, ShortWaitsEndAfterOneRelease) {
  const std::vector<std::int32_t> cases = {
      0,
      -5,
      // end = start + ms wraps below start as a 32-bit number: the wait is over at once.
      2147483647,
  };
  for (std::int32_t ms : cases) {
    ManualClock clock({1992, 6, 1, 12, 0, 0, 0});
    Delay(clock, ms);
    EXPECT_EQ(clock.sleptMs(), OneRelease()) << ms;
  }
}

TEST(Delay, EndsWithTheFirstReadingPastTheEnd) {
  const std::vector<std::int32_t> cases = {1, 10, 995, 1000, 60000};
  for (std::int32_t ms : cases) {
    ManualClock clock({1992, 6, 1, 12, 0, 0, 0});
    const std::int32_t start = MillisecondsSinceMidnight(clock);
    Delay(clock, ms);
    const std::int32_t now = MillisecondsSinceMidnight(clock);
    // Readings move in hundredths, so the wait ends within one of them after the end.
    EXPECT_GT(now, start + ms) << ms;
    EXPECT_LE(now, start + ms + 10) << ms;
  }
}

TEST(Delay, AWaitAcrossMidnightEndsAtMidnight) {
  ManualClock clock({1992, 6, 1, 23, 59, 59, 50});
  Delay(clock, 2000);
  DateTime t = clock.Now();
  EXPECT_EQ(t.day, 2);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
  // Half a second was left before midnight; the full wait would have run on to 00:00:01.50.
  EXPECT_LT(clock.sleptMs(), 1000);
}

TEST(Delay, AWaitEndingJustBeforeMidnightDoesNotRunOver) {
  ManualClock clock({1992, 6, 1, 23, 59, 59, 0});
  Delay(clock, 500);
  DateTime t = clock.Now();
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.second, 59);
  EXPECT_GT(t.hundredths, 50);
  EXPECT_LE(t.hundredths, 51);
}

}  // namespace
}  // namespace qg
