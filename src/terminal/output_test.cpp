// The output router and the display operations that send fixed byte sequences.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/display_rig.h"

namespace qg {
namespace {

using testing::DisplayRig;

// ESC and [, the opening of the ANSI control sequences that the expected strings below are built
// from.
const std::string E = "\x1b[";

// One call fans out in RouteText to the line, the capture file, the printer and the local screen.
// Capture and printer take part only because their switches are set here, and the printer gets the
// text as one piece, hence one entry in printed.
TEST(SendOut, ReachesCallerScreenCaptureAndPrinter) {
  DisplayRig r;
  r.host.captureOpen = true;
  r.sysop.printTheCall = true;
  r.output.SendOut("Hello");
  EXPECT_EQ(r.caller(), "Hello");
  EXPECT_EQ(r.screenRow(1), "Hello");
  EXPECT_EQ(r.host.captured, "Hello");
  ASSERT_EQ(r.host.printed.size(), 1u);
  EXPECT_EQ(r.host.printed[0], "Hello");
  EXPECT_EQ(r.state.currentLine.str(), "Hello");
}

TEST(SendOut, SwitchesLeaveOutTheirDestinations) {
  DisplayRig r;
  r.output.SendOut("x");
  EXPECT_EQ(r.host.captured, "");
  EXPECT_TRUE(r.host.printed.empty());

  // Local mode skips only the line. The screen carries on behind the earlier "x", so its row reads
  // "xlocal" while the caller still has just "x".
  r.host.localMode = true;
  r.output.SendOut("local");
  EXPECT_EQ(r.caller(), "x");
  EXPECT_EQ(r.screenRow(1), "xlocal");
}

// RouteText updates currentLine before it asks DisplayOn, so the prompt and its answer stay known
// even when nothing is drawn.
TEST(SendOut, DisplayOffShowsNothingButKeepsTheCurrentLine) {
  DisplayRig r;
  r.host.displayOn = false;
  r.output.SendOut("Name? ");
  r.output.SendOut("JOHN");
  EXPECT_EQ(r.screenRow(1), "");
  EXPECT_EQ(r.state.currentLine.str(), "Name? JOHN");
  EXPECT_EQ(r.caller(), "Name? JOHN");
}

// KeepCurrentLine looks at the first character alone. "\rcd" therefore leaves the line empty
// instead of "cd", while the CR inside "g\rh" is appended like any other character.
TEST(SendOut, CurrentLineFollowsCarriageReturns) {
  DisplayRig r;
  r.output.SendOut("ab");
  r.output.SendOut("\rcd");  // a text beginning with CR empties it, the rest not kept
  EXPECT_EQ(r.state.currentLine.str(), "");
  r.output.SendOut("ef");
  r.output.SendOut("g\rh");  // a CR later in the text is ordinary
  EXPECT_EQ(r.state.currentLine.str(), "efg\rh");
  // "efg\rh" already fills 5 of the 255 places, so 250 of the 255 z's fit and the rest are
  // dropped. The start of the line survives; nothing is pushed out at the front.
  r.output.SendOut(std::string(255, 'z'));
  EXPECT_EQ(r.state.currentLine.size(), 255u);
  EXPECT_EQ(r.state.currentLine.str().substr(0, 5), "efg\rh");
}

struct BellCase {
  const char* what;
  bool callerAlarmOn;
  std::string text;
  // Bells counted on the local screen; the caller is expected to get text unchanged in each case.
  int localBells;
  std::string currentLine;
};

// Only one BEL in first position is removed, and only after the line, capture file and printer
// have had the full text. A lone "\a" shrinks to an empty text, which KeepCurrentLine must return
// on before it reads the front character.
TEST(SendOut, LeadingBellIsSilencedLocallyWithoutTheCallerAlarm) {
  const std::vector<BellCase> cases = {
      {"alarm on rings both", true, "\aX", 1, "\aX"},
      {"alarm off rings the caller only", false, "\aX", 0, "X"},
      {"a bell inside the text is not removed", false, "X\a", 1, "X\a"},
      {"a lone bell leaves nothing locally", false, "\a", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayRig r;
    r.host.callerAlarmOn = c.callerAlarmOn;
    r.output.SendOut(c.text);
    EXPECT_EQ(r.caller(), c.text);
    EXPECT_EQ(r.console.Screen().TakeBells(), c.localBells);
    EXPECT_EQ(r.state.currentLine.str(), c.currentLine);
  }
}

// The macro's BEL has to arrive at the router as the first byte of a text. Placed behind other
// characters of the same text it would ring locally, as the "X\a" case above does.
TEST(SendOut, BeepMacroRingsOnlyTheCallerWithoutTheAlarm) {
  DisplayRig r;
  r.host.callerAlarmOn = false;
  r.display.Show("@BEEP@Hi");
  EXPECT_EQ(r.caller(), "\aHi");
  EXPECT_EQ(r.console.Screen().TakeBells(), 0);
}

// BeginText sets lineCount from 9000 to 2000 before it calls ShowCancelMark. Without that order
// the mark's own SendOut would find the cancel still pending and recurse. The NewLine after "^K"
// then counts 2000 to 2001 and makes the one carrier check, and "B" finds nothing pending.
TEST(SendOut, CancelMarkIsShownOnceBeforeTheNextText) {
  DisplayRig r;
  r.state.lineCount = 5;
  r.output.CancelOutput();
  EXPECT_EQ(r.state.lineCount, 9000);
  r.output.SendOut("A");
  r.output.SendOut("B");
  EXPECT_EQ(r.caller(), "^K\r\nAB");
  EXPECT_EQ(r.state.lineCount, 2001);  // the redraw mark plus the "^K" line
  EXPECT_EQ(r.host.carrierChecks, 1);
}

// BeginText runs before RouteText returns on the empty text, so the mark still goes out. Its CR
// clears "^K" from currentLine and its LF is what remains.
TEST(SendOut, EmptyTextStillShowsAPendingCancelMark) {
  DisplayRig r;
  r.output.CancelOutput();
  r.output.SendOut("");
  EXPECT_EQ(r.caller(), "^K\r\n");
  EXPECT_EQ(r.state.currentLine.str(), "\n");
}

TEST(CancelOutput, EmptiesRingsTypeAheadAndStackedAnswers) {
  DisplayRig r;
  r.state.typeAhead = "abc";
  r.state.stackedAnswers = "Y N";
  r.lineState->input = "xyz";
  r.line.Pump();
  // Proves the receive ring held something, so the zero after the cancel means it was emptied.
  ASSERT_EQ(r.line.rxCount(), 3);
  r.display.CancelOutput();
  EXPECT_EQ(r.line.rxCount(), 0);
  EXPECT_EQ(r.state.typeAhead.str(), "");
  EXPECT_EQ(r.state.stackedAnswers.str(), "");
  EXPECT_EQ(r.state.lineCount, 9000);
}

// Nothing is sent here: Pump meets the Ctrl-K and reaches CancelOutput through the onCancel
// callback that the router's constructor installed.
TEST(CancelOutput, TheCallersCtrlKCancels) {
  DisplayRig r;
  r.state.stackedAnswers = "Y";
  r.lineState->input = "\x0b";
  r.line.Pump();
  EXPECT_EQ(r.state.lineCount, 9000);
  EXPECT_EQ(r.state.stackedAnswers.str(), "");
}

// Only the exact value 999 is held. Values already past it, such as 1000 or 2000, keep counting,
// and negative counts climb towards zero as usual.
TEST(NewLine, CountingStopsShortOfTheStoppedRange) {
  struct Case {
    std::int16_t before, after;
  };
  for (Case c : {Case{998, 999}, Case{999, 999}, Case{-1, 0}, Case{1000, 1001}, Case{2000, 2001},
                 Case{-30000, -29999}}) {
    DisplayRig r;
    r.state.lineCount = c.before;
    r.display.NewLine();
    EXPECT_EQ(r.state.lineCount, c.after) << c.before;
  }
}

// The carrier is checked once per line end, not once for each of the two texts, and the count
// likewise moves by one, from 4 to 5.
TEST(NewLine, SendsCrAndLfAsTwoTextsAndCountsTheLine) {
  DisplayRig r;
  r.state.lineCount = 4;
  r.output.SendOut("Prompt");
  r.display.NewLine();
  EXPECT_EQ(r.caller(), "Prompt\r\n");
  EXPECT_EQ(r.state.lineCount, 5);
  EXPECT_EQ(r.host.carrierChecks, 1);
  EXPECT_EQ(r.state.currentLine.str(), "\n");  // the CR emptied it; the LF is a text of its own
  EXPECT_EQ(r.console.Screen().CursorRow(), 2);
}

struct BytesCase {
  const char* what;
  std::function<void(DisplayRig&)> act;
  bool ansiColor;
  std::string expected;
};

// GotoXY takes column then row, but the sequence carries the row first: (2, 8) becomes "8;2f".
// Cursor and erase sequences go out without ansiColor as well; of these operations DefaultColor is
// the one shown to fall silent.
TEST(DisplayOperations, SendTheirByteSequences) {
  const std::vector<BytesCase> cases = {
      {"gotoxy column 2 row 8", [](DisplayRig& r) { r.display.GotoXY(2, 8); }, false, E + "8;2f"},
      {"gotoxy without leading zeros", [](DisplayRig& r) { r.display.GotoXY(80, 0); }, true,
       E + "0;80f"},
      {"clear screen and home", [](DisplayRig& r) { r.display.ClearScreen(); }, false,
       E + "2J" + E + "H"},
      {"clear to end of line", [](DisplayRig& r) { r.display.ClearToEol(); }, false, E + "K"},
      {"default colour", [](DisplayRig& r) { r.display.DefaultColor(); }, true, E + "0m"},
      {"default colour without colour", [](DisplayRig& r) { r.display.DefaultColor(); }, false, ""},
      {"spaces", [](DisplayRig& r) { r.display.ShowSpaces(3); }, false, "   "},
      {"no spaces", [](DisplayRig& r) { r.display.ShowSpaces(0); }, false, ""},
      {"beep", [](DisplayRig& r) { r.display.Beep(); }, false, "\a"},
      {"one character", [](DisplayRig& r) { r.display.ShowChar('\xE3'); }, false, "\xE3"},
      {"raw text is not expanded", [](DisplayRig& r) { r.display.ShowRaw("$RED$@USER@"); }, true,
       "$RED$@USER@"},
      {"raw line", [](DisplayRig& r) { r.display.ShowRawLine("$YES$"); }, false, "$YES$\r\n"},
      {"shown line", [](DisplayRig& r) { r.display.ShowLine("$YES$"); }, false, "YES\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayRig r;
    r.state.ansiColor = c.ansiColor;
    c.act(r);
    EXPECT_EQ(r.caller(), c.expected);
  }
}

TEST(DisplayOperations, ClearScreenLeavesTheLineCount) {
  DisplayRig r;
  r.state.lineCount = 12;
  r.display.ClearScreen();
  EXPECT_EQ(r.state.lineCount, 12);
}

// line is what stands in currentLine beforehand, extra the further columns to wipe after it.
struct EraseCase {
  const char* what;
  bool ansiColor;
  std::string line;
  std::uint16_t extra;
  std::string expected;
};

// Without colour the width is the length of currentLine plus extra, kept to 8 bits: 6 + 4 gives 10
// spaces, while 250 + 10 = 260 wraps to 4. With colour an erase to end of line does the work, so
// no width is needed.
TEST(EraseLine, WipesThePromptAndTheAnswer) {
  const std::vector<EraseCase> cases = {
      {"with colour", true, "Name? ", 4, "\r" + E + "K" + E + "0m"},
      {"without colour", false, "Name? ", 4, "\r" + std::string(10, ' ') + "\r"},
      {"the count wraps at 256", false, std::string(250, 'x'), 10,
       "\r" + std::string(4, ' ') + "\r"},
      {"nothing to wipe", false, "", 0, "\r\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayRig r;
    r.state.ansiColor = c.ansiColor;
    r.output.SendOut(c.line);
    // Takes the prompt out of the caller's output, so that the next comparison sees only what
    // EraseLine sends.
    r.caller();
    r.display.EraseLine(c.extra);
    EXPECT_EQ(r.caller(), c.expected);
    EXPECT_TRUE(r.host.printed.empty());
  }
}

// The line feed must come first, ahead of whatever the router prints for the erase itself; hence
// the check on entry 0 and the loose check on the size.
TEST(EraseLine, PrintsALineFeedWhilePrinterEchoIsOn) {
  DisplayRig r;
  r.sysop.printTheCall = true;
  r.display.EraseLine(0);
  ASSERT_GE(r.host.printed.size(), 1u);
  EXPECT_EQ(r.host.printed[0], "\n");
}

// ColorCode returns the sequence and stores the same string in currentColor. Colour 0 takes its
// code from the source's default, and with ansiColor off both results are empty, which also clears
// the colour set before. The last check shows that it sends nothing itself.
TEST(ColorCode, BecomesTheCurrentColour) {
  DisplayRig r;
  r.state.ansiColor = true;
  EXPECT_EQ(r.display.ColorCode(6), E + "0;1;36m");
  EXPECT_EQ(r.state.currentColor.str(), E + "0;1;36m");
  r.source.defaultCode = "0;32";
  EXPECT_EQ(r.display.ColorCode(0), E + "0;32m");
  EXPECT_EQ(r.state.currentColor.str(), E + "0;32m");
  r.state.ansiColor = false;
  EXPECT_EQ(r.display.ColorCode(3), "");
  EXPECT_EQ(r.state.currentColor.str(), "");
  EXPECT_EQ(r.caller(), "");
}

// The sysop's keyboard on a pseudo-terminal of its own, as at a node with a terminal.
class LocalKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    alarm(30);  // a hanging test fails instead of blocking the suite
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
    // grantpt and unlockpt have to succeed before the slave side can be opened.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    char name[128];
    ASSERT_EQ(ptsname_r(master_, name, sizeof name), 0);
    slave_ = open(name, O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    ASSERT_EQ(ioctl(slave_, TIOCSWINSZ, &size), 0);
    // Reads away what the console draws. With nobody reading the master, the terminal's buffer
    // could fill and block the console's writes. The descriptor is captured by value, and the loop
    // ends when read reports end or an error.
    drain_ = std::thread([fd = master_] {
      char buf[4096];
      while (read(fd, buf, sizeof buf) > 0) {
      }
    });
    ConsoleOptions options;
    options.terminalFd = slave_;
    options.terminalType = "vt100";
    r_.console.InitConsole(options);
    // A headless console would have no keyboard to read, and the key tests would have nothing to
    // work on.
    ASSERT_FALSE(r_.console.Headless());
  }
  // The console closes while its descriptor is still open. The slave and master follow, so the
  // drain thread's read can end before join waits for it. The alarm is switched off last and so
  // still covers a join that hangs.
  void TearDown() override {
    r_.console.Close();
    close(slave_);
    close(master_);
    drain_.join();
    alarm(0);
  }
  // Returns once the slave side has input to read, so the next SendOut cannot run ahead of the
  // keys. This needs the console to be initialised already: in line mode, keys without a newline
  // would not become readable. Keys left over from before would satisfy the poll at once.
  void Type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    pollfd p{slave_, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
  }

  DisplayRig r_;
  int master_ = -1;
  int slave_ = -1;
  std::thread drain_;
};

// Each SendOut takes at most one key in BeginText: "a" takes x, "b" takes y, and "c" finds none.
// The keys go to typeAhead and are not echoed to the caller.
TEST_F(LocalKeys, KeysTypedWhileOutputFlowsGoToTypeAhead) {
  Type("xy");
  r_.output.SendOut("a");
  EXPECT_EQ(r_.state.typeAhead.str(), "x");  // one key per text sent
  r_.output.SendOut("b");
  r_.output.SendOut("c");
  EXPECT_EQ(r_.state.typeAhead.str(), "xy");
  EXPECT_EQ(r_.caller(), "abc");
}

// The Ctrl-K is taken after BeginText has checked for a pending cancel, so "a" still goes out and
// the mark waits for the next text. F1 reads as two keys, kExtendedKey and then 59, and only the
// second is passed to the sysop hook.
TEST_F(LocalKeys, CtrlKCancelsAndAFunctionKeyGoesToTheSysop) {
  r_.state.stackedAnswers = "Y";
  Type("\x0b");
  r_.output.SendOut("a");
  EXPECT_EQ(r_.state.lineCount, 9000);
  EXPECT_EQ(r_.state.stackedAnswers.str(), "");
  Type("\x1bOP");  // F1
  r_.output.SendOut("b");
  EXPECT_EQ(r_.caller(), "a^K\r\nb");
  ASSERT_EQ(r_.sysop.keys.size(), 1u);
  EXPECT_EQ(r_.sysop.keys[0], 59);
  EXPECT_EQ(r_.state.typeAhead.str(), "");
}

TEST_F(LocalKeys, WhileADisplayFlowsTheKeyboardIsReadEveryFewMilliseconds) {
  CollectedOutput collected(r_.line);
  Type("x");
  r_.output.SendOut("a");
  EXPECT_EQ(r_.state.typeAhead.str(), "x");
  Type("y");
  r_.output.SendOut("b");
  EXPECT_EQ(r_.state.typeAhead.str(), "x") << "looked at a moment ago";
  // The limit runs on the rig's clock, which stands still until advanced, so "b" falls within the
  // 5 ms of the look made for "a" and "c" falls just outside it.
  r_.clock.Advance(5);
  r_.output.SendOut("c");
  EXPECT_EQ(r_.state.typeAhead.str(), "xy");
  EXPECT_EQ(r_.caller(), "abc");
}

// A line end is two texts, each after a cancel mark owed and a look at the sysop's keys: a
// cancel taken before the CR shows its mark between the CR and the LF; one taken between them
// lets the LF out after the emptied rings and shows its mark before the next text.
struct LineEndKeysCase {
  const char* what;
  std::string keys;
  std::string caller;       // what the caller receives from the line end on, and then "A"
  std::string typeAhead;    // after the line end
  std::string lineAtKey;    // what the caller had when the sysop's key was taken
  // -1 when no key reaches the sysop hook.
  int columnAtKey;          // the local cursor's column then
  std::int16_t lineCount;   // after the line end, from 4
  std::string currentLine;  // after the line end
};

// With Ctrl-K first, the count goes to 9000, the CR leaves, and the LF's BeginText shows the mark
// (2000, then 2001) before the LF; the outer NewLine makes it 2002. With "x" first, the Ctrl-K is
// taken just before the LF, so 9000 becomes 9001 and the mark waits for "A".
TEST_F(LocalKeys, BetweenTheCrAndTheLfOfALineEndTheKeyboardIsLookedAt) {
  const std::vector<LineEndKeysCase> cases = {
      {"no key", "", "\r\nA", "", "", -1, 5, "\n"},
      {"one key, taken before the CR", "x", "\r\nA", "x", "", -1, 5, "\n"},
      {"two keys, the second taken between", "xy", "\r\nA", "xy", "", -1, 5, "\n"},
      {"a Ctrl-K before the CR", "\x0b", "\r^K\r\n\nA", "", "", -1, 2002, "\n\n"},
      {"a Ctrl-K between", "x\x0b", "\r\n^K\r\nA", "", "", -1, 9001, "\n"},
      // The sysop's key comes after the CR reached the caller and the local screen.
      {"a function key between", "x\x1bOP", "\r\nA", "x", "\r", 1, 5, "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One rig serves all the cases, so the type-ahead and count left by the previous case are
    // reset.
    r_.state.typeAhead.clear();
    r_.state.lineCount = 4;
    r_.output.SendOut("Prompt");
    r_.caller();
    std::string lineAtKey;
    int columnAtKey = -1;
    r_.sysop.onKey = [&] {
      // Reads the line's output directly, because caller() would take the bytes away and the
      // comparison after "A" would miss the CR.
      lineAtKey = r_.lineState->output;
      columnAtKey = r_.console.Screen().CursorColumn();
    };
    if (!c.keys.empty()) Type(c.keys);
    r_.display.NewLine();
    EXPECT_EQ(r_.state.typeAhead.str(), c.typeAhead);
    EXPECT_EQ(lineAtKey, c.lineAtKey);
    EXPECT_EQ(columnAtKey, c.columnAtKey);
    EXPECT_EQ(r_.state.lineCount, c.lineCount);
    EXPECT_EQ(r_.state.currentLine.str(), c.currentLine);
    EXPECT_FALSE(r_.console.KeyPressed()) << "every key taken";
    r_.output.SendOut("A");
    EXPECT_EQ(r_.caller(), c.caller);
    // The callback refers to locals of this pass and must be gone before they are.
    r_.sysop.onKey = nullptr;
  }
}

// While a display is collected the CR and LF go onto the line's stage together when nothing
// can come between them; a Ctrl-K waiting there is still taken between them, and empties the
// stage of the CR before the LF goes on it.
TEST_F(LocalKeys, ACtrlKBetweenTheCrAndTheLfOfACollectedLineEndEmptiesTheStageOfTheCr) {
  CollectedOutput collected(r_.line);
  r_.output.SendOut("Prompt");
  // Makes the next look at the keyboard due; otherwise the one made for "Prompt" would hold it
  // back.
  r_.clock.Advance(5);
  Type("x\x0b");
  r_.display.NewLine();
  EXPECT_EQ(r_.state.lineCount, 9001);
  r_.output.SendOut("A");
  // Writes the stage out, since the line's output is read directly on the next line.
  r_.line.FlushOutput();
  EXPECT_EQ(r_.lineState->output, "\n^K\r\nA");
  EXPECT_EQ(r_.state.typeAhead.str(), "");
}

// LocalKeyWaiting returns false on a full typeAhead before it asks the console. Had "z" been read,
// there would have been no place for it; instead it can still be read afterwards.
TEST_F(LocalKeys, AFullTypeAheadLeavesKeysInTheKeyboard) {
  r_.state.typeAhead = std::string(255, 'k');
  Type("z");
  r_.output.SendOut("a");
  EXPECT_EQ(r_.state.typeAhead.size(), 255u);
  EXPECT_TRUE(r_.console.KeyPressed());
  EXPECT_EQ(r_.console.ReadKey(), 'z');
}

}  // namespace
}  // namespace qg
