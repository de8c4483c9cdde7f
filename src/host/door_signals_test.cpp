// The signals of the door's process.

#include "host/door_signals.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

namespace qg {
namespace {

bool WakeFdReadable() {
  pollfd p{DoorSignals::WakeFd(), POLLIN, 0};
  // The zero timeout only samples the pipe, so a missing byte fails the test instead of hanging
  // it.
  return ::poll(&p, 1, 0) == 1;
}

struct sigaction Disposition(int sig) {
  struct sigaction now {};
  ::sigaction(sig, nullptr, &now);
  return now;
}

TEST(DoorSignals, HangUpAndEndAreNotedAndTakenOnce) {
  // Flag and pipe outlast each pass, so the SIGTERM pass can expect no pending note only because
  // the SIGHUP pass took its own.
  for (int sig : {SIGHUP, SIGTERM}) {
    DoorSignals signals;
    signals.Install();
    EXPECT_FALSE(DoorSignals::Pending());
    // raise returns only after the handler has run, so the checks below need no waiting.
    ASSERT_EQ(::raise(sig), 0);
    EXPECT_TRUE(DoorSignals::Pending()) << sig;
    EXPECT_TRUE(signals.LineGone());
    EXPECT_TRUE(WakeFdReadable()) << "a poll on the pipe wakes";
    EXPECT_TRUE(signals.Take());
    EXPECT_FALSE(signals.Take());
    EXPECT_FALSE(DoorSignals::Pending());
    EXPECT_FALSE(WakeFdReadable()) << "the pipe is emptied";
    // Take clears the shared note, but received_ stays set in this object.
    EXPECT_TRUE(signals.received());
    EXPECT_TRUE(signals.LineGone());
  }
}

TEST(DoorSignals, CtrlCAndABrokenPipeAreIgnored) {
  DoorSignals signals;
  signals.Install();
  // Under the default action either signal would end the test process here.
  ASSERT_EQ(::raise(SIGINT), 0);
  ASSERT_EQ(::raise(SIGPIPE), 0);
  EXPECT_FALSE(DoorSignals::Pending());
  EXPECT_FALSE(signals.Take());
  EXPECT_EQ(Disposition(SIGINT).sa_handler, SIG_IGN);
  EXPECT_EQ(Disposition(SIGPIPE).sa_handler, SIG_IGN);
}

TEST(DoorSignals, TheDispositionsFoundArePutBack) {
  // Sets a known starting point, since the process may have inherited other dispositions.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig : {SIGINT, SIGPIPE, SIGHUP, SIGTERM}) ::sigaction(sig, &dfl, nullptr);
  {
    DoorSignals signals;
    signals.Install();
    signals.Install();  // a second install keeps what was found the first time
    EXPECT_NE(Disposition(SIGTERM).sa_handler, SIG_DFL);
  }
  for (int sig : {SIGINT, SIGPIPE, SIGHUP, SIGTERM}) {
    EXPECT_EQ(Disposition(sig).sa_handler, SIG_DFL) << sig;
  }
}

}  // namespace
}  // namespace qg
