// The sysop at the node of a real local call: the quizgate program runs with a pseudo-terminal
// as its own terminal, the test presses the sysop's keys as that terminal sends them, and reads
// the local screen back through a terminal emulator.

#include <gtest/gtest.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/call_rig.h"
#include "support/door_board.h"

namespace qg {
namespace {

using e2e::CrLf;
using e2e::Process;
using e2e::Terminal;

// The keys as an xterm sends them.
constexpr std::string_view kPageDown = "\x1b[6~";
constexpr std::string_view kHome = "\x1bOH";
constexpr std::string_view kAltN = "\x1bn";
constexpr std::string_view kF9 = "\x1b[20~";
constexpr std::string_view kShiftF3 = "\x1b[1;2R";
constexpr std::string_view kF8 = "\x1b[19~";

TEST(SysopAtTheNode, TheKeysOfALocalCallDriveTheStatusAreaAndTheCall) {
  test::DoorBoard board;
  board.users[0].comment1 = "THE SYSOP";
  board.datLines[98] = "CANNED";  // Shift-F3
  board.Write();
  board.dir.Write(
      "QUIZ.CFG",
      CrLf({"I",           "Test Board", " ",  "2",         " ",   "INTRO", " ",
            "UPGRADE.LOG", "FIRST.DTA",  "20", "Continue?", " ",   "Y",     "Registered already.",
            "Y",           "Y",          "Y",  "N",         "+10", "90",    "2048",
            "+100",        "+30",        "3"}));
  board.dir.Write("INTRO", "Welcome to the questionnaire.\r\n");

  Terminal node(Terminal::kNodesTerminal);
  Process door(e2e::DoorCommand({"QUIZ.CFG", "C:\\PCB", "LOCAL"}, "@1992-12-02 10:00:00"),
               node.slave(), {"TERM=xterm"});
  ASSERT_TRUE(node.Shows("Press [Enter] to continue...")) << node.Text();
  ASSERT_TRUE(node.ShowsOnRow(24, " (Local) SYSOP - ")) << node.Text();

  node.Type(kPageDown);
  EXPECT_TRUE(node.ShowsOnRow(24, "  555-123-4567  /  555-765-4321   E/D: 000000")) << node.Text();
  EXPECT_TRUE(node.ShowsOnRow(25, "  C1: THE SYSOP")) << node.Text();
  EXPECT_EQ(node.Text().find("SECRET"), std::string::npos) << node.Text();

  node.Type(kHome);
  EXPECT_TRUE(node.ShowsOnRow(24, "  Alt-  N=Next  X=Exit  F=File-Out")) << node.Text();
  EXPECT_TRUE(node.ShowsOnRow(25, "  F2=Lkout F3=Print")) << node.Text();

  node.Type(kAltN);
  EXPECT_TRUE(node.WaitUntil([&] { return node.Row(24).substr(72, 1) == "N"; })) << node.Text();
  EXPECT_EQ(node.Row(24).substr(0, 17), " (Local) SYSOP - ");

  node.Type(kF9);
  EXPECT_TRUE(node.WaitUntil([&] { return node.Text() == std::string(25, '\n'); })) << node.Text();
  node.Type(kF9);
  EXPECT_TRUE(node.ShowsOnRow(24, " (Local) SYSOP - ")) << node.Text();

  // The canned answer answers the title's prompt; the intro follows.
  node.Type(kShiftF3);
  EXPECT_TRUE(node.Shows("Welcome to the questionnaire.")) << node.Text();

  node.Type(kF8);
  const e2e::Outcome end = door.Wait(30);
  EXPECT_TRUE(end.exited);
  const std::string log = board.CallerLog();
  EXPECT_NE(log.find(test::DoorBoard::LogLine("      Automatic Disconnect Completed!")),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace qg
