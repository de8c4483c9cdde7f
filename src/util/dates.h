#pragma once
// Date and time texts and the millisecond wait, all read from one Clock.

#include <cstdint>
#include <string>

#include "util/clock.h"

namespace qg {

std::string DayText(const Clock& c);    // DD
std::string MonthText(const Clock& c);  // MM
std::string YearText(const Clock& c);   // YY: TwoDigits(year - 1900)
std::string DateText(const Clock& c);   // MM-DD-YY
std::string TimeText(const Clock& c);   // HH:MM
// Today as YYMMDD, the form of the records' dates.
std::string TodayYYMMDD(const Clock& c);

std::int32_t SecondsSinceMidnight(const Clock& c);
std::int32_t MillisecondsSinceMidnight(const Clock& c);
std::int16_t MinutesSinceMidnight(const Clock& c);

// Gives the processor away for a moment. There is no multitasker to detect on this platform:
// the yield is a short blocking sleep of the clock.
void ReleaseTimeSlice(Clock& c);

// Waits ms milliseconds, blocking; a wait that spans midnight ends at midnight. A Delay of 0
// returns after one time-slice release.
void Delay(Clock& c, std::int32_t ms);

}  // namespace qg
