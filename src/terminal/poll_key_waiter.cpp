#include "terminal/poll_key_waiter.h"

#include <poll.h>

#include "terminal/console.h"
#include "terminal/serial_line.h"

namespace qg {
namespace {

constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;

// The descriptor to watch: -1 when there is none or it went dead. A new descriptor clears
// the memory of the dead one.
int Watched(int fd, int& dead) {
  if (fd != dead) dead = -1;
  return fd >= 0 && fd != dead ? fd : -1;
}

void NoteGone(const pollfd& p, int& dead) {
  if (p.fd >= 0 && (p.revents & kGone)) dead = p.fd;
}

}  // namespace

void PollKeyWaiter::WaitForInput(int timeoutMs) {
  line_.FlushOutput();
  console_.Flush();
  pollfd fds[3] = {{Watched(line_.Fd(), deadLine_), POLLIN, 0},
                   {Watched(console_.KeyboardFd(), deadKeyboard_), POLLIN, 0},
                   {wakeFd_ ? wakeFd_() : -1, POLLIN, 0}};
  // poll leaves out entries with a negative descriptor; with none it is a plain sleep.
  if (poll(fds, 3, timeoutMs < 0 ? 0 : timeoutMs) <= 0) return;
  NoteGone(fds[0], deadLine_);
  NoteGone(fds[1], deadKeyboard_);
}

bool PollKeyWaiter::LocalKeyPressed() {
  return console_.KeyPressed();
}

std::uint8_t PollKeyWaiter::ReadLocalKey() {
  if (!console_.KeyPressed()) line_.FlushOutput();
  return console_.ReadKey();
}

}  // namespace qg
