/*
 * Turns a hang-up or end signal into a flag and a pipe byte that ordinary code takes later.
 * Install creates the pipe before it sets the handlers, and TakeNote resets both marks. The pipe
 * outlives each DoorSignals; the destructor restores only the dispositions.
 */
#include "host/door_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace qg {

volatile std::sig_atomic_t hangUpNoted = 0;

namespace {

// The wake pipe: created once, never closed, only read and written afterwards.
int wakeRead = -1;
int wakeWrite = -1;

extern "C" void NoteHangUp(int) {
  // The interrupted code may be about to read errno, which write can change.
  const int savedErrno = errno;
  hangUpNoted = 1;
  if (wakeWrite >= 0) {
    // A full pipe makes the write fail harmlessly, as it is readable already.
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite, &byte, 1);
  }
  errno = savedErrno;
}

void CreateWakePipe() {
  if (wakeRead >= 0) return;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wakeRead = fds[0];
  wakeWrite = fds[1];
}

void DrainWakePipe() {
  if (wakeRead < 0) return;
  char buf[64];
  while (::read(wakeRead, buf, sizeof buf) > 0) {
  }
}

}  // namespace

DoorSignals::~DoorSignals() {
  if (!installed_) return;
  for (std::size_t i = 0; i < std::size(kHandled); ++i) {
    ::sigaction(kHandled[i], &previous_[i], nullptr);
  }
}

void DoorSignals::Install() {
  CreateWakePipe();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction note {};
  note.sa_handler = NoteHangUp;
  sigemptyset(&note.sa_mask);
  // No SA_RESTART: a wait in progress returns early and looks at the note.
  note.sa_flags = 0;
  // A repeated Install must not save the door's own handlers into previous_.
  for (std::size_t i = 0; i < std::size(kHandled); ++i) {
    const bool ends = kHandled[i] == SIGHUP || kHandled[i] == SIGTERM;
    ::sigaction(kHandled[i], ends ? &note : &ignore, installed_ ? nullptr : &previous_[i]);
  }
  installed_ = true;
}

bool DoorSignals::TakeNote() {
  // The flag is cleared first: a signal landing before the drain sets it again, whereas the other
  // order would erase that note.
  hangUpNoted = 0;
  DrainWakePipe();
  received_ = true;
  return true;
}

int DoorSignals::WakeFd() {
  return wakeRead;
}

}  // namespace qg
