#pragma once
// Date and time texts and the millisecond wait, all read from one Clock.

#include <cstdint>
#include <string>
#include <string_view>

#include "util/clock.h"

namespace qg {

std::string DayText(const Clock& c);    // DD
std::string MonthText(const Clock& c);  // MM
std::string YearText(const Clock& c);   // YY: TwoDigits(year - 1900)
std::string DateText(const Clock& c);   // MM-DD-YY
std::string TimeText(const Clock& c);   // HH:MM
// Today as YYMMDD, the form of the records' dates.
std::string TodayYYMMDD(const Clock& c);

// Orders two YYMMDD dates as dates, not as texts: a two-digit year from 80 to 99 is in the
// 1900s and one from 00 to 79 in the 2000s, so 000119 comes after 991220. Texts that are not
// both six digits are compared as texts. Less than 0, 0 or more than 0, as a comes before, on
// or after b.
int CompareYYMMDD(std::string_view a, std::string_view b);

std::int32_t SecondsSinceMidnight(const Clock& c);
std::int32_t MillisecondsSinceMidnight(const Clock& c);
inline std::int16_t MinutesSinceMidnight(const Clock& c) {
  return static_cast<std::int16_t>(c.MinuteOfDay());
}

// Gives the processor away for a moment. There is no multitasker to detect on this platform:
// the yield is a short blocking sleep of the clock.
void ReleaseTimeSlice(Clock& c);

// Waits ms milliseconds, blocking; a wait that spans midnight ends at midnight. A Delay of 0
// returns after one time-slice release.
void Delay(Clock& c, std::int32_t ms);

}  // namespace qg
