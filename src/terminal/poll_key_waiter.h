#pragma once
// The key waiter of a real door. A waiting door uses no processor time.

#include <cstdint>
#include <functional>

#include "terminal/key_waiter.h"

namespace qg {

class Console;
class SerialLine;

// The real form: the console's keyboard, and poll(2) on the line's and the keyboard's
// descriptors, and on a wake descriptor when one is given (the door's signals write to one, so
// that a hang-up signal ends the wait at once; -1 from it means none now). A descriptor that
// reports a hang-up or an error is left out from then on, so a closed terminal cannot turn the
// wait into a spin.
class PollKeyWaiter final : public KeyWaiter {
 public:
  PollKeyWaiter(SerialLine& line, Console& console, std::function<int()> wakeFd = {})
      : line_(line), console_(console), wakeFd_(std::move(wakeFd)) {}
  void WaitForInput(int timeoutMs) override;
  bool LocalKeyPressed() override;
  std::uint8_t ReadLocalKey() override;

 private:
  SerialLine& line_;
  Console& console_;
  std::function<int()> wakeFd_;
  int deadLine_ = -1;
  int deadKeyboard_ = -1;
};

}  // namespace qg
