#include "util/dates.h"

#include <algorithm>

#include "util/numbers.h"

namespace qg {
namespace {

constexpr std::int64_t kMsPerDay = 24LL * 60 * 60 * 1000;
// The time of day moves in hundredths of a second.
constexpr std::int32_t kTimeStepMs = 10;

// Adds as 32-bit signed numbers do on the door's machine: wrapping, not overflowing.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The two-digit years of the records that belong to the 1900s.
constexpr int kFirstYearOf1900s = 80;

bool SixDigits(std::string_view text) {
  if (text.size() != 6) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// YYYYMMDD as a number, the year taken into its century.
std::int32_t DateKey(std::string_view yymmdd) {
  const int yy = (yymmdd[0] - '0') * 10 + (yymmdd[1] - '0');
  const int year = (yy >= kFirstYearOf1900s ? 1900 : 2000) + yy;
  const int mmdd = (yymmdd[2] - '0') * 1000 + (yymmdd[3] - '0') * 100 + (yymmdd[4] - '0') * 10 +
                   (yymmdd[5] - '0');
  return year * 10000 + mmdd;
}

// The first reading of the time of day that lies beyond end.
std::int64_t FirstReadingAfter(std::int32_t end) {
  std::int64_t e = end;
  return e - (e % kTimeStepMs + kTimeStepMs) % kTimeStepMs + kTimeStepMs;
}

}  // namespace

std::string DayText(const Clock& c) {
  return TwoDigits(c.Now().day);
}
std::string MonthText(const Clock& c) {
  return TwoDigits(c.Now().month);
}
std::string YearText(const Clock& c) {
  return TwoDigits(c.Now().year - 1900);
}

std::string DateText(const Clock& c) {
  return MonthText(c) + "-" + DayText(c) + "-" + YearText(c);
}

std::string TimeText(const Clock& c) {
  DateTime t = c.Now();
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute);
}

std::string TodayYYMMDD(const Clock& c) {
  return YearText(c) + MonthText(c) + DayText(c);
}

int CompareYYMMDD(std::string_view a, std::string_view b) {
  if (!SixDigits(a) || !SixDigits(b)) return a.compare(b);
  const std::int32_t ka = DateKey(a);
  const std::int32_t kb = DateKey(b);
  return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

std::int32_t SecondsSinceMidnight(const Clock& c) {
  DateTime t = c.Now();
  return t.hour * 3600 + t.minute * 60 + t.second;
}

std::int32_t MillisecondsSinceMidnight(const Clock& c) {
  DateTime t = c.Now();
  return t.hour * 3600000 + t.minute * 60000 + t.second * 1000 + t.hundredths * 10;
}

// No multitasker needs detecting here: the operating system schedules the door, and the yield
// is a one-millisecond sleep on the clock, which blocks rather than spins.
void ReleaseTimeSlice(Clock& c) {
  c.Sleep(1);
}

void Delay(Clock& c, std::int32_t ms) {
  const std::int32_t start = MillisecondsSinceMidnight(c);
  const std::int32_t end = WrappingAdd(start, ms);
  ReleaseTimeSlice(c);
  // A reading that has not moved on would keep a zero wait going until the next hundredth.
  if (ms == 0) return;
  for (;;) {
    const std::int32_t now = MillisecondsSinceMidnight(c);
    if (now > end || now < start) return;
    // Sleep to the end of the wait, but never past midnight, where the wait ends.
    std::int64_t untilEnd = FirstReadingAfter(end) - now;
    std::int64_t untilMidnight = kMsPerDay - now;
    c.Sleep(std::max<std::int64_t>(1, std::min(untilEnd, untilMidnight)));
    ReleaseTimeSlice(c);
  }
}

}  // namespace qg
