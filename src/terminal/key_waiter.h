#pragma once
// Where the key input meets the node: the local keyboard, and the one blocking wait until a
// byte may have arrived on the caller's line or the local keyboard, or a time runs out. A
// waiting door uses no processor time.

#include <cstdint>
#include <functional>

namespace qg {

class Console;
class SerialLine;

class KeyWaiter {
 public:
  virtual ~KeyWaiter() = default;
  // Returns when input may be waiting, or after at most timeoutMs milliseconds.
  virtual void WaitForInput(int timeoutMs) = 0;
  // A key typed at the node waits to be read.
  virtual bool LocalKeyPressed() = 0;
  // The next local key code (0 introduces an extended key whose second code follows).
  virtual std::uint8_t ReadLocalKey() = 0;
};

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
