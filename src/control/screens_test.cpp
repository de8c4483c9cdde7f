/*
 * Runs the door's screens against a simulated caller and compares the text the caller receives,
 * cursor moves included. Each test sets up the config lines, flags or typed answers it needs,
 * calls one Screens method and then looks in r.Caller() for a cursor move directly followed by its
 * text. Pauses are measured as differences of the rig's own clock. Answers must be typed before
 * the screen that reads them is shown, because the call returns only when the screen is done.
 */
#include "control/screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/control_rig_test.h"
#include "control/door_config.h"
#include "host/door_state.h"
#include "questionnaire/questionnaire_state.h"
#include "support/input_rig.h"
#include "terminal/display_files.h"

namespace qg {
namespace {

// The cursor move the display sends for (x, y).
std::string At(int x, int y) {
  // The row goes before the column in the sequence, the reverse of the argument order: At(38, 11)
  // gives ESC[11;38f.
  return "\x1b[" + std::to_string(y) + ";" + std::to_string(x) + "f";
}

// Members are constructed in the order they are declared, so each object has to stand below those
// it is built from, and screens comes last.
class ScreensTest : public ::testing::Test {
 protected:
  // Colour starts off so that tests can expect a text right behind its cursor move; the colour
  // title test switches it on.
  ScreensTest() { r.state.ansiColor = false; }

  // The caller answers each prompt in turn; a caller asked for more hangs up.
  void Answers(const std::vector<std::string>& answers) {
    // Each answer gets its own carriage return, so the answer "" is a bare Enter.
    for (const std::string& a : answers) r.Type(a + "\r");
    // The hang-up is set one hour ahead on the rig's clock (3,600,000 ms). A screen that asks for
    // more answers than were typed then ends with a lost caller instead of waiting without end.
    r.waiter.HangUpAt(r.clock.MonotonicMs() + 3'600'000);
  }

  inputrig::InputRig r;
  QuestionnaireState quiz;
  DoorConfig config{quiz.upgradeSettings};
  DoorState state;
  controltest::RecordingReporter reporter{r.flags};
  DisplayFiles displayFiles{r.display, r.input, r.files, r.flags, r.settings};
  // ScreenLinks holds references only, so the objects named here must outlive screens; as the last
  // member it is destroyed first.
  Screens screens{ScreenLinks{r.display, r.input, r.state, displayFiles, r.flags, state, config,
                              reporter, r.clock}};
};

TEST(CentredColumn, CentresAndStaysOnTheScreen) {
  struct Case {
    std::size_t length;
    int column;
  };
  // Worked through (77 - length) / 2 + 2: length 5 gives 36 + 2 = 38, and 27 gives 25 + 2 = 27.
  // Length 78 pins signed division that rounds toward zero: -1 / 2 is 0, so the column is 2 and
  // not 1. Length 80 gives -1 + 2 = 1, and longer texts are held at 1.
  const std::vector<Case> cases{{0, 40}, {5, 38}, {27, 27}, {49, 16}, {76, 2},
                                {77, 2}, {78, 2}, {80, 1},  {200, 1}, {255, 1}};
  for (const Case& c : cases) EXPECT_EQ(CentredColumn(c.length), c.column) << c.length;
}

TEST_F(ScreensTest, AlreadyRegisteredNoticeIsCentredOnRowEleven) {
  config.SetLine(DoorConfig::kAlreadyRegistered, "Hello");
  // Read before the call, so that the difference at the end covers the whole pause.
  const std::int64_t start = r.clock.MonotonicMs();
  screens.ShowAlreadyRegistered(false);
  const std::string out = r.Caller();
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find(At(38, 11) + "Hello\r\n"), std::string::npos) << out;
  // The notice also ends the dialog; the flag is how the steps that follow learn of it.
  EXPECT_TRUE(r.flags.dialogFinished);
  EXPECT_GE(r.clock.MonotonicMs() - start, 3000);
}

TEST_F(ScreensTest, AlreadyRegisteredIsMeasuredBeforeItsMacrosAreExpanded) {
  // No line is configured, so the default text is shown. Its column is (77 - 49) / 2 + 2 = 16,
  // counted with the macros still unexpanded; the expected text stops where the expanded part
  // begins.
  screens.ShowAlreadyRegistered(false);
  // The default text has 49 characters.
  EXPECT_NE(r.Caller().find(At(16, 11) + "You are already registered, "), std::string::npos);
}

// The column follows from the 27 measured characters, (77 - 27) / 2 + 2 = 27, and not from the 28
// that are shown, which would give 26. The dots stand two columns apart, from 44 to 52, each sent
// with its own cursor move and a blank behind it.
TEST_F(ScreensTest, PartingScreenCentresTheMeasuredTextAndShowsFiveDots) {
  config.SetLine(DoorConfig::kBbsName, "The Test Board");
  const std::int64_t start = r.clock.MonotonicMs();
  screens.ShowParting();
  const std::string out = r.Caller();
  // "Returning to The Test Board" is 27 characters; two blanks are shown after "to".
  const std::string expected = At(27, 20) + "Returning to  The Test Board" + At(29, 22) +
                               "Please WAIT " + At(44, 22) + ". " + At(46, 22) + ". " + At(48, 22) +
                               ". " + At(50, 22) + ". " + At(52, 22) + ". ";
  EXPECT_NE(out.find(expected), std::string::npos) << out;
  // One pause of 225 ms for each of the five dots, 1125 ms in all.
  EXPECT_GE(r.clock.MonotonicMs() - start, 5 * 225);
}

TEST_F(ScreensTest, PartingScreenOfALongNameStaysOnTheScreen) {
  // "Returning to " and 90 letters measure 103 characters, for which the formula gives -13 + 2 =
  // -11; the column is held at 1.
  config.SetLine(DoorConfig::kBbsName, std::string(90, 'B'));
  screens.ShowParting();
  EXPECT_NE(r.Caller().find(At(1, 20) + "Returning to  BBB"), std::string::npos);
}

TEST_F(ScreensTest, ErrorNoticeWaitsFiveSeconds) {
  const std::int64_t start = r.clock.MonotonicMs();
  screens.ShowErrorNotice();
  // The notice begins on a fresh line at a fixed indent of three blanks, without a cursor move.
  EXPECT_NE(
      r.Caller().find("\r\n   Errors encounter!!    Please leave a message to your SysOp \r\n"),
      std::string::npos);
  EXPECT_GE(r.clock.MonotonicMs() - start, 5000);
}

TEST_F(ScreensTest, ColourTitleDrawsTheFrameAndTheTexts) {
  r.state.ansiColor = true;
  Answers({""});
  screens.ShowTitle(true);
  const std::string out = r.Caller();
  EXPECT_NE(out.find(At(1, 1) + "\xda"), std::string::npos);
  EXPECT_NE(out.find(At(79, 1) + "\xbf"), std::string::npos);
  EXPECT_NE(out.find(At(1, 22) + "\xc0"), std::string::npos);
  EXPECT_NE(out.find(At(79, 22) + "\xd9"), std::string::npos);
  // 77 line characters from column 2 reach column 78, which just fills the gap between the corners
  // in columns 1 and 79.
  EXPECT_NE(out.find(At(2, 1) + std::string(77, '\xc4')), std::string::npos);
  EXPECT_NE(out.find(At(2, 22) + std::string(77, '\xc4')), std::string::npos);
  // The sides cover rows 2 to 21, between the corner rows 1 and 22, and each row is drawn left
  // side first, then right.
  for (int row = 2; row <= 21; ++row) {
    EXPECT_NE(out.find(At(1, row) + "\xb3" + At(79, row) + "\xb3"), std::string::npos) << row;
  }
  EXPECT_EQ(out.find(At(1, 23)), std::string::npos);
  EXPECT_NE(out.find(" Q u i z  G a t e "), std::string::npos);
  EXPECT_NE(out.find("Version 3.12"), std::string::npos);
  EXPECT_NE(out.find("\x1b["), std::string::npos);
  // The one typed answer must be used up by the title, or the next question would take it as its
  // own.
  EXPECT_TRUE(r.state.stackedAnswers.empty());
}

TEST_F(ScreensTest, PlainTitleHasTheTextsAtTheirPlacesAndNoFrame) {
  Answers({"anything"});
  screens.ShowTitle(false);
  const std::string out = r.Caller();
  const std::vector<std::pair<std::string, std::string>> placed{
      {At(31, 3), " Q u i z  G a t e "},
      {At(34, 4), "Version 3.12"},
      {At(27, 6), " Answer Evaluation Door! "},
      {At(27, 21), "Press [Enter] to continue..."}};
  for (const auto& [at, text] : placed) EXPECT_NE(out.find(at + text), std::string::npos) << text;
  // For these five places only the cursor move is checked, not the text that follows.
  for (const auto& at : {At(17, 8), At(31, 9), At(33, 11), At(28, 12), At(31, 14)})
    EXPECT_NE(out.find(at), std::string::npos);
  EXPECT_EQ(out.find('\xb3'), std::string::npos);
  // A colour code must not reach the caller as plain text when colour is off.
  EXPECT_EQ(out.find("$RED$"), std::string::npos);
  EXPECT_TRUE(r.state.stackedAnswers.empty());
}

TEST_F(ScreensTest, TitleIsSkippedOnceTheCallerIsLoggedOff) {
  // With the flag set not even the screen is cleared, and no answer is typed because none may be
  // asked for.
  r.flags.logoffRequested = true;
  screens.ShowTitle(false);
  EXPECT_EQ(r.Caller(), "");
}

// One answer at the intro question and the state of the two flags expected after it.
struct IntroCase {
  std::string answer;
  bool logoff;
  bool finished;
};

TEST_F(ScreensTest, IntroAnswersDecide) {
  // Case does not matter, but the whole answer counts: "N" ends the dialog while "NO" goes on, as
  // does an empty answer.
  const std::vector<IntroCase> cases{{"G", true, true},  {"g", true, true},    {"N", false, true},
                                     {"q", false, true}, {"NO", false, false}, {"", false, false},
                                     {"Y", false, false}};
  for (const IntroCase& c : cases) {
    // Both flags are cleared for each case, because a "G" or "N" before would otherwise still
    // show, and a set logoffRequested keeps a screen from running at all.
    r.flags.logoffRequested = false;
    r.flags.dialogFinished = false;
    r.Type(c.answer + "\r");
    screens.ShowIntro();
    EXPECT_EQ(r.flags.logoffRequested, c.logoff) << c.answer;
    EXPECT_EQ(r.flags.dialogFinished, c.finished) << c.answer;
  }
  EXPECT_NE(r.Caller().find("Would you like to continue with registration?  "), std::string::npos);
}

TEST_F(ScreensTest, IntroShowsItsFileAndATildeQuestionAsksNothing) {
  {
    // Written in binary mode so that the line end stays as given, and closed before ShowIntro
    // reads the file, since the text may sit in the stream's buffer until then.
    std::FILE* f = std::fopen("INTRO", "wb");
    std::fputs("Welcome to the questionnaire\r\n", f);
    std::fclose(f);
  }
  config.SetLine(DoorConfig::kIntroFile, "INTRO");
  // A question of "~" means no question, so no answer is typed here.
  state.introPrompt = "~";
  screens.ShowIntro();
  const std::string out = r.Caller();
  EXPECT_NE(out.find("Welcome to the questionnaire"), std::string::npos);
  EXPECT_EQ(out.find("registration"), std::string::npos);
  EXPECT_FALSE(r.flags.dialogFinished);
}

TEST_F(ScreensTest, IntroFileWithAnUnsetNodeNameIsReportedAndNotShown) {
  // Removed from the environment of the test process, as a value set outside would let the name
  // expand.
  unsetenv("PCBNODE");
  config.SetLine(DoorConfig::kIntroFile, "INTRO%PCBNODE%");
  state.introPrompt = "~";
  screens.ShowIntro();
  // An assertion that stops the test, because the next line reads the first report.
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].code, 105);
  EXPECT_FALSE(r.flags.noFailure);
}

}  // namespace
}  // namespace qg
