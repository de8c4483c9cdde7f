// The local screen as a real terminal emulator shows it: the console draws on a
// pseudo-terminal, and libvterm interprets what arrived.

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <vterm.h>

#include <string>

#include "e2e/call_rig.h"
#include "terminal/console.h"
#include "util/clock.h"

namespace qg {
namespace {

using e2e::BackgroundIndex;
using e2e::ForegroundIndex;
using e2e::Terminal;

class LocalScreenOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(node.ok()); }

  // The first n characters of a row; an erased cell holds no character and shows as a blank.
  std::string RowStart(int row, int n) {
    std::string s;
    for (int col = 1; col <= n; ++col) {
      const uint32_t ch = node.Cell(row, col).chars[0];
      s += ch == 0 ? ' ' : static_cast<char>(ch);
    }
    return s;
  }

  // The console drawn on the node's terminal, as an xterm; false when it stays headless.
  bool OnTheNode(Console& console) {
    ConsoleOptions options;
    options.terminalFd = node.slave();
    options.terminalType = "xterm-256color";
    console.InitConsole(options);
    return !console.Headless();
  }

  Terminal node{Terminal::kNodesTerminal};
  ManualClock clock;
};

TEST_F(LocalScreenOnTerminal, PcGlyphsColoursAndCursorAsDrawn) {
  Console console(clock);
  ASSERT_TRUE(OnTheNode(console));
  console.Start();
  console.Write("\x1b[2J\x1b[0;1;33;44m\xda\xc4\xbf\x1b[0m\r\n\x82\x1b[5mB\x1b[0;31m\x03");
  console.SetWindow(1, 25);
  console.GotoXY(1, 25);
  console.SetTextAttribute(0x70);
  console.Write("STATUS");
  console.SetWindow(1, 23);
  console.GotoXY(10, 3);
  console.Flush();
  ASSERT_TRUE(node.Sync());

  // Brown on blue, bright: the curses yellow (3) on blue (4) in bold.
  const char32_t frame[3] = {0x250C, 0x2500, 0x2510};
  for (int col = 1; col <= 3; ++col) {
    const VTermScreenCell cell = node.Cell(1, col);
    EXPECT_EQ(cell.chars[0], frame[col - 1]) << col;
    EXPECT_EQ(cell.attrs.bold, 1u) << col;
    EXPECT_EQ(ForegroundIndex(cell), 3) << col;
    EXPECT_EQ(BackgroundIndex(cell), 4) << col;
  }
  EXPECT_EQ(node.Cell(2, 1).chars[0], 0x00E9u);  // é
  EXPECT_EQ(node.Cell(2, 1).attrs.bold, 0u);
  EXPECT_EQ(node.Cell(2, 2).chars[0], uint32_t('B'));
  EXPECT_EQ(node.Cell(2, 2).attrs.blink, 1u);
  EXPECT_EQ(node.Cell(2, 3).chars[0], 0x2665u);    // ♥, the PC's glyph of code 3
  EXPECT_EQ(ForegroundIndex(node.Cell(2, 3)), 1);  // PC red is the curses red
  EXPECT_EQ(node.Cell(2, 3).attrs.blink, 0u);

  const std::string status = "STATUS";
  for (int col = 1; col <= 6; ++col) {
    const VTermScreenCell cell = node.Cell(25, col);
    EXPECT_EQ(cell.chars[0], uint32_t(status[col - 1])) << col;
    EXPECT_EQ(ForegroundIndex(cell), 0) << col;
    EXPECT_EQ(BackgroundIndex(cell), 7) << col;
  }

  // The cursor stands where GotoXY(10, 3) put it.
  const VTermPos cursor = node.Cursor();
  EXPECT_EQ(cursor.row, 3);
  EXPECT_EQ(cursor.col, 10);
}

// The same glyph in cells side by side keeps each cell's own colour: blocks, blanks and
// letters whose colour, brightness or blink changes between two equal characters.
TEST_F(LocalScreenOnTerminal, EqualGlyphsSideBySideKeepTheirOwnColours) {
  Console console(clock);
  ASSERT_TRUE(OnTheNode(console));
  console.Write(
      "\x1b[0;1;33;44m\xdb\xdb\x1b[0;31;44m\xdb\xdb\x1b[0;42m   \x1b[0;46m   "
      "\x1b[0;1;37maa\x1b[0;5;37maa\x1b[0;1;37maa");
  console.Flush();
  ASSERT_TRUE(node.Sync());
  struct Expected {
    int first, last;
    char32_t ch;
    int fg, bg;
    bool bold, blink;
  };
  const Expected cells[] = {
      {1, 2, 0x2588, 3, 4, true, false}, {3, 4, 0x2588, 1, 4, false, false},
      {5, 7, U' ', 7, 2, false, false},  {8, 10, U' ', 7, 6, false, false},
      {11, 12, U'a', 7, 0, true, false}, {13, 14, U'a', 7, 0, false, true},
      {15, 16, U'a', 7, 0, true, false},
  };
  for (const Expected& e : cells) {
    for (int col = e.first; col <= e.last; ++col) {
      const VTermScreenCell cell = node.Cell(1, col);
      EXPECT_EQ(cell.chars[0], static_cast<std::uint32_t>(e.ch)) << col;
      EXPECT_EQ(ForegroundIndex(cell), e.fg) << col;
      EXPECT_EQ(BackgroundIndex(cell), e.bg) << col;
      EXPECT_EQ(cell.attrs.bold, e.bold ? 1u : 0u) << col;
      EXPECT_EQ(cell.attrs.blink, e.blink ? 1u : 0u) << col;
    }
  }
}

TEST_F(LocalScreenOnTerminal, ScrollingWindowLeavesStatusRows) {
  Console console(clock);
  ASSERT_TRUE(OnTheNode(console));
  console.GotoXY(1, 24);
  console.Write("status-one");
  console.SetWindow(1, 23);
  for (int i = 1; i <= 30; ++i) console.Write("line " + std::to_string(i) + "\r\n");
  console.Flush();
  ASSERT_TRUE(node.Sync());
  EXPECT_EQ(RowStart(1, 7), "line 9 ");
  EXPECT_EQ(RowStart(22, 7), "line 30");
  EXPECT_EQ(RowStart(23, 7), "       ");
  EXPECT_EQ(RowStart(24, 10), "status-one");
}

// The renderer hands curses only the cells of a row that changed since it last drew it: a
// changed character and a changed colour alone are both drawn, and a terminal that shrank and
// grew back gets every row again.
TEST_F(LocalScreenOnTerminal, ChangedCellsAndARegainedHeightAreDrawn) {
  Console console(clock);
  ASSERT_TRUE(OnTheNode(console));
  console.Write("ABCDEFGH");
  console.GotoXY(1, 20);
  console.Write("row twenty");
  console.Flush();
  ASSERT_TRUE(node.Sync());
  ASSERT_EQ(RowStart(1, 8), "ABCDEFGH");

  console.GotoXY(4, 1);
  console.Write("x");
  console.GotoXY(7, 1);
  console.SetTextAttribute(0x1E);  // the same letter in bright yellow on blue
  console.Write("G");
  console.Flush();
  ASSERT_TRUE(node.Sync());
  EXPECT_EQ(RowStart(1, 8), "ABCxEFGH");
  const VTermScreenCell recoloured = node.Cell(1, 7);
  EXPECT_EQ(ForegroundIndex(recoloured), 3);
  EXPECT_EQ(BackgroundIndex(recoloured), 4);
  EXPECT_EQ(recoloured.attrs.bold, 1u);
  EXPECT_EQ(BackgroundIndex(node.Cell(1, 6)), 0);

  // Ten rows, then twenty-five again: what the short terminal lost is drawn once more.
  for (const unsigned short rows : {10, 25}) {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = 80;
    ASSERT_EQ(ioctl(node.slave(), TIOCSWINSZ, &size), 0);
    console.Flush();
    ASSERT_TRUE(node.Sync());
  }
  EXPECT_EQ(RowStart(1, 8), "ABCxEFGH");
  EXPECT_EQ(RowStart(20, 10), "row twenty");
}

}  // namespace
}  // namespace qg
