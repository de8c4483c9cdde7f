#include "terminal/local_keyboard.h"
#include "terminal/key_codes.h"

#include <poll.h>
#include <unistd.h>
#include <cerrno>

namespace qg {

namespace {}

bool LocalKeyboard::KeyPressed() {
  if (fd_ >= 0) {
    ReadAvailable();
    CompletePending();
  }
  return decoder_.HasCode();
}

std::uint8_t LocalKeyboard::ReadKey() {
  while (!KeyPressed()) {
    if (fd_ < 0) return kNothing;
    WaitReadable(-1);
  }
  return decoder_.TakeCode();
}

bool LocalKeyboard::ReadAvailable() {
  for (;;) {
    if (!WaitReadable(0)) return fd_ >= 0;
    unsigned char buf[256];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // The terminal hung up: no key will come from it again, and it is no longer polled.
      fd_ = -1;
      return false;
    }
    for (ssize_t i = 0; i < n; ++i) decoder_.Feed(buf[i]);
  }
}

bool LocalKeyboard::WaitReadable(int ms) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  int r;
  do {
    r = poll(&p, 1, ms);
  } while (r < 0 && errno == EINTR);
  return r > 0;
}

void LocalKeyboard::CompletePending() {
  // A terminal sends a key's sequence in one piece; when only its start has come, the rest
  // is waited for briefly before a lone ESC is taken as the Escape key.
  while (decoder_.Pending()) {
    if (!WaitReadable(kEscapeWaitMs)) {
      decoder_.Expire();
      return;
    }
    ReadAvailable();
  }
}

}  // namespace qg
