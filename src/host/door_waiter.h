#pragma once
// The door's one blocking wait: poll(2) on the caller's line, the local keyboard and the
// signals' wake pipe, so that a byte from the caller, a key at the node and a hang-up signal
// each end the wait at once. A waiting door uses no processor time.

#include <cstdint>

#include "terminal/key_waiter.h"

namespace qg {

class Console;
class SerialLine;

class DoorWaiter final : public KeyWaiter {
 public:
  DoorWaiter(SerialLine& line, Console& console) : line_(line), console_(console) {}

  void WaitForInput(int timeoutMs) override;
  bool LocalKeyPressed() override;
  std::uint8_t ReadLocalKey() override;

 private:
  SerialLine& line_;
  Console& console_;
  // A descriptor that reported a hang-up is left out until another takes its place, so a
  // closed terminal cannot turn the wait into a spin.
  int deadLine_ = -1;
  int deadKeyboard_ = -1;
};

}  // namespace qg
