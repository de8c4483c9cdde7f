// The door's date arithmetic: day numbers both ways, carrying days over month and year ends,
// and the YYMMDD forms.

#include "upgrade/door_dates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qg {
namespace {

// The year field is used in two ways: the DayNumber cases fill it with the full year, the
// DateOfDayNumber cases with the year less 1900, so 2000 stands there as 100.
struct Dated {
  int year;  // full year
  int month;
  int day;
  std::int32_t number;
};

// 1 March 1900 as day 60 (31 + 28 + 1) pins 1900 as a year without 29 February, although
// IsLeapYear accepts it. 1 January 1992 checks as 92 * 365 + 22 leap days + 1 = 33603.
TEST(DayNumber, TheDaysOfTheTableAndTheCentury) {
  const std::vector<Dated> cases{
      {1900, 1, 1, 1},     {1992, 1, 1, 33603},  {1992, 3, 1, 33663},
      {1993, 1, 1, 33969}, {1992, 2, 29, 33662}, {1999, 12, 31, 36524},
      {2000, 1, 1, 36525}, {2000, 3, 1, 36585},  {1900, 3, 1, 60},
  };
  for (const Dated& c : cases) {
    EXPECT_EQ(DayNumber(c.month, c.day, c.year), c.number)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DateOfDayNumber, YearsCountFrom1900) {
  const std::vector<Dated> cases{
      {92, 1, 1, 33603},  {92, 3, 1, 33663},   {93, 1, 1, 33969},
      {92, 2, 29, 33662}, {91, 12, 31, 33602}, {100, 1, 1, 36525},
      {0, 1, 1, 1},       {0, 2, 28, 59},      {0, 3, 1, 60},
  };
  for (const Dated& c : cases) {
    EXPECT_EQ(DateOfDayNumber(c.number), (DoorDate{c.year, c.month, c.day})) << c.number;
  }
}

// The calendar counted day by day, with the real leap-year rule, as the day numbers are meant:
// every day from 1 January 1900 to the last day a 16-bit day number can hold.
TEST(DayNumber, AgreesBothWaysWithTheCalendarOverEveryDayOfTheField) {
  // The leap rule is written out here instead of calling IsLeapYear, so the walk stays independent
  // of the code under test and gives February 1900 its 28 days.
  auto daysIn = [](int year, int month) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : lengths[month - 1];
  };
  int year = 1900, month = 1, day = 1;
  int mismatches = 0;
  // The bound on mismatches ends the walk early, since one wrong month length would otherwise fail
  // on thousands of later days.
  for (std::int32_t n = 1; n <= 65535 && mismatches < 5; ++n) {
    if (DayNumber(month, day, year) != n) {
      ++mismatches;
      ADD_FAILURE() << "DayNumber of " << year << "-" << month << "-" << day << " is not " << n;
    }
    if (DateOfDayNumber(n) != (DoorDate{year - 1900, month, day})) {
      ++mismatches;
      ADD_FAILURE() << "DateOfDayNumber(" << n << ") is not " << year << "-" << month << "-" << day;
    }
    // The date steps on only after both checks, so it stays in line with n at the top of the loop.
    if (++day > daysIn(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  EXPECT_EQ(year, 2079);  // day 65535 is 5 June 2079; the count has moved one day on
  EXPECT_EQ(month, 6);
  EXPECT_EQ(day, 6);
}

TEST(IsLeapYear, DivisibleByFourWhateverTheDigits) {
  EXPECT_TRUE(IsLeapYear(92));
  EXPECT_TRUE(IsLeapYear(1992));
  EXPECT_FALSE(IsLeapYear(93));
  EXPECT_FALSE(IsLeapYear(1993));
  EXPECT_TRUE(IsLeapYear(0));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(25));
}

struct Normalised {
  DoorDate given;  // two-digit years
  DoorDate expected;
  const char* what;
};

// The backward cases need repeated steps: 1 March 1993 - 29 is day -28, plus February's 28 gives
// 0, still no real day, plus January's 31 gives 31 January.
TEST(NormaliseDate, CarriesOverMonthAndYearEndsBothWays) {
  const std::vector<Normalised> cases{
      {{92, 1, 15 + 30}, {92, 2, 14}, "15 Jan 1992 + 30"},
      {{92, 2, 20 + 20}, {92, 3, 11}, "20 Feb 1992 + 20 (29 days in February)"},
      {{93, 2, 20 + 20}, {93, 3, 12}, "20 Feb 1993 + 20"},
      {{92, 12, 15 + 30}, {93, 1, 14}, "15 Dec 1992 + 30"},
      {{91, 12, 20 + 365}, {92, 12, 19}, "20 Dec 1991 + 365, through a leap February"},
      {{99, 12, 31 + 1}, {100, 1, 1}, "31 Dec 1999 + 1"},
      {{92, 6, 15}, {92, 6, 15}, "a real date stays"},
      {{92, 12, 15 - 30}, {92, 11, 15}, "15 Dec 1992 - 30"},
      {{93, 1, 0}, {92, 12, 31}, "day 0 of January"},
      {{92, 3, 0}, {92, 2, 29}, "day 0 of March 1992"},
      {{93, 3, 1 - 29}, {93, 1, 31}, "1 Mar 1993 - 29"},
      {{92, 1, 1 - 366}, {90, 12, 31}, "1 Jan 1992 - 366"},
  };
  for (const Normalised& c : cases) {
    // NormaliseDate changes its arguments in place, so it works on a copy of the constant case.
    DoorDate d = c.given;
    NormaliseDate(d.year, d.month, d.day);
    EXPECT_EQ(d, c.expected) << c.what;
  }
}

// Years from 100 on lose their century in the text: 125 is written as "25", and reading a text
// back yields only the two digits.
TEST(DateTexts, YymmddBothWaysAndShownAsMmDdYy) {
  EXPECT_EQ(DateYYMMDD({93, 1, 14}), "930114");
  EXPECT_EQ(DateYYMMDD({100, 1, 1}), "000101");
  EXPECT_EQ(DateYYMMDD({125, 7, 4}), "250704");
  EXPECT_EQ(DateOfYYMMDD("921215"), (DoorDate{92, 12, 15}));
  EXPECT_EQ(ExpiryShown("921215"), "12-15-92");
  EXPECT_EQ(ExpiryShown("000101", '/'), "01/01/00");
}

}  // namespace
}  // namespace qg
