// The fatal report of the real quizgate program as a sysop meets it outside the call: copied to
// standard error unless that is the caller's line, after the local terminal is given back, and
// without the pause when nobody watches the local screen.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "e2e/call_rig.h"
#include "support/door_board.h"

namespace qg {
namespace {

constexpr const char* kTime = "@1992-12-02 10:00:00";
constexpr const char* kHeaderTail = " in QuizGate 3.40 of 04-01-91";
const std::string kUsersMessage = "Error: [9,999] Can't open: C:\\PCB\\MAIN\\USERS";

using e2e::OutputFile;

// A line as a terminal of 80 columns shows it: each row of it ended by a line end.
std::string InRowsOf80(const std::string& line) {
  std::string rows;
  for (std::size_t at = 0; at < line.size(); at += 80) rows += line.substr(at, 80) + "\n";
  return rows;
}

// A board whose USERS file is missing: start-up ends in the can't-open report for it.
class FatalReport : public ::testing::Test {
 protected:
  void SetUp() override { board.Write({"USERS"}); }
  test::DoorBoard board;
};

TEST_F(FatalReport, ARemoteCallsReportIsCopiedToStandardErrorAndThePauseIsSkipped) {
  e2e::Terminal caller(e2e::Terminal::kCallersLine);
  board.env.Set("COMDEV", caller.SlaveName());
  OutputFile err(board.dir.File("stderr.txt"));
  // Headless: no terminal on standard input, so no screen for the pause to be read on.
  e2e::Process door(e2e::DoorCommand({"NONE", "C:\\PCB"}, kTime), e2e::Stdio{-1, -1, err.fd()});
  const e2e::Outcome e = door.Wait();
  ASSERT_TRUE(e.exited);
  EXPECT_EQ(e.code, 99);
  EXPECT_EQ(err.Text(), std::string("12-02-92 10:00 (1) ") + kHeaderTail + "\n " + kUsersMessage +
                            " (" + board.dir.File("PCB/MAIN/USERS") + ")\n");
  EXPECT_EQ(err.Text().find("(15 second delay)"), std::string::npos) << err.Text();
  // The report's other ways are kept.
  EXPECT_EQ(board.CallerLog(), test::DoorBoard::LogLine("      " + kUsersMessage));
  EXPECT_NE(board.dir.Read("$door.err").find(kUsersMessage), std::string::npos);
}

TEST_F(FatalReport, AStandardErrorThatIsTheCallersLineGetsNoCopy) {
  e2e::Terminal caller(e2e::Terminal::kCallersLine);
  board.env.Set("COMDEV", "stdio");
  // The board hands the caller's connection to the door as all three standard descriptors.
  e2e::Process door(e2e::DoorCommand({"NONE", "C:\\PCB"}, kTime), caller.slave());
  const e2e::Outcome e = door.Wait();
  ASSERT_TRUE(e.exited);
  EXPECT_EQ(e.code, 99);
  EXPECT_NE(board.dir.Read("$door.err").find(kUsersMessage), std::string::npos);
  // The caller's record could not be read, so the line was not taken over yet: the report
  // would have reached the caller only as a copy on standard error.
  caller.HangUp();
  const std::string seen = caller.Received();
  EXPECT_EQ(seen.find(kHeaderTail), std::string::npos) << seen;
  EXPECT_EQ(seen.find(kUsersMessage), std::string::npos) << seen;
}

TEST_F(FatalReport, AtTheNodeTheCopyFollowsTheScreenGivenBack) {
  // The sysop starts a local call by hand in a terminal, which is all three descriptors.
  e2e::Terminal node(e2e::Terminal::kNodesTerminal);
  e2e::Process door(e2e::DoorCommand({"NONE", "C:\\PCB", "LOCAL"}, kTime), node.slave(),
                    {"TERM=xterm"});
  ASSERT_NE(node.WaitPast("(15 second delay) Press (Enter): "), std::string::npos)
      << node.Received();
  node.Type("\r");  // the sysop has read the screen
  const e2e::Outcome e = door.Wait();
  ASSERT_TRUE(e.exited);
  EXPECT_EQ(e.code, 99);
  // Back on the terminal's own screen the report stays readable after the door has gone.
  const std::string note = " (" + board.dir.File("PCB/MAIN/USERS") + ")";
  ASSERT_NE(node.WaitPast(" " + kUsersMessage + note + "\r\n"), std::string::npos)
      << node.Received();
  const std::string shown = node.Text();
  EXPECT_NE(shown.find(std::string("12-02-92 10:00 (1) SYSOP") + kHeaderTail + "\n" +
                       InRowsOf80(" " + kUsersMessage + note)),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("(15 second delay)"), std::string::npos) << "the door's screen is gone";
}

// The sysop who types the door's name alone reads its usage until the pause is over, and on the
// terminal's own screen afterwards.
TEST_F(FatalReport, AWrongCommandLinesUsageStaysOnTheTerminalAfterTheDoor) {
  e2e::Terminal node(e2e::Terminal::kNodesTerminal);
  e2e::Process door(e2e::DoorCommand({}, kTime), node.slave(), {"TERM=xterm"});
  ASSERT_NE(node.WaitPast("(15 second delay) Press (Enter): "), std::string::npos)
      << node.Received();
  node.Type("\r");
  const e2e::Outcome e = door.Wait();
  ASSERT_TRUE(e.exited);
  EXPECT_EQ(e.code, 99);
  ASSERT_NE(node.WaitPast("  Invalid command parameters\r\n"), std::string::npos)
      << node.Received();
  const std::string shown = node.Text();
  EXPECT_NE(shown.find("Usage:   QUIZGATE CONFIG_FILE SYSTEM_DIR [LOCAL]\n"
                       "Example: QUIZGATE QUIZGATE.CFG C:\\PCB LOCAL\n"
                       "12-02-92 10:00 ($NODE$)  in QuizGate 3.40 of 04-01-91\n"
                       "  Invalid command parameters\n"),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("(15 second delay)"), std::string::npos) << "the door's screen is gone";
}

TEST_F(FatalReport, OutputCollectedInAFileMeansNobodyWatchesTheNodesScreen) {
  e2e::Terminal node(e2e::Terminal::kNodesTerminal);
  OutputFile out(board.dir.File("stdout.txt"));
  OutputFile err(board.dir.File("stderr.txt"));
  e2e::Process door(e2e::DoorCommand({"NONE", "C:\\PCB", "LOCAL"}, kTime),
                    e2e::Stdio{node.slave(), out.fd(), err.fd()}, {"TERM=xterm"});
  const e2e::Outcome e = door.Wait();
  ASSERT_TRUE(e.exited);
  EXPECT_EQ(e.code, 99);
  EXPECT_NE(err.Text().find(" " + kUsersMessage + " (" + board.dir.File("PCB/MAIN/USERS") + ")\n"),
            std::string::npos)
      << err.Text();
  EXPECT_EQ(node.Received().find("(15 second delay)"), std::string::npos) << node.Received();
}

}  // namespace
}  // namespace qg
