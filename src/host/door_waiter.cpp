#include "host/door_waiter.h"

#include <poll.h>

#include "host/door_signals.h"
#include "terminal/console.h"
#include "terminal/serial_line.h"

namespace qg {

namespace {

constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;

int Watched(int fd, int& dead) {
  if (fd != dead) dead = -1;
  return fd >= 0 && fd != dead ? fd : -1;
}

void NoteGone(const pollfd& p, int& dead) {
  if (p.fd >= 0 && (p.revents & kGone)) dead = p.fd;
}

}  // namespace

void DoorWaiter::WaitForInput(int timeoutMs) {
  line_.FlushOutput();
  console_.Flush();
  // A signal already noted waits to be taken by the next check; the pipe would only keep
  // waking the wait until then.
  const int wake = DoorSignals::Pending() ? -1 : DoorSignals::WakeFd();
  pollfd fds[3] = {{Watched(line_.Fd(), deadLine_), POLLIN, 0},
                   {Watched(console_.KeyboardFd(), deadKeyboard_), POLLIN, 0},
                   {wake, POLLIN, 0}};
  // Entries with a negative descriptor are left out; with none the wait is a plain sleep.
  if (poll(fds, 3, timeoutMs < 0 ? 0 : timeoutMs) <= 0) return;
  NoteGone(fds[0], deadLine_);
  NoteGone(fds[1], deadKeyboard_);
}

bool DoorWaiter::LocalKeyPressed() {
  return console_.KeyPressed();
}

std::uint8_t DoorWaiter::ReadLocalKey() {
  if (!console_.KeyPressed()) line_.FlushOutput();
  return console_.ReadKey();
}

}  // namespace qg
