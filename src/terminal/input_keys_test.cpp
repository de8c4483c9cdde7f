// GetKey: its four sources, the keys it keeps for itself, and its timing while it waits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/input_rig.h"

namespace qg {
namespace {

using inputrig::InputRig;
using Seconds = std::vector<std::int64_t>;

TEST(GetKey, TakesTypeAheadThenKeystrokeFileThenKeyboardThenCaller) {
  InputRig r;
  r.state.typeAhead = "A";
  r.sysop.keystrokeInUse = true;
  r.sysop.keystrokes = "B";
  r.waiter.LocalKeysAt(0, "C");
  r.Type("D");
  std::string keys;
  std::vector<bool> local;
  for (int i = 0; i < 4; ++i) {
    keys += static_cast<char>(r.input.GetKey());
    local.push_back(r.input.lastKeyLocal());
  }
  EXPECT_EQ(keys, "ABCD");
  EXPECT_EQ(local, (std::vector<bool>{true, true, true, false}));
  EXPECT_FALSE(r.sysop.keystrokeInUse);  // its end closed the keystroke file
}

TEST(GetKey, KeysUsedUpAtTheNodeGive255) {
  InputRig r;
  r.waiter.LocalKeysAt(0, std::string("\x00\x3b", 2));  // F1: an extended key
  r.waiter.LocalKeysAt(0, "\xe3");                      // a local 227 is not a lost caller
  EXPECT_EQ(r.input.GetKey(), 255);
  EXPECT_EQ(r.sysop.keys, std::vector<int>{0x3b});
  EXPECT_EQ(r.input.GetKey(), 255);
  EXPECT_FALSE(r.flags.logoffRequested);
}

TEST(GetKey, NoKeyWhenLoggedOffAndCtrlKWhenARedrawIsPending) {
  InputRig r;
  r.Type("X");
  r.state.lineCount = 2000;
  EXPECT_EQ(r.input.GetKey(), 11);
  r.flags.logoffRequested = true;
  EXPECT_EQ(r.input.GetKey(), 227);
  EXPECT_EQ(r.waiter.waits, 0);
}

TEST(GetKey, CallerHangingUpGives227AfterTheCarrierCheck) {
  InputRig r;
  r.waiter.HangUpAt(5000);
  EXPECT_EQ(r.input.GetKey(), 227);
  EXPECT_GE(r.host.carrierChecks, 1);
  EXPECT_TRUE(r.flags.logoffRequested);
  EXPECT_EQ(r.Seconds(), 5);
}

TEST(GetKey, LocalCallNeverAsksTheLine) {
  InputRig r;
  r.host.localMode = true;
  r.waiter.HangUpAt(0);  // a line that is gone must not matter
  r.waiter.LocalKeysAt(3000, "K");
  EXPECT_EQ(r.input.GetKey(), 'K');
  EXPECT_EQ(r.host.carrierChecks, 0);
}

TEST(GetKey, CtrlSIsAnOrdinaryKeyWhileWaiting) {
  InputRig r;
  r.output.SendOut("text");  // sending makes Ctrl-S the pause character
  EXPECT_EQ(r.line.pauseChar(), 19);
  r.waiter.CallerTypesAt(1000, "\x13");
  EXPECT_EQ(r.input.GetKey(), 19);
  EXPECT_EQ(r.line.pauseChar(), 255);
}

// Output the caller paused with Ctrl-S is sent before the key wait begins; any character
// resumes it and is not a key.
TEST(GetKey, WaitsUntilPausedOutputIsSent) {
  InputRig r;
  r.output.SendOut("a");
  r.Type("\x13");
  r.output.SendOut("hello");
  EXPECT_EQ(r.traffic->sent, "a");  // held back by the pause
  r.waiter.CallerTypesAt(5000, "X");
  r.waiter.CallerTypesAt(6000, "Y");
  EXPECT_EQ(r.input.GetKey(), 'Y');
  EXPECT_EQ(r.traffic->sent, "ahello");
  EXPECT_EQ(r.Seconds(), 6);
  // The timed wait only began when the output was out: no refresh at its second 2.
  EXPECT_TRUE(r.sysop.statusSeconds.empty());
}

TEST(GetKey, PutsTheTransferEntryBack) {
  InputRig r;
  r.transfer.Select('3');
  r.sysop.onKey = [&](std::uint8_t) { r.transfer.Select('7'); };
  r.waiter.LocalKeysAt(0, std::string("\x00\x44", 2));  // F10
  EXPECT_EQ(r.input.GetKey(), 255);
  EXPECT_EQ(r.transfer.current, '3');
}

TEST(GetKey, WaitsBlockUntilTheNextWholeSecond) {
  InputRig r({1992, 12, 31, 12, 0, 0, 40});  // 400 ms into a second
  r.waiter.CallerTypesAt(2600, "Z");
  EXPECT_EQ(r.input.GetKey(), 'Z');
  // 600 ms to the first whole second, then whole seconds, then the key's arrival.
  EXPECT_EQ(r.clock.MonotonicMs(), 2600);
  EXPECT_EQ(r.waiter.waits, 3);
}

// The keyboard time-out and the work of each waiting second. Times are seconds after the
// wait began; the status line is refreshed at 2, 30, 55 and 58 of each minute of waiting, the
// bell rings there only while fewer than 90 seconds of the time-out are left.
struct TimingCase {
  const char* name;
  std::int16_t minutes;
  bool suspended;
  DateTime start;
  std::int64_t keyAt;  // -1: no key comes
  Seconds refreshes;
  Seconds bells;
  std::int64_t endsAt;
  bool timedOut;
};

void PrintTo(const TimingCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyboardTimeout : public ::testing::TestWithParam<TimingCase> {};

TEST_P(KeyboardTimeout, RefreshesRingsAndEndsAsTheTimeOutSays) {
  const TimingCase& c = GetParam();
  InputRig r(c.start);
  r.settings.keyboardTimeoutMinutes = c.minutes;
  r.flags.timeCheckSuspended = c.suspended;
  if (c.keyAt >= 0) r.waiter.CallerTypesAt(c.keyAt * 1000, "K");

  const std::uint8_t key = r.input.GetKey();

  EXPECT_EQ(key, c.timedOut ? 227 : 'K');
  EXPECT_EQ(r.Seconds(), c.endsAt);
  EXPECT_EQ(r.sysop.statusSeconds, c.refreshes);
  EXPECT_EQ(r.BellSeconds(), c.bells);
  EXPECT_EQ(r.flags.logoffRequested, c.timedOut);
  if (c.timedOut) {
    ASSERT_EQ(r.host.logged.size(), 1u);
    EXPECT_EQ(r.host.logged[0].text, "Keyboard Time Expired!");
    EXPECT_TRUE(r.host.logged[0].show);
  } else {
    EXPECT_TRUE(r.host.logged.empty());
  }
}

const DateTime kNoon{1992, 12, 31, 12, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Waits, KeyboardTimeout,
    ::testing::Values(
        TimingCase{"OneMinute", 1, false, kNoon, -1, {2, 30, 55, 58}, {2, 30, 55, 58}, 60, true},
        TimingCase{"TwoMinutes",
                   2,
                   false,
                   kNoon,
                   -1,
                   {2, 30, 55, 58, 62, 90, 115, 118},
                   {55, 58, 62, 90, 115, 118},
                   120,
                   true},
        TimingCase{"NoTimeOut",
                   0,
                   false,
                   kNoon,
                   150,
                   {2, 30, 55, 58, 62, 90, 115, 118, 122},
                   {},
                   150,
                   false},
        // While the time check is suspended the wait starts again at second 55.
        TimingCase{"Suspended",
                   1,
                   true,
                   kNoon,
                   200,
                   {2, 30, 55, 57, 85, 110, 112, 140, 165, 167, 195},
                   {2, 30, 55, 57, 85, 110, 112, 140, 165, 167, 195},
                   200,
                   false},
        // Passing midnight starts the timing again.
        TimingCase{"Midnight",
                   1,
                   false,
                   {1992, 12, 31, 23, 59, 50, 0},
                   -1,
                   {2, 12, 40, 65, 68},
                   {2, 12, 40, 65, 68},
                   70,
                   true}),
    test::CaseName());

TEST(KeyboardTimeoutMessage, EndsTheLineShowsAndLogsAndLogsOff) {
  InputRig r;
  r.Prompt("Name? ");
  r.input.KeyboardTimeout();
  EXPECT_EQ(r.Caller(), "\r\n");
  ASSERT_EQ(r.host.logged.size(), 1u);
  EXPECT_EQ(r.host.logged[0].text, "Keyboard Time Expired!");
  EXPECT_TRUE(r.flags.logoffRequested);
}

}  // namespace
}  // namespace qg
