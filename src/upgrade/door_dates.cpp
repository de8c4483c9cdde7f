/*
 * Converts between calendar dates, YYMMDD text and a running day number in which 1 January 1900 is
 * day 1. Years are reckoned in hundredths of a day, 36525 for each, which keeps the quarter days
 * in whole numbers. DateOfDayNumber reverses DayNumber, but gives the year counted from 1900 where
 * DayNumber takes the full year.
 */
#include "upgrade/door_dates.h"

#include <array>

#include "host/user_record.h"
#include "util/numbers.h"

namespace qg {
namespace {

// Slot 0 repeats January's value, so a month from 1 to 12 serves directly as the index.
constexpr std::array<int, 13> kCommonDaysBefore{0,   0,   31,  59,  90,  120, 151,
                                                181, 212, 243, 273, 304, 334};
constexpr std::array<int, 13> kLeapDaysBefore{0,   0,   31,  60,  91,  121, 152,
                                              182, 213, 244, 274, 305, 335};
constexpr std::array<int, 13> kMonthLengths{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr std::int64_t kDaysPerCentury = 36525;
constexpr std::int64_t k1900 = 1900 * kDaysPerCentury;

int MonthIndex(int month) {
  return month < 1 ? 1 : (month > 12 ? 12 : month);
}

// The pair of characters at index from of a YYMMDD text (blanks where it is short).
std::string Pair(std::string_view text, std::size_t from) {
  // The test matters because substr throws when it starts beyond the end of the text.
  std::string pair = from < text.size() ? std::string(text.substr(from, 2)) : std::string();
  pair.resize(2, ' ');
  return pair;
}

}  // namespace

bool IsLeapYear(int year) {
  // There is no century exception, and 92 and 1992 give the same answer.
  return year % 4 == 0;
}

int MonthLength(int month, int year) {
  const int m = MonthIndex(month);
  if (m == 2) return IsLeapYear(year) ? 29 : 28;
  return kMonthLengths[m];
}

void NormaliseDate(int& year, int& month, int& day) {
  // A month out of range is clamped, not carried: month 14 becomes December of the same year.
  month = MonthIndex(month);
  while (day > MonthLength(month, year)) {
    day -= MonthLength(month, year);
    if (++month == 13) {
      month = 1;
      ++year;
    }
  }
  while (day < 1) {
    // The month steps back before its length is added: day 0 of March 1992 becomes 29 February.
    if (--month == 0) {
      month = 12;
      --year;
    }
    day += MonthLength(month, year);
  }
}

std::int32_t DayNumber(int month, int day, int fullYear) {
  std::int64_t t = std::int64_t{fullYear} * kDaysPerCentury;
  // A leap year's extra day counts only from March on. For January and February the lowered t
  // drops one day from the quotient: 29 February 1904 gives 1460 + 29 + 31 = 1520.
  if (t % 100 == 0 && month < 3) --t;
  // Integer division truncates towards zero, as the count was defined.
  return static_cast<std::int32_t>((t - k1900) / 100 + day + kCommonDaysBefore[MonthIndex(month)]);
}

DoorDate DateOfDayNumber(std::int32_t dayNumber) {
  DoorDate date;
  date.year = static_cast<int>(std::int64_t{dayNumber} * 100 / kDaysPerCentury);
  const std::int64_t t = std::int64_t{date.year} * kDaysPerCentury;
  std::int64_t r = dayNumber - t / 100;
  // 1900 itself was no leap year: its days count from 1 January as day 1.
  const bool leap = t % 100 == 0 && date.year != 0;
  // Gives back the day that DayNumber took off. For 1520 the year is 4 and r is 59, raised to 60;
  // the leap table then yields February, day 29.
  if (leap) ++r;
  const std::array<int, 13>& before = leap ? kLeapDaysBefore : kCommonDaysBefore;
  date.month = 1;
  for (int m = 12; m >= 1; --m) {
    if (before[m] < r) {
      date.month = m;
      break;
    }
  }
  date.day = static_cast<int>(r - before[date.month]);
  return date;
}

std::string DateYYMMDD(const DoorDate& date) {
  // The second remainder keeps the result from 0 to 99 for negative years too: -1 gives 99.
  const int year = ((date.year % 100) + 100) % 100;
  return TwoDigits(year) + TwoDigits(date.month) + TwoDigits(date.day);
}

std::string DayNumberYYMMDD(std::int32_t dayNumber) {
  return dayNumber > 0 ? DateYYMMDD(DateOfDayNumber(dayNumber))
                       : std::string(UserRecord::kNoExpiry);
}

DoorDate DateOfYYMMDD(std::string_view yymmdd) {
  DoorDate date;
  // Blanks hold no digits, so a part missing from a short text becomes 0; no range is checked
  // here.
  date.year = DigitsValue16(Pair(yymmdd, 0));
  date.month = DigitsValue16(Pair(yymmdd, 2));
  date.day = DigitsValue16(Pair(yymmdd, 4));
  return date;
}

std::string ExpiryShown(std::string_view yymmdd, char separator) {
  // With '-' as separator "930114" is shown as 01-14-93.
  return Pair(yymmdd, 2) + separator + Pair(yymmdd, 4) + separator + Pair(yymmdd, 0);
}

}  // namespace qg
