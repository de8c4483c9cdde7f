#pragma once
// The door's clock: before each sleep it sends what the caller's line holds staged and draws the
// local screen, so that a text shown before a pause ("Please Wait ...", the dots of the parting
// screen, a notice held for a few seconds) reaches the caller and the sysop before the pause, not
// after it.

#include <cstdint>
#include <functional>
#include <utility>

#include "util/clock.h"

namespace qg {

class FlushingClock final : public Clock {
 public:
  FlushingClock(Clock& inner, std::function<void()> beforeSleep)
      : inner_(inner), beforeSleep_(std::move(beforeSleep)) {}

  DateTime Now() const override { return inner_.Now(); }
  int MinuteOfDay() const override { return inner_.MinuteOfDay(); }
  std::int64_t MonotonicMs() const override { return inner_.MonotonicMs(); }
  std::int64_t CoarseMonotonicMs() const override { return inner_.CoarseMonotonicMs(); }
  void Sleep(std::int64_t ms) override {
    if (beforeSleep_) beforeSleep_();
    inner_.Sleep(ms);
  }

 private:
  Clock& inner_;
  std::function<void()> beforeSleep_;
};

}  // namespace qg
