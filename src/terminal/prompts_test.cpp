// Reading answers, the prompts, and the page pause with everything it keeps and gives back.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/input_rig.h"

namespace qg {
namespace {

using inputrig::InputRig;

// Runs the input methods on an InputRig: what the caller types is queued first, because the call
// under test reads it before returning, and then the bytes sent and the state left behind are
// compared. The prompt texts must match to the last blank, since Erased takes its count of blanks
// from their length.
const std::string kMore = "More: (Enter) or (Y)es, (N)o, (NS)non-stop? ";
const std::string kEnter = "Press (Enter) to continue: ";

// What EraseLine sends without colour: CR, a blank for each character of the line (the prompt
// and the answer) and for each character of the answer once more, CR.
std::string Erased(const std::string& line, const std::string& answer) {
  // For the line "Q? yes" with the answer "yes" this is 6 + 3 = 9 blanks between the two CRs.
  return "\r" + std::string(line.size() + answer.size(), ' ') + "\r";
}

int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// ---- ReadAnswer ----

struct AnswerCase {
  std::string typed;
  // Passed to ReadAnswer: 0 ends the line with CR LF, a value above 0 blanks the prompt and answer
  // instead.
  std::int16_t erase;
  std::string stacked;
  // The counter after the answer; -30000 is what the NS suffix leaves, so low that MorePrompt does
  // not ask. NS typed alone is an ordinary answer and leaves no such value.
  std::int16_t lineCount;
};

TEST(ReadAnswer, UpperCasesErasesOrEndsTheLineAndTakesTheNonStopSuffix) {
  const std::vector<AnswerCase> cases{
      {"abc", 0, "ABC", 2},  // the line end counts a line
      {"yes", 5, "YES", 1},  // erasing does not
      {"abc ns", 0, "ABC", -30000}, {"x;ns", 5, "X", -30000},
      {"ns", 0, "NS", 2},           {"a\xe1z", 0, "A\xe1Z", 2},  // only a..z change case
  };
  for (const AnswerCase& c : cases) {
    InputRig r;
    r.Prompt("Q? ");
    r.Type(c.typed + "\r");
    r.input.ReadAnswer(c.erase);
    EXPECT_EQ(r.state.stackedAnswers.str(), c.stacked) << c.typed;
    EXPECT_EQ(r.state.lineCount, c.lineCount) << c.typed;
    // The prompt given through r.Prompt is not among the bytes of Caller(), yet its three
    // characters count in the line to be blanked.
    const std::string end = c.erase > 0 ? Erased("Q? " + c.typed, c.typed) : "\r\n";
    EXPECT_EQ(r.Caller(), c.typed + end) << c.typed;
  }
}

TEST(ReadAnswer, ACancelWhileTypingEmptiesTheAnswerTypedSoFar) {
  InputRig r;
  r.Prompt("Q? ");
  r.Type("AB");
  // The cancel byte comes after AB and before C, so AB must vanish from the answer while its echo
  // stays in the output, followed by ^K, a line end and the prompt once more.
  r.waiter.CallerTypesAt(1000, "\x0b");
  r.waiter.CallerTypesAt(2000, "C\r");
  r.input.ReadAnswer(0);
  EXPECT_EQ(r.state.stackedAnswers.str(), "C");
  EXPECT_EQ(r.Caller(), "AB^K\r\n\rQ? C\r\n");
}

// ---- the prompts ----

TEST(AskPrompt, ShowsErasesTranslatesAndResetsTheLineCount) {
  InputRig r;
  r.state.lineCount = 17;
  // The temporary stream closes at the end of this statement, so the file is complete before
  // AskPrompt needs it. Its line turns the answer C into Y; the second word, LATER, is only
  // upper-cased.
  std::ofstream("PROXMORE") << "0 C Y\r\n";
  r.Type("c later\r");
  r.input.AskPrompt("Continue?", "(Y/N)");
  // The prompt is 15 characters with the blank put between its two parts, and the answer 7, so 22
  // + 7 = 29 blanks are sent.
  EXPECT_EQ(r.Caller(), "Continue? (Y/N)c later" + Erased("Continue? (Y/N)c later", "c later"));
  EXPECT_EQ(r.state.stackedAnswers.str(), "Y LATER");
  EXPECT_EQ(r.state.lineCount, 1);
}

TEST(AskPrompt, ShowsThePromptInColour) {
  InputRig r;
  r.state.ansiColor = true;
  r.Type("\r");
  r.input.AskPrompt("Go?", "(Y)");
  const std::string sent = r.Caller();
  // Each colour code is 9 bytes, so 9 + 4 + 9 + 3 = 25 covers both parts of the prompt; what
  // follows is not compared.
  EXPECT_EQ(sent.substr(0, 25), "\x1b[0;1;33mGo? \x1b[0;1;32m(Y)");
}

TEST(AskOptional, ShowsTheNoneChoiceEndsTheLineAndDoesNotTranslate) {
  InputRig r;
  // This would turn MORE into LESS if the answer were translated, so the MORE left at the end
  // proves that it is not.
  std::ofstream("PROXMORE") << "0 MORE LESS\r\n";
  r.Type("more\r");
  r.input.AskOptional("Topic:");
  EXPECT_EQ(r.Caller(), "Topic: (Enter)=none? more\r\n");
  EXPECT_EQ(r.state.stackedAnswers.str(), "MORE");
}

TEST(PressEnter, DropsWhatWasTypedAheadAndLeavesTheNewAnswer) {
  InputRig r;
  // An old answer is planted so that the X at the end shows it was replaced, not added to.
  r.state.stackedAnswers = "OLD";
  r.state.currentAnswer = "CUR";
  r.Type("x\r");
  r.input.PressEnter();
  // The line end leaves its LF on the current line, so the prompt's line is one longer.
  EXPECT_EQ(r.Caller(), "\r\n" + kEnter + "x" + Erased("\n" + kEnter + "x", "x"));
  EXPECT_EQ(r.state.stackedAnswers.str(), "X");
}

TEST(PressEnter, IsTheWaitOfTheDisplayLanguage) {
  InputRig r;
  r.Type("\r");
  r.display.Show("@WAIT@Hello");
  // With an empty answer only the line itself is blanked: the LF and the 27 characters of the
  // prompt make 28 blanks. Hello comes after them, so the wait ends before the text is shown.
  EXPECT_EQ(r.Caller(), "\r\n" + kEnter + Erased("\n" + kEnter, "") + "Hello");
}

// ---- MorePrompt ----

struct MoreCase {
  const char* name;
  std::string typed;
  // What MorePrompt returns: true tells the display to stop.
  bool stop;
  // The counter left behind: 1 starts a new page, 1000 makes a later MorePrompt stop at once, and
  // -30000 keeps it from asking.
  std::int16_t lineCount;
  std::string stacked;
  int prompts;
};

void PrintTo(const MoreCase& c, std::ostream* os) {
  *os << c.name;
}

class MoreAnswers : public ::testing::TestWithParam<MoreCase> {};

TEST_P(MoreAnswers, GoOnStopOrRunNonStop) {
  const MoreCase& c = GetParam();
  InputRig r;
  r.settings.pageLength = 10;
  // One line past the page of 10, so that the prompt appears.
  r.state.lineCount = 11;
  r.state.stackedAnswers = "OLD";
  r.state.currentAnswer = "CUR";
  // Two errors are counted beforehand; finding exactly two afterwards shows that the prompt gives
  // the count back, even when F or ? made it ask twice.
  r.fatal.CountInputError(5);
  r.fatal.CountInputError(5);
  std::vector<std::string> helpSaw;
  // Records the file name together with the stacked answers as they stand during the call, because
  // MorePrompt puts the old answers back before it returns.
  r.input.SetDisplayFiles(
      [&](std::string_view name) {
        helpSaw.push_back(std::string(name) + "|" + r.state.stackedAnswers.str());
      },
      nullptr);
  r.Type(c.typed);

  EXPECT_EQ(r.input.MorePrompt(), c.stop);

  EXPECT_EQ(r.state.lineCount, c.lineCount);
  EXPECT_EQ(r.state.stackedAnswers.str(), c.stacked);
  EXPECT_EQ(r.state.currentAnswer.str(), "CUR");
  EXPECT_EQ(r.fatal.inputErrorCount(), 2);
  EXPECT_EQ(Count(r.Caller(), "More:"), c.prompts);
  // One entry, false, for each prompt shown, so a prompt asked twice must give two.
  EXPECT_EQ(r.host.timeLeftShown, std::vector<bool>(c.prompts, false));
  // rfind from position 0 can only match at the start, so this picks the rows whose typed text
  // begins with a question mark.
  if (c.typed.rfind("?", 0) == 0) {
    EXPECT_EQ(helpSaw.size(), 1u);
  } else {
    EXPECT_TRUE(helpSaw.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Page, MoreAnswers,
    ::testing::Values(MoreCase{"Enter", "\r", false, 1, "OLD", 1},
                      MoreCase{"Blanks", "   \r", false, 1, "OLD", 1},
                      // The answers typed after Y are dropped with the restored answers.
                      MoreCase{"YesThenNo", "Y N\r", false, 1, "OLD", 1},
                      MoreCase{"YesWord", "yes\r", false, 1, "OLD", 1},
                      MoreCase{"No", "N\r", true, 1000, "OLD", 1},
                      MoreCase{"NoWord", "no\r", true, 1000, "OLD", 1},
                      // What follows N stays in force.
                      MoreCase{"NoAndMore", "N X\r", true, 1000, "X", 1},
                      // A command word stops the display and waits for the door's next prompt.
                      MoreCase{"Command", "R\r", true, 1000, "R", 1},
                      MoreCase{"CommandAndMore", "R S\r", true, 1000, "R S", 1},
                      MoreCase{"NonStop", "NS\r", false, -30000, "OLD", 1},
                      MoreCase{"NonStopWord", "NSX\r", false, -30000, "OLD", 1},
                      // F drops what was typed after it and asks again.
                      MoreCase{"Flag", "F Y\r\r", false, 1, "OLD", 2},
                      MoreCase{"Help", "?\rY\r", false, 1, "OLD", 2}),
    test::CaseName());

TEST(MorePrompt, SendsThePromptErasesItAndGivesTheColourBack) {
  InputRig r;
  r.settings.pageLength = 10;
  r.state.lineCount = 11;
  r.state.currentColor = "\x1b[0;1;33m";
  // Set beforehand so that the last check shows MorePrompt clearing it.
  r.console.Device().cursorMoved = true;
  r.Type("Y N\r");
  EXPECT_FALSE(r.input.MorePrompt());
  // The prompt has 44 characters and the answer 3, so 47 + 3 = 50 blanks go out before the colour
  // code is sent again.
  EXPECT_EQ(r.Caller(), kMore + "Y N" + Erased(kMore + "Y N", "Y N") + "\x1b[0;1;33m");
  EXPECT_EQ(r.state.currentColor.str(), "\x1b[0;1;33m");
  EXPECT_FALSE(r.console.Device().cursorMoved);
}

TEST(MorePrompt, HelpSeesTheTopicTypedAfterTheQuestionMark) {
  InputRig r;
  r.settings.pageLength = 10;
  r.state.lineCount = 11;
  std::vector<std::string> helpSaw;
  r.input.SetDisplayFiles(
      [&](std::string_view name) {
        helpSaw.push_back(std::string(name) + "|" + r.state.stackedAnswers.str());
      },
      nullptr);
  r.Type("? more\rY\r");
  EXPECT_FALSE(r.input.MorePrompt());
  // The question mark is gone and the topic upper-cased by the time the help is shown.
  EXPECT_EQ(helpSaw, std::vector<std::string>{"PROMORE|MORE"});
}

TEST(MorePrompt, NoTimeLeftTagInALocalCall) {
  InputRig r;
  r.settings.pageLength = 10;
  // With this mode the prompt leaves no entry in timeLeftShown, where the cases above get one for
  // each prompt.
  r.settings.modeChar = 'K';
  r.state.lineCount = 11;
  r.Type("\r");
  r.input.MorePrompt();
  EXPECT_TRUE(r.host.timeLeftShown.empty());
}

TEST(MorePrompt, TwentyPromptsWithoutAnAnswerLogTheCallerOff) {
  InputRig r;
  r.settings.pageLength = 10;
  r.state.lineCount = 11;
  std::string typed;
  // More answers than the 20 prompts allowed, so the limit ends the loop and not a lack of input.
  for (int i = 0; i < 25; ++i) typed += "F\r";
  r.Type(typed);
  EXPECT_TRUE(r.input.MorePrompt());
  EXPECT_EQ(Count(r.Caller(), "More:"), 20);
  ASSERT_EQ(r.host.logged.size(), 1u);
  EXPECT_EQ(r.host.logged[0].text, "Excessive Input Errors!");
  EXPECT_TRUE(r.flags.logoffRequested);
  EXPECT_EQ(r.fatal.inputErrorCount(), 0);
}

TEST(MorePrompt, StopsAtOnceWhenStoppedOrLoggedOff) {
  for (bool loggedOff : {false, true}) {
    InputRig r;
    r.settings.pageLength = 10;
    // Each round has one reason to stop: a counter of 1000 without a logoff, or a logoff with a
    // counter of 11 that would otherwise bring up the prompt.
    r.state.lineCount = loggedOff ? 11 : 1000;
    r.flags.logoffRequested = loggedOff;
    EXPECT_TRUE(r.input.MorePrompt());
    EXPECT_EQ(r.Caller(), "");
    // The time is checked once even when nothing is asked.
    EXPECT_EQ(r.host.timeChecks, 1);
  }
}

struct PauseCase {
  std::int16_t pageLength;
  bool noPagePause;
  std::int16_t lineCount;
  bool asks;
};

TEST(MorePrompt, AsksOnlyPastAPageOfMoreThanFiveLines) {
  const std::vector<PauseCase> cases{
      {10, false, 11, true}, {6, false, 7, true},        {5, false, 50, false},
      {0, false, 50, false}, {10, true, 50, false},      {10, false, 10, false},
      {10, false, 0, false}, {10, false, -30000, false},
  };
  for (const PauseCase& c : cases) {
    InputRig r;
    r.settings.pageLength = c.pageLength;
    r.settings.noPagePause = c.noPagePause;
    r.state.lineCount = c.lineCount;
    // Answers the prompt in the rows that ask; in the others it stays unread.
    r.Type("\r");
    EXPECT_FALSE(r.input.MorePrompt());
    EXPECT_EQ(Count(r.Caller(), "More:"), c.asks ? 1 : 0)
        << c.pageLength << " " << c.noPagePause << " " << c.lineCount;
  }
}

struct CursorCase {
  bool moved;
  int row;
  std::int16_t lineCount;
  bool asks;
};

// A screen drawn with cursor positioning counts by the row its cursor reached.
TEST(MorePrompt, CountsByTheCursorRowAfterCursorPositioning) {
  const std::vector<CursorCase> cases{
      {true, 22, 3, true},     // row 22 counts as 23 lines, past the page of 22
      {false, 22, 3, false},   // without positioning the counter stands
      {true, 23, 3, false},    // the last row of the window is not taken
      {true, 1, 3, false},     // nor the first
      {true, 22, 1, false},    // a counter just reset is not replaced
      {true, 22, 100, false},  // nor one beyond 99
  };
  for (const CursorCase& c : cases) {
    InputRig r;
    // A counter of 100 is past a page of 22 and would ask by itself; with a page of 200 the row
    // shows that the cursor row did not replace it.
    r.settings.pageLength = c.lineCount == 100 ? 200 : 22;
    r.console.Write("\x1b[" + std::to_string(c.row) + ";1H");
    // Set after the Write, so the row's own value holds whatever the positioning did to the flag.
    r.console.Device().cursorMoved = c.moved;
    r.state.lineCount = c.lineCount;
    r.Type("\r");
    r.input.MorePrompt();
    EXPECT_EQ(Count(r.Caller(), "More:"), c.asks ? 1 : 0) << c.row << " " << c.lineCount;
  }
}

}  // namespace
}  // namespace qg
