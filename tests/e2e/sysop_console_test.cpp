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
#include "support/pty_pair.h"

namespace qg {
namespace {

using e2e::CrLf;
using e2e::Process;
using qg::testing::PtyPair;

// The node's screen: what the door draws on its terminal, as an emulator shows it.
class NodeScreen {
 public:
  NodeScreen() : pty_(25, 80) {
    vt_ = vterm_new(25, 80);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    pty_.StartReading();
  }
  ~NodeScreen() { vterm_free(vt_); }
  NodeScreen(const NodeScreen&) = delete;
  NodeScreen& operator=(const NodeScreen&) = delete;

  int slave() const { return pty_.slave; }
  void Press(std::string_view keys) { pty_.Type(keys); }

  // Row (from 1), trailing blanks removed; characters beyond ASCII as "?".
  std::string Row(int row) {
    Feed();
    std::string s;
    for (int col = 0; col < 80; ++col) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, col}, &cell);
      const std::uint32_t ch = cell.chars[0];
      s += ch == 0 ? ' ' : ch < 128 ? static_cast<char>(ch) : '?';
    }
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  std::string Text() {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += Row(row) + "\n";
    return all;
  }
  // Waits (with a bound, for a stuck door) until the screen satisfies shown.
  bool WaitUntil(const std::function<bool()>& shown) {
    for (int i = 0; i < 500; ++i) {
      if (shown()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  bool WaitForRow(int row, const std::string& start) {
    return WaitUntil([&] { return Row(row).rfind(start, 0) == 0; });
  }
  bool WaitFor(const std::string& text) {
    return WaitUntil([&] { return Text().find(text) != std::string::npos; });
  }

 private:
  void Feed() {
    const std::string all = pty_.Received();
    if (all.size() > fed_) vterm_input_write(vt_, all.data() + fed_, all.size() - fed_);
    fed_ = all.size();
  }

  PtyPair pty_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::size_t fed_ = 0;
};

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

  NodeScreen node;
  Process door(e2e::DoorCommand({"QUIZ.CFG", "C:\\PCB", "LOCAL"}, "@1992-12-02 10:00:00"),
               node.slave(), {"TERM=xterm"});
  ASSERT_TRUE(node.WaitFor("Press [Enter] to continue...")) << node.Text();
  ASSERT_TRUE(node.WaitForRow(24, " (Local) SYSOP - ")) << node.Text();

  node.Press(kPageDown);
  EXPECT_TRUE(node.WaitForRow(24, "  555-123-4567  /  555-765-4321   E/D: 000000")) << node.Text();
  EXPECT_TRUE(node.WaitForRow(25, "  C1: THE SYSOP")) << node.Text();
  EXPECT_EQ(node.Text().find("SECRET"), std::string::npos) << node.Text();

  node.Press(kHome);
  EXPECT_TRUE(node.WaitForRow(24, "  Alt-  N=Next  X=Exit  F=File-Out")) << node.Text();
  EXPECT_TRUE(node.WaitForRow(25, "  F2=Lkout F3=Print")) << node.Text();

  node.Press(kAltN);
  EXPECT_TRUE(node.WaitUntil([&] { return node.Row(24).substr(72, 1) == "N"; })) << node.Text();
  EXPECT_EQ(node.Row(24).substr(0, 17), " (Local) SYSOP - ");

  node.Press(kF9);
  EXPECT_TRUE(node.WaitUntil([&] { return node.Text() == std::string(25, '\n'); })) << node.Text();
  node.Press(kF9);
  EXPECT_TRUE(node.WaitForRow(24, " (Local) SYSOP - ")) << node.Text();

  // The canned answer answers the title's prompt; the intro follows.
  node.Press(kShiftF3);
  EXPECT_TRUE(node.WaitFor("Welcome to the questionnaire.")) << node.Text();

  node.Press(kF8);
  const e2e::Outcome end = door.Wait(30);
  EXPECT_TRUE(end.exited);
  const std::string log = board.CallerLog();
  EXPECT_NE(log.find(test::DoorBoard::LogLine("      Automatic Disconnect Completed!")),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace qg
