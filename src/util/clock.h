#pragma once
// The one source of the date, the time of day and monotonic time. Production code uses
// SystemClock; tests use ManualClock, whose waits advance time instead of sleeping.

#include <cstdint>

namespace qg {

struct DateTime {
  int year = 1900;  // full year, e.g. 1992
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The local wall-clock date and time.
  virtual DateTime Now() const = 0;
  // hour * 60 + minute of Now(): all the page and time-limit checks of every line shown need of
  // the reading, so a clock that can give it for less than a whole Now() does.
  // (Made out of line, so that a call through a Clock& is not laid out for it.)
  virtual int MinuteOfDay() const;
  // Milliseconds on a clock that never goes back.
  virtual std::int64_t MonotonicMs() const = 0;
  // The same clock as the system last noted it: a few milliseconds behind at most, and several
  // times cheaper to read. For throttles looked at on every line shown.
  virtual std::int64_t CoarseMonotonicMs() const { return MonotonicMs(); }
  // Blocks for ms milliseconds (a test clock advances instead).
  virtual void Sleep(std::int64_t ms) = 0;
};

class SystemClock final : public Clock {
 public:
  DateTime Now() const override;
  int MinuteOfDay() const override;
  std::int64_t MonotonicMs() const override;
  std::int64_t CoarseMonotonicMs() const override;
  void Sleep(std::int64_t ms) override;
};

// The process's real clock.
Clock& RealClock();

// hour * 60 + minute in local time of a second of the system's clock (seconds since the epoch),
// as SystemClock reads it: converted once per second, whichever way the clock moved.
int LocalMinuteOfDay(std::int64_t second);

// A clock that stands still until told to move; Sleep moves it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(DateTime start = {1992, 1, 1, 12, 0, 0, 0}) : now_(start) {}
  DateTime Now() const override { return now_; }
  std::int64_t MonotonicMs() const override { return mono_; }
  void Sleep(std::int64_t ms) override {
    slept_ += ms > 0 ? ms : 0;
    Advance(ms);
  }

  void Set(DateTime t) { now_ = t; }
  // Moves both clocks on; the wall clock carries into minutes, hours and days.
  void Advance(std::int64_t ms);
  std::int64_t sleptMs() const { return slept_; }

 private:
  DateTime now_;
  std::int64_t mono_ = 0;
  std::int64_t slept_ = 0;
};

}  // namespace qg
