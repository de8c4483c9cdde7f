// The local screen as a real terminal emulator shows it: the console draws on a
// pseudo-terminal, and libvterm interprets what arrived.

#include <gtest/gtest.h>
#include <vterm.h>

#include <string>

#include "support/pty_pair.h"
#include "terminal/console.h"
#include "util/clock.h"

namespace qg {
namespace {

using qg::testing::PtyPair;

class LocalScreenOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    pty.StartReading();
    vt = vterm_new(25, 80);
    vterm_set_utf8(vt, 1);
    vscreen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(vscreen, 1);
    vterm_screen_reset(vscreen, 1);
  }
  void TearDown() override { vterm_free(vt); }

  // Everything drawn so far has reached the emulator: a marker written behind it has arrived.
  void Sync() {
    const std::string marker = "\x1b]2;sync" + std::to_string(++syncs) + "\x07";
    ASSERT_EQ(write(pty.slave, marker.data(), marker.size()), static_cast<ssize_t>(marker.size()));
    ASSERT_TRUE(pty.WaitFor(marker));
    const std::string all = pty.Received();
    vterm_input_write(vt, all.data() + fed, all.size() - fed);
    fed = all.size();
  }

  VTermScreenCell CellAt(int row, int col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vscreen, VTermPos{row, col}, &cell);
    return cell;
  }

  static int Index(const VTermColor& c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }

  PtyPair pty;
  VTerm* vt = nullptr;
  VTermScreen* vscreen = nullptr;
  std::size_t fed = 0;
  int syncs = 0;
  ManualClock clock;
};

TEST_F(LocalScreenOnTerminal, PcGlyphsColoursAndCursorAsDrawn) {
  Console console(clock);
  ConsoleOptions options;
  options.terminalFd = pty.slave;
  options.terminalType = "xterm-256color";
  console.InitConsole(options);
  ASSERT_FALSE(console.Headless());
  console.Start();
  console.Write("\x1b[2J\x1b[0;1;33;44m\xda\xc4\xbf\x1b[0m\r\n\x82\x1b[5mB\x1b[0;31m\x03");
  console.SetWindow(1, 25);
  console.GotoXY(1, 25);
  console.SetTextAttribute(0x70);
  console.Write("STATUS");
  console.SetWindow(1, 23);
  console.GotoXY(10, 3);
  console.Flush();
  Sync();

  // Brown on blue, bright: the curses yellow (3) on blue (4) in bold.
  const char32_t frame[3] = {0x250C, 0x2500, 0x2510};
  for (int col = 0; col < 3; ++col) {
    const VTermScreenCell cell = CellAt(0, col);
    EXPECT_EQ(cell.chars[0], frame[col]) << col;
    EXPECT_EQ(cell.attrs.bold, 1u) << col;
    EXPECT_EQ(Index(cell.fg), 3) << col;
    EXPECT_EQ(Index(cell.bg), 4) << col;
  }
  EXPECT_EQ(CellAt(1, 0).chars[0], 0x00E9u);  // é
  EXPECT_EQ(CellAt(1, 0).attrs.bold, 0u);
  EXPECT_EQ(CellAt(1, 1).chars[0], uint32_t('B'));
  EXPECT_EQ(CellAt(1, 1).attrs.blink, 1u);
  EXPECT_EQ(CellAt(1, 2).chars[0], 0x2665u);  // ♥, the PC's glyph of code 3
  EXPECT_EQ(Index(CellAt(1, 2).fg), 1);       // PC red is the curses red
  EXPECT_EQ(CellAt(1, 2).attrs.blink, 0u);

  const std::string status = "STATUS";
  for (int col = 0; col < 6; ++col) {
    const VTermScreenCell cell = CellAt(24, col);
    EXPECT_EQ(cell.chars[0], uint32_t(status[col])) << col;
    EXPECT_EQ(Index(cell.fg), 0) << col;
    EXPECT_EQ(Index(cell.bg), 7) << col;
  }

  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
  EXPECT_EQ(cursor.row, 2);
  EXPECT_EQ(cursor.col, 9);
}

TEST_F(LocalScreenOnTerminal, ScrollingWindowLeavesStatusRows) {
  Console console(clock);
  ConsoleOptions options;
  options.terminalFd = pty.slave;
  options.terminalType = "xterm-256color";
  console.InitConsole(options);
  ASSERT_FALSE(console.Headless());
  console.GotoXY(1, 24);
  console.Write("status-one");
  console.SetWindow(1, 23);
  for (int i = 1; i <= 30; ++i) console.Write("line " + std::to_string(i) + "\r\n");
  console.Flush();
  Sync();
  auto rowText = [&](int row, int n) {
    std::string s;
    for (int col = 0; col < n; ++col) {
      const uint32_t ch = CellAt(row, col).chars[0];
      s += ch == 0 ? ' ' : static_cast<char>(ch);  // an erased cell holds no character
    }
    return s;
  };
  EXPECT_EQ(rowText(0, 7), "line 9 ");
  EXPECT_EQ(rowText(21, 7), "line 30");
  EXPECT_EQ(rowText(22, 7), "       ");
  EXPECT_EQ(rowText(23, 10), "status-one");
}

}  // namespace
}  // namespace qg
