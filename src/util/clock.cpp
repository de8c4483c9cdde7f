/*
 * Reads the system's clocks for SystemClock and moves ManualClock by calendar arithmetic.
 * Wall-clock readings go from RealTime through LocalTimeOf, which keeps the last converted second
 * for its thread; the monotonic readings and Sleep bypass that cache.
 */
#include "util/clock.h"

#include <cerrno>
#include <ctime>

namespace qg {

namespace {

// The door asks for the time of day on every line it shows; the conversion to local time is
// done once per second, and the minute of the day kept with it.
struct LocalSecond {
  time_t second = -1;
  tm local{};
  int minuteOfDay = 0;
};

// The reference is to the thread's one cached entry, so the next call with another second
// overwrites it; callers copy what they need at once.
const LocalSecond& LocalTimeOf(time_t second) {
  thread_local LocalSecond last;
  // Tested for inequality, not for later, so a clock set back is converted afresh.
  if (second != last.second) {
    localtime_r(&second, &last.local);
    last.second = second;
    last.minuteOfDay = last.local.tm_hour * 60 + last.local.tm_min;
  }
  return last;
}

timespec RealTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts;
}

}  // namespace

int Clock::MinuteOfDay() const {
  const DateTime t = Now();
  return t.hour * 60 + t.minute;
}

DateTime SystemClock::Now() const {
  const timespec ts = RealTime();
  // The hundredths below come from this same ts, so they belong to the second converted here.
  const tm& local = LocalTimeOf(ts.tv_sec).local;
  return DateTime{local.tm_year + 1900,
                  local.tm_mon + 1,
                  local.tm_mday,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec,
                  static_cast<int>(ts.tv_nsec / 10000000)};
}

int SystemClock::MinuteOfDay() const {
  return LocalTimeOf(RealTime().tv_sec).minuteOfDay;
}

int LocalMinuteOfDay(std::int64_t second) {
  return LocalTimeOf(static_cast<time_t>(second)).minuteOfDay;
}

std::int64_t SystemClock::MonotonicMs() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::int64_t SystemClock::CoarseMonotonicMs() const {
  timespec ts{};
  // Where the coarse clock cannot be read, the fine one stands in.
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) != 0) return MonotonicMs();
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SystemClock::Sleep(std::int64_t ms) {
  if (ms <= 0) ms = 0;
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
  // A signal cuts nanosleep short and leaves the unslept time in left, so the loop sleeps only the
  // rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

Clock& RealClock() {
  static SystemClock clock;
  return clock;
}

void ManualClock::Advance(std::int64_t ms) {
  if (ms < 0) ms = 0;
  mono_ += ms;
  // Hundredths are summed first and whole seconds carried out: 50 plus 600 ms gives 110, one
  // second and 10 hundredths.
  std::int64_t centis = now_.hundredths + ms / 10;
  tm t{};
  t.tm_year = now_.year - 1900;
  t.tm_mon = now_.month - 1;
  t.tm_mday = now_.day;
  t.tm_hour = now_.hour;
  t.tm_min = now_.minute;
  t.tm_sec = now_.second;
  // timegm and gmtime_r both work in UTC, so the carry into days and years is free of the time
  // zone and of summer time.
  time_t secs = timegm(&t) + static_cast<time_t>(centis / 100);
  tm out{};
  gmtime_r(&secs, &out);
  now_ = DateTime{out.tm_year + 1900,
                  out.tm_mon + 1,
                  out.tm_mday,
                  out.tm_hour,
                  out.tm_min,
                  out.tm_sec,
                  static_cast<int>(centis % 100)};
}

}  // namespace qg
