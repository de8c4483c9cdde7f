#pragma once
// The local keyboard: the door's own terminal, read without waiting, its key sequences decoded
// into PC codes held in a small queue. Headless (no terminal) it never has a key.

#include <cstdint>

#include "terminal/key_decoder.h"

namespace qg {

class LocalKeyboard {
 public:
  // How long the rest of a key's sequence may take after an ESC before the ESC counts alone.
  static constexpr int kEscapeWaitMs = 40;

  LocalKeyboard() = default;  // headless
  explicit LocalKeyboard(int fd) : fd_(fd) {}

  // Reads what the terminal has sent; true when a code is waiting.
  bool KeyPressed();
  // A code already read waits; the terminal is not looked at.
  bool HasCode() const { return decoder_.HasCode(); }
  // The next code (0 introduces an extended key whose scan code follows). Blocks in poll(2)
  // until a key comes; headless or after the terminal hung up it returns 255 (nothing).
  std::uint8_t ReadKey();
  // The descriptor to poll for keys; -1 when headless or after the terminal hung up.
  int Fd() const { return fd_; }
  // Drops a half-read sequence (after the terminal was handed to another program).
  void Reset() { decoder_.Reset(); }

 private:
  // Reads what is there without blocking; false when the terminal is gone.
  bool ReadAvailable();
  // Waits up to ms for more bytes.
  bool WaitReadable(int ms);
  void CompletePending();

  int fd_ = -1;
  KeyDecoder decoder_;
};

}  // namespace qg
