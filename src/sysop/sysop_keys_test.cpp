// The sysop's keys at the node: the switches of PCBOARD.SYS, the sysop flag, the caller's time,
// the lock-out (remote calls only), the automatic disconnect, printing the call, the capture
// file, the canned answers, and the layout of the status area each key leaves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysop/sysop_rig_test.h"

namespace qg {
namespace {

using sysoptest::Extended;
using sysoptest::SysopCall;

// Each test gets its own SysopCall, and so its own board, door and clock. Nothing is started until
// the test asks, which leaves room to change the board's files first.
class SysopKeys : public ::testing::Test {
 protected:
  void Start() { ASSERT_EQ(call.Start(), -1); }
  // Goes straight to the handler, past the key wait; tests that need the whole path use Press
  // instead.
  void Key(std::uint8_t second) { call.sysop->SysopKey(second); }
  DoorInfo& info() { return call.door->doorInfo(); }

  SysopCall call;
};

TEST_F(SysopKeys, EachSwitchKeyTogglesItsSwitchOfPcboardSys) {
  struct Case {
    const char* name;
    std::uint8_t key;
    SwitchAt field;
    std::string before, once, twice;
  } cases[] = {
      {"F3 printer", scan::kF3, DoorInfo::kPrinterOn, " 0", "-1", " 0"},
      {"F4 page bell", scan::kF4, DoorInfo::kPageBellOn, "-1", " 0", "-1"},
      {"F7 caller alarm", scan::kF7, DoorInfo::kCallerAlarmOn, "X ", "-1", " 0"},
      {"F9 local display", scan::kF9, DoorInfo::kDisplayOn, "-1", " 0", "-1"},
  };
  Start();
  for (const Case& c : cases) {
    // Set and compared as raw text, so the test pins the exact characters of the field and not
    // just its truth value.
    info().Set(c.field.text(), c.before);
    Key(c.key);
    EXPECT_EQ(info().Get(c.field.text()), c.once) << c.name;
    Key(c.key);
    EXPECT_EQ(info().Get(c.field.text()), c.twice) << c.name;
  }
}

TEST_F(SysopKeys, AltNAndAltXSetTheSysopFlagOrClearTheirOwn) {
  struct Case {
    std::vector<std::uint8_t> keys;
    char flag;
  } cases[] = {
      {{scan::kAltN}, 'N'},
      {{scan::kAltN, scan::kAltN}, ' '},
      {{scan::kAltX}, 'X'},
      {{scan::kAltX, scan::kAltX}, ' '},
      {{scan::kAltX, scan::kAltN}, 'N'},
      {{scan::kAltN, scan::kAltX}, 'X'},
  };
  Start();
  for (const Case& c : cases) {
    // Blanked for each case, as the door is shared by all of them and a flag left over would
    // change what the first key does.
    info().Set(DoorInfo::kSysopFlag, ' ');
    for (std::uint8_t k : c.keys) Key(k);
    EXPECT_EQ(info().Get(DoorInfo::kSysopFlag), c.flag)
        << c.keys.size() << " keys ending in " << +c.keys.back();
  }
}

// The amount taken turns on 5 minutes left: 5 still gives -5, 4 gives -1. Giving time ignores what
// is left, so Up adds 5 even with 2. The 300 and 60 seconds of the handler appear here as 5
// minutes and 1.
TEST_F(SysopKeys, TheArrowsGiveAndTakeTheCallersMinutes) {
  struct Case {
    std::uint8_t key;
    std::int16_t minutesLeft;
    std::int16_t credit;
  } cases[] = {
      {scan::kUp, 30, 5},   {scan::kUp, 2, 5},    {scan::kDown, 30, -5},
      {scan::kDown, 5, -5}, {scan::kDown, 4, -1}, {scan::kDown, 0, -1},
  };
  Start();
  for (const Case& c : cases) {
    // The credit adds up over key presses, so it starts from zero in each case.
    info().Set(DoorInfo::kCreditMinutes, 0);
    info().Set(DoorInfo::kMinutesLeft, c.minutesLeft);
    Key(c.key);
    EXPECT_EQ(info().Get(DoorInfo::kCreditMinutes), c.credit)
        << (c.key == scan::kUp ? "up" : "down") << " with " << c.minutesLeft << " left";
  }
}

TEST_F(SysopKeys, F2LocksTheCallerOutOfARemoteCall) {
  Start();
  // Discards what start-up sent, so the search below sees only the output of F2.
  call.Caller();
  Key(scan::kF2);
  EXPECT_EQ(call.door->userRecord().Get(UserRecord::kSecurityLevel), 0);
  EXPECT_TRUE(call.door->flags().logoffRequested);
  EXPECT_NE(call.Caller().find("Automatic Lock-Out completed!"), std::string::npos);
  // Compares the whole log, which also proves that nothing else was written to it.
  EXPECT_EQ(call.CallerLog(), SysopCall::LogLine("      Automatic Lock-Out completed!"));
}

TEST_F(SysopKeys, F2InALocalCallOnlyRedrawsTheStatusArea) {
  ASSERT_EQ(call.StartLocal(), -1);
  // Starts from another layout, so that finding the call status afterwards proves the redraw took
  // place although the lock-out was refused.
  call.sysop->DrawStatus(StatusArea::kKeyHelp);
  Key(scan::kF2);
  // The level is still 10; a lock-out would have made it 0.
  EXPECT_EQ(call.door->userRecord().Get(UserRecord::kSecurityLevel), 10);
  EXPECT_FALSE(call.door->flags().logoffRequested);
  EXPECT_EQ(call.CallerLog(), "");
  EXPECT_EQ(call.sysop->status().mode(), StatusArea::kCallStatus);
  EXPECT_EQ(call.Columns(24, 1, 9), " (Local) ");
}

TEST_F(SysopKeys, F8DisconnectsWithTheDumpScreenAndAQuietLogLine) {
  call.board.dir.Write("PRODUMP", "Come back soon.\r\n");
  Start();
  call.Caller();
  Key(scan::kF8);
  EXPECT_TRUE(call.door->flags().logoffRequested);
  const std::string caller = call.Caller();
  EXPECT_NE(caller.find("Come back soon.\r\n"), std::string::npos) << caller;
  EXPECT_EQ(caller.find("Disconnect"), std::string::npos) << "logged, not shown: " << caller;
  EXPECT_EQ(call.CallerLog(), SysopCall::LogLine("      Automatic Disconnect Completed!"));
}

TEST_F(SysopKeys, F9StopsTheLocalScreenShowingTheCallUntilPressedAgain) {
  Start();
  call.door->display().ShowLine("BEFORE");
  Key(scan::kF9);
  call.door->display().ShowLine("HIDDEN");
  // All 25 rows are checked, the status rows included: the earlier BEFORE has to be gone as well,
  // not just HIDDEN kept away.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(call.Row(row), "") << "row " << row;
  }
  EXPECT_NE(call.Caller().find("HIDDEN"), std::string::npos) << "the caller still sees it";

  Key(scan::kF9);
  call.door->display().ShowLine("SHOWN");
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += call.Row(row) + "\n";
  EXPECT_NE(screen.find("SHOWN"), std::string::npos) << screen;
  // Text shown while the display was off is not caught up on when it comes back.
  EXPECT_EQ(screen.find("HIDDEN"), std::string::npos) << screen;
  // The status area returns with the same key press, because SysopKey redraws after the switch has
  // changed.
  EXPECT_EQ(call.Columns(24, 1, 9), " (14400E)");
}

TEST_F(SysopKeys, AltPPrintsTheCallInPlainText) {
  Start();
  // Colour has to be on first, or the checks that it went off would prove nothing.
  ASSERT_TRUE(call.door->terminalState().ansiColor);
  Key(scan::kAltP);
  EXPECT_TRUE(call.sysop->PrintTheCall());
  EXPECT_FALSE(call.door->terminalState().ansiColor);
  EXPECT_FALSE(call.door->callerValues().ansiColor);
  EXPECT_EQ(info().Get(DoorInfo::kGraphicsMode), 'N');
  call.Caller();
  // With colour off the $RED$ code yields no bytes at all, and the caller receives the bare word.
  call.door->display().Show("$RED$plain");
  EXPECT_EQ(call.Caller(), "plain");

  Key(scan::kAltP);
  EXPECT_FALSE(call.sysop->PrintTheCall());
  // Switches printing on again, so that the time-out has something to clear.
  Key(scan::kAltP);
  call.sysop->PrinterTimedOut();  // the printer stopped answering
  EXPECT_FALSE(call.sysop->PrintTheCall());
}

TEST_F(SysopKeys, AltFOpensTheCaptureFileAndClosesItAgain) {
  Start();
  Key(scan::kAltF);
  ASSERT_TRUE(call.door->capture().isOpen());
  EXPECT_EQ(call.Columns(25, 46, 53), "k  (A)F ") << "the status tells the file is open";
  call.door->display().Show("CAPTURED");
  Key(scan::kAltF);
  EXPECT_FALSE(call.door->capture().isOpen());
  // Read after the closing key; the file holds what was shown between the two presses and nothing
  // more.
  EXPECT_EQ(call.board.dir.Read("DEBUG.OUT"), "CAPTURED");
}

TEST_F(SysopKeys, AltBWritesTheMemoryFiguresOnTheLocalScreenOnly) {
  Start();
  call.Caller();
  Key(scan::kAltB);
  std::string screen;
  // Stops at row 23, as rows 24 and 25 belong to the status area. The peak resident size differs
  // from run to run and is not compared.
  for (int row = 1; row <= 23; ++row) screen += call.Row(row) + "\n";
  EXPECT_NE(screen.find("Largest block: 65520 bytes"), std::string::npos) << screen;
  EXPECT_EQ(call.Caller(), "");
}

TEST_F(SysopKeys, ShiftFunctionKeysTypeTheCannedAnswersAtTheNextPrompt) {
  struct Case {
    std::uint8_t key;
    int line;  // of PCBOARD.DAT
  } cases[] = {{scan::kShiftF1, 97}, {86 /* Shift-F3 */, 99}, {scan::kShiftF10, 106}};
  // Lines of the file count from 1 and datLines from 0, hence the minus one. They are filled in
  // before Start, which writes the board to disk.
  for (int line = 97; line <= 106; ++line) {
    call.board.datLines[static_cast<std::size_t>(line - 1)] =
        "ANSWER OF LINE " + std::to_string(line);
  }
  Start();
  for (const Case& c : cases) {
    call.Press(Extended(c.key));
    std::string typed;
    call.door->input().ReadLine(typed, 60);
    EXPECT_EQ(typed, "ANSWER OF LINE " + std::to_string(c.line)) << "key " << +c.key;
  }
}

TEST_F(SysopKeys, ACannedAnswerIsCutTo128Characters) {
  call.board.datLines[96] = std::string(200, 'Y');
  Start();
  Key(scan::kShiftF1);
  EXPECT_EQ(call.door->terminalState().typeAhead.str(), std::string(128, 'Y'));
}

TEST_F(SysopKeys, EachKeyLeavesTheLayoutItChoosesAndForgetsTheInputErrors) {
  struct Case {
    std::uint8_t key;
    int mode;
  } cases[] = {
      {scan::kHome, StatusArea::kKeyHelp},           {scan::kPageUp, StatusArea::kConferenceMap},
      {scan::kPageDown, StatusArea::kCallerDetails}, {scan::kF1, StatusArea::kCallStatus},
      {scan::kAltN, StatusArea::kCallStatus},        {200, StatusArea::kCallStatus},
  };
  Start();
  for (const Case& c : cases) {
    // Begins in a layout other than the expected one, so a key that failed to redraw would be
    // noticed: caller details normally, key help when caller details is the expected result.
    call.sysop->DrawStatus(StatusArea::kCallerDetails == c.mode ? StatusArea::kKeyHelp
                                                                : StatusArea::kCallerDetails);
    // Leaves errors on the count, so the zero below can only come from the key.
    call.door->fatal().CountInputError(20);
    call.door->fatal().CountInputError(20);
    Key(c.key);
    EXPECT_EQ(call.sysop->status().mode(), c.mode) << "key " << +c.key;
    EXPECT_EQ(call.door->fatal().inputErrorCount(), 0) << "key " << +c.key;
  }
}

TEST_F(SysopKeys, AKeyOfNoMeaningChangesNothingButTheStatusArea) {
  Start();
  // A copy of the whole record, so a change to any field of it would show, not only to the
  // switches.
  const std::string sys = info().FileBytes();
  const DoorFlags flags = call.door->flags();
  call.Caller();
  Key(scan::kF1);
  EXPECT_EQ(info().FileBytes(), sys);
  EXPECT_EQ(call.door->flags().logoffRequested, flags.logoffRequested);
  EXPECT_EQ(call.Caller(), "");
  EXPECT_EQ(call.CallerLog(), "");
}

TEST_F(SysopKeys, AnExtendedKeyAtTheNodeReachesTheHandlerThroughTheKeyWait) {
  Start();
  // The extended key is used up by the handler and GetKey reports kNothing for it. The "A" typed
  // behind it must survive and come with the next call.
  call.Press(Extended(scan::kF3) + "A");
  EXPECT_EQ(call.door->input().GetKey(), kNothing);
  EXPECT_EQ(info().Get(DoorInfo::kPrinterOn.text()), "-1");
  EXPECT_EQ(call.door->input().GetKey(), 'A');
}

}  // namespace
}  // namespace qg
