// The real key wait: poll(2) on the caller's line and the local keyboard.

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "terminal/console.h"
#include "terminal/line_device.h"
#include "terminal/poll_key_waiter.h"
#include "terminal/serial_line.h"
#include "util/clock.h"

namespace qg {
namespace {

struct SocketLine {
  SocketLine() {
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) throw std::runtime_error("socketpair");
    LineSettings s;
    s.comPort = 1;
    line = std::make_unique<SerialLine>(s, MakeFdLineDevice(fds[0], fds[0], true));
    line->OpenPort();
    console.InitConsole(ConsoleOptions{});
  }
  ~SocketLine() {
    if (fds[1] >= 0) close(fds[1]);
  }
  std::int64_t MsOfWait(PollKeyWaiter& w, int timeoutMs) {
    const std::int64_t t0 = RealClock().MonotonicMs();
    w.WaitForInput(timeoutMs);
    return RealClock().MonotonicMs() - t0;
  }

  int fds[2] = {-1, -1};
  std::unique_ptr<SerialLine> line;
  Console console{RealClock()};
};

TEST(PollKeyWaiter, ReturnsWhenTheCallerHasTyped) {
  SocketLine s;
  PollKeyWaiter w(*s.line, s.console);
  ASSERT_EQ(write(s.fds[1], "K", 1), 1);
  EXPECT_LT(s.MsOfWait(w, 20000), 10000);
  EXPECT_TRUE(s.line->CharReady());  // the wait itself takes nothing
  EXPECT_EQ(s.line->ReadChar(), 'K');
}

// A line that hung up stays readable for poll; after the first wait reports it, later waits
// must sleep their time instead of returning at once again and again.
TEST(PollKeyWaiter, AHungUpLineDoesNotTurnTheWaitIntoASpin) {
  SocketLine s;
  PollKeyWaiter w(*s.line, s.console);
  close(s.fds[1]);
  s.fds[1] = -1;
  s.MsOfWait(w, 20000);
  EXPECT_GE(s.MsOfWait(w, 200), 150);
}

}  // namespace
}  // namespace qg
