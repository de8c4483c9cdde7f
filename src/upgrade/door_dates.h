#pragma once
// The door's date arithmetic. Dates are kept in two forms: the YYMMDD text of the caller's
// record (two digits of the year) and the day number of USERS.SYS, a count of days in which
// 1 January 1900 is day 1 (1 January 1992 is day 33603).

#include <cstdint>
#include <string>
#include <string_view>

namespace qg {

// A date as the arithmetic holds it; the year is either two-digit (the text form) or counted
// from 1900 (the day-number form), as each operation says.
struct DoorDate {
  int year = 0;
  int month = 1;
  int day = 1;
  friend bool operator==(const DoorDate&, const DoorDate&) = default;
};

// Divisible by 4: two-digit and four-digit years alike.
bool IsLeapYear(int year);

// Days in month (1 to 12) of year.
int MonthLength(int month, int year);

// Carries a day beyond the end of its month into the months (and years) after it, and a day
// below 1 back into the months before it, so that the result is a real date. February's length
// is that of the year the carry has reached. A month outside 1 to 12 counts as the nearer end.
void NormaliseDate(int& year, int& month, int& day);

// The day number of a date given with its full year (1992, not 92).
std::int32_t DayNumber(int month, int day, int fullYear);

// The date of a day number, its year counted from 1900 (92 for 1992).
DoorDate DateOfDayNumber(std::int32_t dayNumber);

// The YYMMDD text of a date, each part with two digits (the year's last two).
std::string DateYYMMDD(const DoorDate& date);

// The YYMMDD text of a USERS.SYS day number; day 0, no date, is the record's "000000".
std::string DayNumberYYMMDD(std::int32_t dayNumber);

// A YYMMDD text read back: the digits of each pair.
DoorDate DateOfYYMMDD(std::string_view yymmdd);

// A YYMMDD date shown as MM-DD-YY (with another separator when given).
std::string ExpiryShown(std::string_view yymmdd, char separator = '-');

}  // namespace qg
