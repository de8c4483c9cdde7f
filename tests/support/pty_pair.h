#pragma once
// A pseudo-terminal for tests: the door's side is `slave`; once reading has started, everything
// the door writes there is collected from `master` by a reader thread, so that the door never
// blocks on a full buffer. Neither end is inherited by a program the test starts: a hang-up is
// the last close of the master.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "support/byte_collector.h"

namespace qg::testing {

class PtyPair {
 public:
  explicit PtyPair(int rows = 25, int cols = 80) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ok_ = openpty(&master, &slave, nullptr, nullptr, &ws) == 0;
    if (ok_) {
      ::fcntl(master, F_SETFD, FD_CLOEXEC);
      ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    }
  }
  ~PtyPair() {
    HangUp();
    if (slave >= 0) close(slave);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return ok_; }
  std::string SlaveName() const { return ::ptsname(master); }

  int doorSide() const { return slave; }

  // Starts collecting what the door's side writes.
  void StartReading() { collector_.Start(master); }

  // The far end hangs up: reading stops and the master closes, which the door's side sees as
  // the carrier gone.
  void HangUp() {
    collector_.Stop();
    if (master >= 0) close(master);
    master = -1;
  }

  // Waits up to seconds (a generous bound, for a stuck door) until the bytes received from
  // offset `from` on contain text: the offset just past it, or npos when it never came.
  std::size_t WaitPast(std::string_view text, std::size_t from = 0, int seconds = 10) {
    return collector_.WaitPast(text, from, seconds);
  }
  // Whether text arrives within that wait.
  bool WaitFor(std::string_view text, std::size_t from = 0, int seconds = 10) {
    return WaitPast(text, from, seconds) != std::string::npos;
  }

  std::string Received() { return collector_.Received(); }

  // Types bytes at the door's terminal.
  void Type(std::string_view bytes) {
    [[maybe_unused]] ssize_t n = write(master, bytes.data(), bytes.size());
  }

  int master = -1;
  int slave = -1;

 private:
  bool ok_ = false;
  ByteCollector collector_;
};

inline bool SameTermios(const termios& a, const termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
      a.c_lflag != b.c_lflag || cfgetispeed(&a) != cfgetispeed(&b) ||
      cfgetospeed(&a) != cfgetospeed(&b))
    return false;
  for (int i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return true;
}

}  // namespace qg::testing
