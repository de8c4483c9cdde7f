// A local call on the sample board of `make demo`: `qgset demo` writes the board, the real
// quizgate runs with a pseudo-terminal as the node's own terminal, and the test answers the
// questionnaire as the sysop would, reading the local screen through a terminal emulator.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "e2e/call_rig.h"
#include "support/scratch_dir.h"

namespace qg {
namespace {

namespace fs = std::filesystem;
using e2e::Process;
using e2e::Terminal;

// The sysop at the node goes through the demo's questionnaire as a newcomer who does not
// support the board, up to the confirmation of the upgrade to level 20, and leaves it.
void AnswerTheDemoQuestionnaire(Terminal& node) {
  ASSERT_TRUE(node.Shows("Press [Enter] to continue...")) << "the title screen";
  node.Type("\r");
  ASSERT_TRUE(node.Shows("Would you like to answer a few questions"));
  node.Type("\r");
  const std::pair<const char*, const char*> answers[] = {
      {"Your city and state?", "Springfield, IL\r"},
      {"Your voice phone number?", "555-123-4567\r"},
      {"Your favourite colour", "blue\r"},
      {"Your hobby", "chess\r"},
      {"support the board", "N\r"},
      {"tell the sysop", "thanks\r"},
  };
  for (const auto& [prompt, answer] : answers) {
    ASSERT_TRUE(node.Shows(prompt)) << prompt;
    node.Type(answer);
  }
  ASSERT_TRUE(node.Shows("Your security level is           :  20"));
  EXPECT_TRUE(node.Shows("Your registration will expire on :"));
  node.Type("\r");
}

class DemoCall : public ::testing::Test {
 protected:
  void SetUp() override {
    Process demo({QG_BINARY_DIR "/qgset", "demo", board_.string()});
    ASSERT_EQ(demo.Wait(30).code, 0);
  }

  // The 400-byte record n (from 1) of the board's USERS file.
  std::string UserRecord(int n) {
    return scratch_.Read("PCB/MAIN/USERS").substr(static_cast<std::size_t>(n - 1) * 400, 400);
  }

  test::ScratchDir scratch_{"demo-call"};
  fs::path board_ = scratch_.path();
};

TEST_F(DemoCall, TheSysopAnswersAsANewcomerAndIsUpgraded) {
  const std::string before = UserRecord(1);
  const std::string otherBefore = UserRecord(2);
  ASSERT_EQ(static_cast<unsigned char>(before[107]), 10) << "the sysop stands at level 10";

  Terminal node(Terminal::kNodesTerminal);
  ASSERT_TRUE(node.ok());
  const std::string quiz = (board_ / "QUIZ").string();
  Process door(
      {"/bin/sh", "-c",
       "cd '" + quiz + "' && exec " QG_BINARY_DIR "/quizgate QUIZGATE.CFG 'C:\\PCB' LOCAL"},
      node.slave(),
      {"DOSDRIVE_C=" + board_.string(), "PCBNODE=1", "PCBDRIVE=C:", "PCBDIR=\\PCB", "TERM=xterm"});

  AnswerTheDemoQuestionnaire(node);
  if (HasFatalFailure()) return;
  // The closing text names no level of its own: the one in force during the call is still 10.
  ASSERT_TRUE(node.Shows("Thank you, SYSOP. Your upgrade is the one the last screen showed;"))
      << node.Text();
  EXPECT_EQ(node.Text().find("security level is 10"), std::string::npos) << node.Text();
  const e2e::Outcome outcome = door.Wait(60);
  ASSERT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.code, 20) << "the exit code is the new security level";

  const std::string after = UserRecord(1);
  EXPECT_EQ(static_cast<unsigned char>(after[107]), 20);
  EXPECT_EQ(after.substr(0, 25), before.substr(0, 25)) << "the name stays";
  EXPECT_NE(after.substr(185, 6), "000000") << "a registration period was given";
  EXPECT_EQ(UserRecord(2), otherBefore) << "no other caller's record changes";

  const std::string log = scratch_.Read("QUIZ/UPGRADE.LOG");
  EXPECT_NE(log.find("A: Springfield, IL\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("C: New Security = 20\r\n"), std::string::npos) << log;
  const std::string answersFile = scratch_.Read("QUIZ/ANSWERS/SURVEY.ANS");
  EXPECT_NE(answersFile.find("A: chess\r\n"), std::string::npos) << answersFile;
  EXPECT_FALSE(fs::exists(board_ / "QUIZ/LOG.TMP")) << "the work log was appended and removed";
}

// make demo's script on a terminal: the call, then what it says the call left.
TEST(DemoScript, OnATerminalItStartsTheCallAndTellsWhatTheCallLeft) {
  test::ScratchDir scratch("demo-script");
  // A build directory of its own, so that the board lands in this test's directory.
  const fs::path build = fs::path(scratch.path()) / "build";
  fs::create_directories(build);
  fs::create_symlink(QG_BINARY_DIR "/qgset", build / "qgset");
  fs::create_symlink(QG_BINARY_DIR "/quizgate", build / "quizgate");
  Terminal node(Terminal::kNodesTerminal);
  Process script({QG_SOURCE_DIR "/scripts/demo.sh", build.string()}, node.slave(), {"TERM=xterm"});
  ASSERT_TRUE(node.WaitFor("Press Enter to start the call. ")) << node.Received();
  node.Type("\r");
  AnswerTheDemoQuestionnaire(node);
  if (HasFatalFailure()) return;
  const e2e::Outcome outcome = script.Wait(60);
  ASSERT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.code, 0);

  const std::string board = (build / "demo").string();
  const std::string said = node.Received();
  for (const std::string& line : {
           std::string("The door ended with exit code 20: the caller's security level after the "
                       "call."),
           "Upgrade log:   " + board + "/QUIZ/UPGRADE.LOG",
           std::string("Caller log:    none: a local call logs no registration"),
           std::string("  security level           10  ->  20"),
       }) {
    EXPECT_NE(said.find(line + "\r\n"), std::string::npos) << line << "\n" << said;
  }
  EXPECT_EQ(said.find("Fatal report:"), std::string::npos) << said;
  // A field that was empty says so, and a text field is shown without the blanks that pad it.
  EXPECT_NE(said.find("  comment 1                (empty)  ->  thanks\r\n"), std::string::npos)
      << said;
  // What the script prints before and after the call fits a terminal of 80 columns, the lines
  // that name the board's files aside (their length is the board directory's).
  const std::size_t call = said.find("Press Enter to start the call.");
  const std::size_t report = said.find("The door ended");
  ASSERT_NE(report, std::string::npos) << said;
  const std::string printed = said.substr(0, call) + said.substr(report);
  for (std::size_t at = 0; at < printed.size();) {
    const std::size_t end = std::min(printed.find("\r\n", at), printed.size());
    const std::string line = printed.substr(at, end - at);
    if (line.find(board) == std::string::npos) {
      EXPECT_LE(line.size(), 80u) << line;
    }
    at = end + 2;
  }
  EXPECT_FALSE(fs::exists(board + "/PCB/MAIN/CALLER")) << "the caller log it says is not there";
}

}  // namespace
}  // namespace qg
