// The line editor: what each key does to the text and the exact bytes the caller receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/input_rig.h"

namespace qg {
namespace {

using inputrig::InputRig;

// These three repeat the editor's own byte sequences, which are private to its source file, so a
// change there has to be made here too.
const std::string kRubOut = "\x08 \x08";
const std::string kLineFull = "\x07\x18\x08 \x08";
const std::string kNotAKey = "\x18\x18\x18\x08\x08\x08   \x08\x08\x08";

// One line typed into the editor. The keys in typed must end the line, with Enter or by filling a
// line that has enterWhenFull; otherwise the editor goes on asking for keys. allowEsc takes effect
// only together with enterWhenFull.
struct EditCase {
  const char* name;
  std::string start;
  std::size_t maxLength;
  bool echo;
  bool enterWhenFull;
  bool allowEsc;
  std::string typed;
  std::string text;   // the line the editor gives back
  std::string bytes;  // what the caller receives after the prompt
};

// Lets a failed case print its name instead of its control bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class LineEditor : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditor, EditsAndEchoes) {
  const EditCase& c = GetParam();
  InputRig r;
  r.settings.allowEscInInput = c.allowEsc;
  // The host's filter answers 0 for this character, and AddChar then leaves both the text and the
  // screen alone.
  r.host.dropped = {0xB0};
  r.Prompt("Q? ");
  r.Type(c.typed);
  Text<255> text = c.start;
  r.input.InputLine(text, c.maxLength, c.echo, c.enterWhenFull);
  EXPECT_EQ(text.str(), c.text);
  EXPECT_EQ(r.Caller(), c.bytes);
  // The editor puts the real text here even with echo off: "Q? PW" in the EchoOff case, where the
  // caller received only dots.
  EXPECT_EQ(r.state.currentLine.str(), "Q? " + c.text);
  EXPECT_EQ(r.state.lineCount, 1);
}

// A tab adds blanks until the length is a multiple of 4 or the line is full. With a limit of 6,
// "ABCD" grows to 6 characters and stops silently; with a limit of 2, "AB" has no room for the
// first blank, so the caller gets the line-full bytes once.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditor,
    ::testing::Values(
        EditCase{"TabAfterTwo", "", 20, true, false, false, "AB\t\r", "AB  ", "AB  "},
        EditCase{"TabAfterFour", "", 20, true, false, false, "ABCD\t\r", "ABCD    ", "ABCD    "},
        EditCase{"TabStopsAtTheEnd", "", 6, true, false, false, "ABCD\t\r", "ABCD  ", "ABCD  "},
        EditCase{"TabOnAFullLine", "", 2, true, false, false, "AB\t\r", "AB", "AB" + kLineFull},
        EditCase{"BackspaceOnAnEmptyLine", "", 20, true, false, false, "\b\x7fX\r", "X", "X"},
        EditCase{"BackspaceAndDelete", "", 20, true, false, false, "ABC\b\x7f\r", "A",
                 "ABC" + kRubOut + kRubOut},
        EditCase{"FullLine", "", 2, true, false, false, "ABC\r", "AB", "AB" + kLineFull},
        EditCase{"ControlCodes", "", 20, true, false, false,
                 "A\x01\x0c\x1a\x1f"
                 "B\r",
                 "AB", "A" + kNotAKey + kNotAKey + kNotAKey + kNotAKey + "B"},
        EditCase{"LineFeedDoesNothing", "", 20, true, false, false, "A\nB\r", "AB", "AB"},
        EditCase{"EscErases", "", 20, true, false, false,
                 "AB\x1b"
                 "C\r",
                 "C", "AB" + kRubOut + kRubOut + "C"},
        EditCase{"EscErasesUnlessTheLineEndsWhenFull", "", 20, true, false, true, "AB\x1b\r", "",
                 "AB" + kRubOut + kRubOut},
        EditCase{"EscAllowedIsTyped", "", 3, true, true, true, "A\x1b\r", "A\x1b", "A\x1b"},
        EditCase{"EscNotAllowedErases", "", 3, true, true, false, "A\x1b\r", "", "A" + kRubOut},
        EditCase{"EnterWhenFull", "", 3, true, true, false, "ABC", "ABC", "ABC"},
        EditCase{"EchoOff", "", 20, false, false, false, "PW\r", "PW", ".."},
        EditCase{"StartingValue", "XY", 20, true, false, false, "Z\r", "XYZ", "XYZ"},
        // A hidden starting value is shown as dots, never as itself.
        EditCase{"StartingValueEchoOff", "XY", 20, false, false, false, "Z\r", "XYZ", "..."},
        EditCase{"FilteredCharacter", "", 20, true, false, false,
                 "A\xb0"
                 "B\r",
                 "AB", "AB"},
        EditCase{"PcCharacter", "", 20, true, false, false, "\xe1\r", "\xe1", "\xe1"}),
    test::CaseName());

TEST(LineEditorEnd, EnterWhenFullLeavesFurtherKeysUnread) {
  InputRig r;
  r.Type("ABCD");
  Text<255> text;
  // The third character changes the current key to Enter, so the loop ends before another key is
  // fetched and "D" stays on the line.
  r.input.InputLine(text, 3, true, true);
  EXPECT_EQ(text.str(), "ABC");
  ASSERT_TRUE(r.line.CharReady());
  EXPECT_EQ(r.line.ReadChar(), 'D');
}

TEST(LineEditorEnd, CarrierLossGivesTheSingleCharacter227) {
  InputRig r;
  r.Prompt("Q? ");
  r.Type("AB");
  // "AB" is taken and echoed first; the loss comes during the wait for a third key, and the
  // returned text no longer holds "AB".
  r.waiter.HangUpAt(2000);
  Text<255> text;
  r.input.InputLine(text, 20, true, false);
  EXPECT_EQ(text.str(), "\xe3");
  EXPECT_GE(r.host.carrierChecks, 2);  // the wait's and the editor's
  // The line keeps what was sent; the editor does not put its text there.
  EXPECT_EQ(r.state.currentLine.str(), "Q? AB");
}

TEST(LineEditorEnd, LoggedOffEndsAtOnce) {
  InputRig r;
  r.flags.logoffRequested = true;
  r.Type("ABC\r");
  Text<255> text = "OLD";
  r.input.InputLine(text, 20, true, false);
  // The key wait tests the log-off flag before it looks at any key, so neither the starting value
  // nor the waiting "ABC" survives in the text.
  EXPECT_EQ(text.str(), "\xe3");
  EXPECT_EQ(r.waiter.waits, 0);
}

TEST(LineEditorEnd, CurrentLineIsThePromptAndTheText) {
  InputRig r;
  r.Prompt("Q? ");
  r.Type("AB\b\r");
  r.console.Device().cursorMoved = true;
  Text<255> text;
  r.input.InputLine(text, 20, true, false);
  EXPECT_EQ(r.state.currentLine.str(), "Q? A");
  EXPECT_FALSE(r.console.Device().cursorMoved);
  // Chat requests are looked at once, before the first key, not once per key.
  EXPECT_EQ(r.sysop.chatChecks, 1);
}

TEST(LineEditorEnd, ReadLineStartsEmptyWithEcho) {
  InputRig r;
  r.Type("x\r");
  // ReadLine edits a fresh text of its own, so the old contents are not a starting value as they
  // would be with InputLine.
  std::string line = "OLD";
  r.input.ReadLine(line, 10);
  EXPECT_EQ(line, "x");
  EXPECT_EQ(r.Caller(), "x");
}

TEST(LineEditorEnd, ColourIsResetBeforeTheLineAndAfterEveryKey) {
  InputRig r;
  r.state.ansiColor = true;
  r.Type("A\r");
  Text<255> text;
  r.input.InputLine(text, 20, true, false);
  // The resets come before the typed text is shown, after "A" arrives but before its echo, and
  // after Enter.
  EXPECT_EQ(r.Caller(), "\x1b[0m\x1b[0mA\x1b[0m");
}

TEST(LineEditorEnd, TypingAtColumn80StartsANewLineFirst) {
  InputRig r;
  // After 78 dashes "A" goes into column 79 and leaves the cursor at 80, so "B" gets a line end
  // first. The line end goes only to the screen, not into the text.
  r.Prompt(std::string(78, '-'));
  r.Type("AB\r");
  Text<255> text;
  r.input.InputLine(text, 20, true, false);
  EXPECT_EQ(r.Caller(), "A\r\nB");
  EXPECT_EQ(text.str(), "AB");
}

// Ctrl-K from the caller (taken by the line driver) or from the node's keyboard cancels the
// output; the editor then shows "^K" once, its prompt and what was typed again.
TEST(LineEditorRedraw, CtrlKFromEitherSideIsMarkedOnceAndRedrawsThePromptAndText) {
  // The two sides take different paths. A local Ctrl-K reaches the editor with no redraw pending,
  // so the editor cancels the output itself; for the caller's, the line has already cancelled and
  // the editor must not do it again.
  for (bool local : {false, true}) {
    InputRig r;
    r.Prompt("Name? ");
    r.Type("AB");
    if (local) {
      r.waiter.LocalKeysAt(1000, "\x0b");
    } else {
      r.waiter.CallerTypesAt(1000, "\x0b");
    }
    r.waiter.CallerTypesAt(2000, "C\r");
    Text<255> text;
    r.input.InputLine(text, 20, true, false);
    EXPECT_EQ(text.str(), "ABC") << local;
    // After the mark and its line end come the redraw's carriage return, the prompt, the "AB" kept
    // in the text, and then the newly typed "C".
    EXPECT_EQ(r.Caller(), "AB^K\r\n\rName? ABC") << local;
  }
}

TEST(LineEditorRedraw, RequestRedrawAfterAWarningShowsThePromptAgain) {
  InputRig r;
  r.Prompt("Q? ");
  r.Type("A");
  r.waiter.CallerTypesAt(1000, "\r");
  r.host.onWarn = [&](int n) {
    // The warning hook runs at the start of each pass, before the wait for a key. The second pass
    // is the first with "A" already in the text, which shows that the redraw brings typed text
    // back.
    if (n != 2) return;
    r.output.SendOut("WARN");
    r.input.RequestRedraw();
  };
  Text<255> text;
  r.input.InputLine(text, 20, true, false);
  EXPECT_EQ(r.Caller(), "AWARN\rQ? A");
  EXPECT_EQ(text.str(), "A");
}

TEST(LineEditorRedraw, RequestRedrawDropsTypeAhead) {
  InputRig r;
  r.state.typeAhead = "XYZ";
  r.input.RequestRedraw();
  EXPECT_EQ(r.state.typeAhead.str(), "");
  // This is the redraw-pending mark; the line editor and the key wait both test for it.
  EXPECT_EQ(r.state.lineCount, 2000);
}

TEST(LineEditorRedraw, APendingRedrawAbove3000ComesFirst) {
  InputRig r;
  r.Prompt("Q? ");
  r.state.lineCount = 3500;
  r.Type("A\r");
  Text<255> text;
  r.input.InputLine(text, 20, true, false);
  // The redraw before the loop sets the line count back to 1, so the first pass does not show the
  // prompt a second time.
  EXPECT_EQ(r.Caller(), "\rQ? A");
}

}  // namespace
}  // namespace qg
