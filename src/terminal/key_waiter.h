#pragma once
// Where the key input meets the node: the local keyboard, and the one blocking wait until a
// byte may have arrived on the caller's line or the local keyboard, or a time runs out. The
// real form is PollKeyWaiter (terminal/poll_key_waiter.h).

#include <cstdint>

namespace qg {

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

}  // namespace qg
