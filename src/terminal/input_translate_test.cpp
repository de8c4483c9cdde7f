// The prompt translation file: words typed at a prompt replaced, and display files requested.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/input_rig.h"

namespace qg {
namespace {

using inputrig::InputRig;

void WriteLines(const std::string& name, const std::vector<std::string>& lines) {
  std::ofstream out(name, std::ios::binary);
  for (const std::string& l : lines) out << l << "\r\n";
}

const std::vector<std::string> kWords{
    "; the door's prompt words", "",          "20 HELP H", "5 HELP ?    ; help for most callers",
    "  0   BYE    G  ",          "0 TWO A B",
};

struct TranslateCase {
  std::int16_t security;
  const char* stacked;
  const char* after;
};

TEST(TranslateAnswer, FirstLineForTheCallersLevelAndTheExactWordWins) {
  const std::vector<TranslateCase> cases{
      {10, "HELP REST", "? REST"},  // the 20 line needs a higher level
      {20, "HELP", "H"},
      {4, "HELP", "HELP"},  // no line for so low a level
      {0, "BYE", "G"},
      {10, "TWO", "A B"},  // the rest of the line, inner blanks kept
      {10, "NONE X", "NONE X"},
      {10, "help", "help"},  // words are matched exactly
      {10, "", ""},
  };
  for (const TranslateCase& c : cases) {
    InputRig r;
    WriteLines("PROXMORE", kWords);
    r.settings.currentSecurity = c.security;
    r.state.stackedAnswers = c.stacked;
    r.input.TranslateAnswer("PROXMORE");
    EXPECT_EQ(r.state.stackedAnswers.str(), c.after) << c.security << " " << c.stacked;
    EXPECT_EQ(r.host.captured, "");
  }
}

TEST(TranslateAnswer, WithoutAFileOrANameNothingChanges) {
  for (const char* name : {"PROXMORE", ""}) {
    InputRig r;
    if (*name == '\0') WriteLines("PROXMORE", kWords);
    r.state.stackedAnswers = "BYE NOW";
    r.input.TranslateAnswer(name);
    EXPECT_EQ(r.state.stackedAnswers.str(), "BYE NOW") << name;
  }
}

TEST(TranslateAnswer, TheCallersLanguageHasItsOwnFile) {
  struct Case {
    bool languageFile;
    const char* language;
    const char* after;
  };
  const std::vector<Case> cases{
      {true, ".FR ", "Y"},     // PROXMORE.FR wins
      {false, ".FR ", "OUI"},  // without it the plain file is used
      {true, "    ", "OUI"},   // no language: the plain file
  };
  for (const Case& c : cases) {
    InputRig r;
    WriteLines("PROXMORE", {"0 NO N"});
    if (c.languageFile) WriteLines("PROXMORE.FR", {"0 OUI Y"});
    r.host.languageExt = c.language;
    r.state.stackedAnswers = "OUI";
    r.input.TranslateAnswer("PROXMORE");
    EXPECT_EQ(r.state.stackedAnswers.str(), c.after) << c.languageFile << c.language;
  }
}

TEST(TranslateAnswer, ATranslationIsNotedInTheCaptureFile) {
  InputRig r;
  WriteLines("PROXMORE", kWords);
  r.settings.currentSecurity = 10;
  r.host.captureOpen = true;
  r.state.stackedAnswers = "HELP REST";
  r.input.TranslateAnswer("PROXMORE");
  EXPECT_EQ(r.host.captured, "[xlat: from=HELP to=? REST]\r\n");
}

// "10 X DISP-C:\GEN\BULL": callers of level 10 and above who type X at "More:" see the
// bulletin and the display goes on; below 10, X is an ordinary command that stops it.
TEST(TranslateAnswer, ADisplayRequestAtMoreShowsTheFileToHighEnoughLevels) {
  struct Case {
    std::int16_t security;
    bool shown;
    bool stop;
    const char* stacked;
  };
  for (const Case& c : std::vector<Case>{
           {9, false, true, "X"}, {10, true, false, "OLD"}, {11, true, false, "OLD"}}) {
    InputRig r;
    WriteLines("PROXMORE", {"10 X DISP-C:\\GEN\\BULL"});
    r.settings.currentSecurity = c.security;
    r.settings.pageLength = 10;
    r.state.lineCount = 11;
    r.state.stackedAnswers = "OLD";
    std::vector<std::string> requested;
    r.input.SetDisplayFiles(nullptr, [&](std::string_view f) { requested.emplace_back(f); });
    r.Type("x\r");
    EXPECT_EQ(r.input.MorePrompt(), c.stop) << c.security;
    EXPECT_EQ(requested,
              c.shown ? std::vector<std::string>{"C:\\GEN\\BULL"} : std::vector<std::string>{})
        << c.security;
    EXPECT_EQ(r.state.stackedAnswers.str(), c.stacked) << c.security;
  }
}

TEST(TranslateAnswer, ADisplayStoppedByTheCallerEndsWithPressEnter) {
  InputRig r;
  WriteLines("PROXMORE", {"0 NEWS DISP-NEWS TAIL"});
  r.input.SetDisplayFiles(nullptr, [&](std::string_view) { r.state.lineCount = 1000; });
  r.state.stackedAnswers = "NEWS NEXT";
  r.Type("\r");
  r.input.TranslateAnswer("PROXMORE");
  EXPECT_NE(r.Caller().find("Press (Enter) to continue:"), std::string::npos);
  // Press Enter drops what was typed ahead; the rest of the translation stays.
  EXPECT_EQ(r.state.stackedAnswers.str(), "TAIL");
}

TEST(TranslateAnswer, ADisplayRequestAfterPressEnterWorksToo) {
  InputRig r;
  WriteLines("PROXMORE", {"0 X DISP-BULL"});
  std::vector<std::string> requested;
  r.input.SetDisplayFiles(nullptr, [&](std::string_view f) { requested.emplace_back(f); });
  r.Type("x\r");
  r.input.PressEnter();
  EXPECT_EQ(requested, std::vector<std::string>{"BULL"});
  EXPECT_EQ(r.state.stackedAnswers.str(), "");
}

}  // namespace
}  // namespace qg
