// The caller's line as the door's signals leave it.

#include "host/signalled_line_device.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <csignal>
#include <memory>

#include "support/fake_line_device.h"

namespace qg {
namespace {

using testing::FakeLineDevice;
using testing::FakeLineState;

// Installs the signals before the device exists. The fake line's state is shared, so a test can
// still see its output and wait count after the device has taken ownership of the fake.
struct SignalledLine {
  SignalledLine() {
    signals.Install();
    state->input = "AB";
    device =
        std::make_unique<SignalledLineDevice>(std::make_unique<FakeLineDevice>(state), signals);
  }
  // A signal a test raised and left is not seen by the next.
  ~SignalledLine() { signals.Take(); }
  // Declared before device, which refers to it, and so destroyed after it.
  DoorSignals signals;
  std::shared_ptr<FakeLineState> state = std::make_shared<FakeLineState>();
  std::unique_ptr<SignalledLineDevice> device;
};

TEST(SignalledLine, PassesEverythingOnUntilASignalThenActsAsAHungUpLine) {
  SignalledLine l;
  std::uint8_t buf[4];
  // Takes one byte of "AB" and leaves the B waiting, so the read after the signal shows that
  // pending input is held back.
  Transfer t = l.device->Read(buf, 1);
  EXPECT_EQ(t.bytes, 1u);
  EXPECT_FALSE(t.hangUp);
  t = l.device->Write(reinterpret_cast<const std::uint8_t*>("x"), 1);
  EXPECT_EQ(t.bytes, 1u);
  EXPECT_EQ(l.device->ModemLines().value_or(0) & TIOCM_CD, TIOCM_CD);

  // raise returns only after the handler has run, so the next call already sees the signal.
  ASSERT_EQ(::raise(SIGTERM), 0);
  t = l.device->Read(buf, 1);
  EXPECT_EQ(t.bytes, 0u) << "what the caller sent is no longer read";
  EXPECT_TRUE(t.hangUp);
  t = l.device->Write(reinterpret_cast<const std::uint8_t*>("y"), 1);
  EXPECT_TRUE(t.hangUp);
  EXPECT_EQ(l.state->output, "x");
  // The fallback -1 has every bit set, so a missing modem state would fail this check instead of
  // passing as no carrier.
  EXPECT_EQ(l.device->ModemLines().value_or(-1) & TIOCM_CD, 0) << "no carrier";
  EXPECT_EQ(l.device->ModemLines().value_or(0) & TIOCM_CTS, TIOCM_CTS);
  EXPECT_TRUE(l.device->Wait(false, -1)) << "a wait returns at once";
  l.signals.Take();
  EXPECT_TRUE(l.device->Read(buf, 1).hangUp) << "still gone once the signal was taken";
}

TEST(SignalledLine, AWaitWithoutEndEndsWhenTheSignalComes) {
  SignalledLine l;
  // Raises the signal during the third wait, which itself reports not ready. The loop must then
  // notice the signal before it starts a fourth.
  l.state->onWait = [](FakeLineState&, int n) {
    if (n == 3) ::raise(SIGHUP);
    return false;  // the line never becomes ready
  };
  EXPECT_TRUE(l.device->Wait(true, -1));
  EXPECT_EQ(l.state->waits, 3);
}

// The waits on the line must add up to the requested time and not round it up to full slices.
TEST(SignalledLine, AWaitWithATimeOutStillTimesOut) {
  SignalledLine l;
  EXPECT_FALSE(l.device->Wait(false, 600));
  // In slices of a quarter second: 250, 250 and 100.
  EXPECT_EQ(l.state->waits, 3);
}

}  // namespace
}  // namespace qg
