// The node's local screen in real local calls, as a terminal emulator shows it: the PC colours
// on the terminal types sysops use, every timed wait drawn before it starts (not when it is
// over), and a warning of the start-up left on the screen long enough to be read.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "e2e/call_rig.h"
#include "support/case_name.h"
#include "support/door_board.h"

namespace qg {
namespace {

using e2e::CrLf;
using e2e::Process;
using e2e::Terminal;

constexpr std::size_t npos = std::string::npos;
constexpr std::string_view kF8 = "\x1b[19~";  // the sysop's automatic disconnect, as xterm sends it

// A configuration for a quick local call: no title, no intro, no confirmation; the caller is
// asked the questions of FIRST.DTA.
std::vector<std::string> QuickConfig() {
  return {" ",           "Test Board", " ",  "2", "N",   "",   " ",
          "UPGRADE.LOG", "FIRST.DTA",  "20", "",  "N",   "Y",  "Registered already.",
          "N",           "Y",          "Y",  "N", "+10", "90", "2048",
          "+100",        "+30",        "3"};
}

const char* const kCardSet = R"(conferences = 9
[[question]]
text = "CARD NUMBER?"
min = 13
max = 20
type = "V"
parameter = "VM"
record_question = true
record_answer = true
)";

struct LocalCall {
  test::DoorBoard board;
  std::vector<std::string> config = QuickConfig();
  bool writeConfig = true;
  std::vector<std::string> leaveOut;  // board files not written

  void Write() {
    board.Write(leaveOut);
    if (writeConfig) board.dir.Write("QUIZ.CFG", CrLf(config));
    board.dir.Write("FIRST.toml", kCardSet);
    ASSERT_EQ(e2e::BuildQuestionFile(board.dir.File("FIRST.toml"), board.dir.File("FIRST.DTA")), 0);
  }
};

// ---- timed waits ----

struct TimedWait {
  const char* name;
  std::function<void(LocalCall&)> arrange;
  std::string fakeTime;
  std::string prompt;  // answered with keys at the node before the wait
  std::string keys;
  std::string during;   // on the node's screen while the door waits
  std::string after;    // what the door shows once the wait is over: not yet on the screen then
  std::string endKeys;  // pressed to end a wait that a key may end
};

void PrintTo(const TimedWait& w, std::ostream* os) {
  *os << w.name;
}

class NodeScreenDuringWait : public ::testing::TestWithParam<TimedWait> {};

TEST_P(NodeScreenDuringWait, WhatCameBeforeTheWaitIsOnTheScreenWhileItLasts) {
  const TimedWait& w = GetParam();
  LocalCall call;
  w.arrange(call);
  call.Write();
  Terminal node(Terminal::kNodesTerminal);
  Process door(e2e::DoorCommand({"QUIZ.CFG", "C:\\PCB", "LOCAL"}, w.fakeTime), node.slave(),
               {"TERM=xterm"});
  if (!w.prompt.empty()) {
    ASSERT_TRUE(node.Shows(w.prompt)) << node.Text();
    node.Type(w.keys);
  }
  std::string seen;
  ASSERT_TRUE(node.WaitUntil([&] {
    seen = node.Text();
    return seen.find(w.during) != npos;
  })) << seen;
  if (!w.after.empty()) {
    EXPECT_EQ(seen.find(w.after), npos) << "drawn only once the wait was over:\n" << seen;
  }
  if (!w.endKeys.empty()) {
    EXPECT_FALSE(door.Wait(1).exited) << "the wait ended by itself";
    node.Type(w.endKeys);
  }
  EXPECT_TRUE(door.Wait(60).exited) << node.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Waits, NodeScreenDuringWait,
    ::testing::Values(
        TimedWait{"CardVerifyWait", [](LocalCall&) {}, "@1992-12-02 10:00:00 x4", "CARD NUMBER?",
                  "4539 1488 0343 6467\r", "Please Wait ... Verifying", "Card was verified", ""},
        TimedWait{"AlreadyRegisteredNotice",
                  [](LocalCall& c) {
                    c.board.users[0].securityLevel = 100;  // above 20
                    c.config[12] = "N";                    // leaves with the notice
                  },
                  "@1992-12-02 10:00:00 x2", "", "", "Registered already.", "Returning to", ""},
        TimedWait{"ErrorNotice",
                  // An unset PCBNODE in the upgrade log's name is a reported failure.
                  [](LocalCall& c) { c.config[7] = "UP%PCBNODE%.LOG"; }, "@1992-12-02 10:00:00 x2",
                  "", "", "Errors encounter!!", "Returning to", ""},
        TimedWait{"PartingScreenDots",
                  // Without a configuration the call goes straight to the parting screen.
                  [](LocalCall& c) { c.writeConfig = false; }, "@1992-12-02 10:00:00 x0.25", "", "",
                  "Please WAIT", "Please WAIT .", ""},
        TimedWait{"FatalPause", [](LocalCall& c) { c.leaveOut = {"PCBOARD.DAT"}; },
                  "@1992-12-02 10:00:00", "", "", "(15 second delay) Press (Enter):", "", "\r"}),
    test::CaseName());

// ---- a display shown at full speed ----

// The local screen is drawn at a measured rate while a display flows, but always before the
// door waits: when the prompt after a long ANSI display is on the node's screen, so is the
// display's end, every character in its colour.
TEST(NodeScreenAfterADisplay, TheLastScreenfulIsCompleteInItsColours) {
  constexpr int kLines = 600;
  LocalCall call;
  call.board.datLines[4] = "-1";       // local calls in colour
  call.board.users[0].pageLength = 0;  // no pauses
  call.config[5] = "INTRO";
  call.Write();
  // Each line: "row NNNN " and two blocks in bright yellow on blue, " mid " in green on
  // black, "end" in bright white on red.
  std::string intro;
  for (int i = 0; i < kLines; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%04d", i);
    intro += std::string("@X1Erow ") + number + " \xdb\xb2\x1b[0;32m mid @X4Fend\r\n";
  }
  call.board.dir.Write("INTRO", intro);

  Terminal node(Terminal::kNodesTerminal);
  Process door(e2e::DoorCommand({"QUIZ.CFG", "C:\\PCB", "LOCAL"}, "@1992-12-02 10:00:00"),
               node.slave(), {"TERM=xterm"});
  ASSERT_TRUE(node.Shows("Would you like to continue with registration?")) << node.Text();
  int last = 0;  // the row of the display's last line
  for (int row = 1; row <= 23; ++row) {
    if (node.Row(row).rfind("row 0599", 0) == 0) last = row;
  }
  ASSERT_GT(last, 10) << node.Text();
  struct Piece {
    int col;
    char32_t ch;
    int fg;
    int bg;
    bool bold;
  };
  const Piece pieces[] = {{1, U'r', 3, 4, true},       {10, U'\u2588', 3, 4, true},
                          {11, U'\u2593', 3, 4, true}, {13, U'm', 2, 0, false},
                          {17, U'e', 7, 1, true},      {19, U'd', 7, 1, true}};
  for (int k = 0; k < 10; ++k) {
    const int row = last - k;
    char text[40];
    std::snprintf(text, sizeof text, "row %04d ?? mid end", kLines - 1 - k);
    EXPECT_EQ(node.Row(row), text) << node.Text();
    for (const Piece& p : pieces) {
      const VTermScreenCell cell = node.Cell(row, p.col);
      EXPECT_EQ(cell.chars[0], static_cast<std::uint32_t>(p.ch)) << row << "/" << p.col;
      EXPECT_EQ(e2e::ForegroundIndex(cell), p.fg) << row << "/" << p.col;
      EXPECT_EQ(e2e::BackgroundIndex(cell), p.bg) << row << "/" << p.col;
      EXPECT_EQ(cell.attrs.bold, p.bold ? 1u : 0u) << row << "/" << p.col;
    }
  }
  node.Type(kF8);
  EXPECT_TRUE(door.Wait(30).exited) << node.Text();
}

// ---- warnings of the start-up ----

TEST(NodeScreenAtStart, TheVersionWarningStaysUntilItsPauseIsOver) {
  LocalCall call;
  call.board.datLines[0] = "PCBoard version 15.0";
  call.writeConfig = false;
  call.Write();
  Terminal node(Terminal::kNodesTerminal);
  Process door(e2e::DoorCommand({"QUIZ.CFG", "C:\\PCB", "LOCAL"}, "@1992-12-02 10:00:00"),
               node.slave(), {"TERM=xterm"});
  std::string seen;
  ASSERT_TRUE(node.WaitUntil([&] {
    seen = node.Text();
    return seen.find("Warning: not tested with this version of PCBoard!") != npos;
  })) << seen;
  EXPECT_EQ(seen.find("Returning to"), npos) << seen;
  // Held for the three seconds of a report for the sysop: still there after two.
  EXPECT_FALSE(door.Wait(2).exited);
  EXPECT_NE(node.Text().find("Warning: not tested with this version of PCBoard!"), npos)
      << node.Text();
  EXPECT_TRUE(node.Shows("Returning to")) << node.Text();
  EXPECT_TRUE(door.Wait(30).exited);
}

// ---- colours ----

struct TerminalType {
  const char* name;
  const char* term;
  bool colours;
};

void PrintTo(const TerminalType& t, std::ostream* os) {
  *os << t.term;
}

class NodeScreenColours : public ::testing::TestWithParam<TerminalType> {};

// The colour title screen: a blue frame and red letters on black; the status area black on
// light grey. Without colours, the grey background is reverse video.
TEST_P(NodeScreenColours, TheTitleAndStatusAreaInThePcColours) {
  const TerminalType& t = GetParam();
  LocalCall call;
  call.board.datLines[4] = "-1";  // local calls in colour
  call.config[4] = " ";           // the title screen
  call.Write();
  Terminal node(Terminal::kNodesTerminal);
  Process door(e2e::DoorCommand({"QUIZ.CFG", "C:\\PCB", "LOCAL"}, "@1992-12-02 10:00:00"),
               node.slave(), {std::string("TERM=") + t.term});
  ASSERT_TRUE(node.Shows("Press [Enter] to continue...")) << node.Text();
  ASSERT_TRUE(node.ShowsOnRow(24, " (Local) SYSOP - ")) << node.Text();

  const VTermScreenCell corner = node.Cell(1, 1);
  EXPECT_EQ(corner.chars[0], 0x250Cu);  // ┌
  const int title = static_cast<int>(node.Row(3).find("Q u i z")) + 1;
  ASSERT_GT(title, 0) << node.Text();
  const VTermScreenCell letter = node.Cell(3, title);
  const VTermScreenCell status = node.Cell(24, 3);
  if (t.colours) {
    EXPECT_EQ(e2e::ForegroundIndex(corner), 4);  // blue
    EXPECT_EQ(e2e::BackgroundIndex(corner), 0);
    EXPECT_EQ(e2e::ForegroundIndex(letter), 1);  // red
    EXPECT_EQ(e2e::ForegroundIndex(status), 0);  // black on light grey
    EXPECT_EQ(e2e::BackgroundIndex(status), 7);
    EXPECT_EQ(status.attrs.reverse, 0u);
  } else {
    EXPECT_EQ(status.attrs.reverse, 1u);
  }
  node.Type(kF8);
  EXPECT_TRUE(door.Wait(30).exited) << node.Text();
}

INSTANTIATE_TEST_SUITE_P(Terminals, NodeScreenColours,
                         ::testing::Values(TerminalType{"Xterm", "xterm", true},
                                           TerminalType{"Xterm256", "xterm-256color", true},
                                           TerminalType{"Linux", "linux", true},
                                           TerminalType{"Vt100", "vt100", false}),
                         test::CaseName());

}  // namespace
}  // namespace qg
