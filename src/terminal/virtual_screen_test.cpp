#include "terminal/virtual_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/case_name.h"

namespace qg {
namespace {

std::string Padded(std::string s) {
  s.resize(VirtualScreen::kColumns, ' ');
  return s;
}

struct TextCase {
  const char* name;
  std::string text;
  std::vector<std::string> rows;  // the expected start of rows 1, 2, ...
  int col;
  int row;
};

const std::vector<TextCase> kTextCases = {
    {"CrLfStartsNextLine", "AB\r\nC", {"AB", "C"}, 2, 2},
    {"LineFeedOnlyMovesDown", "AB\nC", {"AB", "  C"}, 4, 2},
    {"CarriageReturnOverwrites", "ABC\rx", {"xBC"}, 2, 1},
    {"BackspaceMovesLeftWithoutErasing", "ABC\b\bX", {"AXC"}, 3, 1},
    {"BackspaceStopsAtColumnOne", "\b\bY", {"Y"}, 2, 1},
    {"BellTakesNoCell", "A\aB", {"AB"}, 3, 1},
    {"ControlCodesAreGlyphs", std::string("\x01\x0c\x1b", 3), {"\x01\x0c\x1b"}, 4, 1},
    {"WrapsAtRightEdge", std::string(80, 'x') + "y", {std::string(80, 'x'), "y"}, 2, 2},
    {"FullLineLeavesCursorOnNext", std::string(80, 'z'), {std::string(80, 'z'), ""}, 1, 2},
};

class VirtualScreenText : public testing::TestWithParam<TextCase> {};

TEST_P(VirtualScreenText, WritesLikeAPcScreen) {
  const TextCase& c = GetParam();
  VirtualScreen screen(25);
  screen.Write(c.text);
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    EXPECT_EQ(screen.RowText(static_cast<int>(i) + 1), Padded(c.rows[i])) << "row " << i + 1;
  }
  EXPECT_EQ(screen.CursorColumn(), c.col);
  EXPECT_EQ(screen.CursorRow(), c.row);
}

INSTANTIATE_TEST_SUITE_P(Text, VirtualScreenText, testing::ValuesIn(kTextCases), test::CaseName());

TEST(VirtualScreen, BellsAreCountedForTheRenderer) {
  VirtualScreen screen(25);
  screen.Write("\a\a");
  EXPECT_EQ(screen.TakeBells(), 2);
  EXPECT_EQ(screen.TakeBells(), 0);
}

TEST(VirtualScreen, StartsBlankGreyWithCursorHome) {
  VirtualScreen screen(43);
  EXPECT_EQ(screen.Rows(), 43);
  EXPECT_EQ(screen.WindowTop(), 1);
  EXPECT_EQ(screen.WindowBottom(), 43);
  EXPECT_EQ(screen.At(80, 43).ch, ' ');
  EXPECT_EQ(screen.At(80, 43).attr, 0x07);
  EXPECT_EQ(screen.Attribute(), 0x07);
}

// A window of rows 3..5 between fixed rows: output scrolls inside it only, and the new bottom
// row is blank in the attribute current when it scrolled.
class VirtualScreenWindow : public testing::Test {
 protected:
  VirtualScreenWindow() {
    for (int row = 1; row <= 7; ++row) {
      screen.GotoXY(1, row);
      screen.Write(std::string("row") + static_cast<char>('0' + row));
    }
    screen.SetWindow(3, 5);
  }
  VirtualScreen screen{7};
};

TEST_F(VirtualScreenWindow, ScrollsWithinWindowOnly) {
  screen.GotoXY(1, 3);
  screen.SetAttribute(0x1F);
  screen.Write("\r\nnew");
  EXPECT_EQ(screen.RowText(1), Padded("row1"));
  EXPECT_EQ(screen.RowText(2), Padded("row2"));
  EXPECT_EQ(screen.RowText(3), Padded("row4"));
  EXPECT_EQ(screen.RowText(4), Padded("row5"));
  EXPECT_EQ(screen.RowText(5), Padded("new"));
  EXPECT_EQ(screen.RowText(6), Padded("row6"));
  EXPECT_EQ(screen.RowText(7), Padded("row7"));
  EXPECT_EQ(screen.At(1, 5).attr, 0x1F);
  EXPECT_EQ(screen.At(80, 5).attr, 0x1F);
  EXPECT_EQ(screen.At(1, 4).attr, 0x07);
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorColumn(), 4);
}

// Each scroll leaves every row of the window to be drawn again, after every ClearDirty and in a
// window set anew, and no row outside it.
TEST_F(VirtualScreenWindow, EveryScrollMarksTheWindowsRows) {
  for (const auto& [top, bottom] : {std::pair{3, 5}, std::pair{3, 5}, std::pair{2, 6}}) {
    screen.SetWindow(top, bottom);
    screen.GotoXY(1, bottom - top + 1);
    screen.ClearDirty();
    screen.Write("\n");
    for (int row = 1; row <= screen.Rows(); ++row)
      EXPECT_EQ(screen.RowDirty(row), row >= top && row <= bottom) << "row " << row;
    screen.ClearDirty();
    screen.Write("\n");
    EXPECT_TRUE(screen.RowDirty(top));
    EXPECT_TRUE(screen.RowDirty(bottom));
  }
}

// Long displays scroll a window many times over: after every line the window shows the last
// lines in order and the rows outside it keep what they had, for a window from the first row
// (the usual one) and for one in the middle, across windows set anew and screens rebuilt.
TEST(VirtualScreen, ManyScrollsKeepTheWindowInOrderAndTheRowsOutsideIt) {
  for (const auto& [top, bottom] : {std::pair{1, 5}, std::pair{3, 5}, std::pair{1, 7}}) {
    SCOPED_TRACE(testing::Message() << "window " << top << "-" << bottom);
    VirtualScreen screen(7);
    std::vector<std::string> rows;  // what each row should show, row 1 first
    for (int row = 1; row <= 7; ++row) {
      screen.GotoXY(1, row);
      screen.Write("row" + std::to_string(row));
      rows.push_back("row" + std::to_string(row));
    }
    screen.SetWindow(top, bottom);
    int cursor = top;  // the row the cursor stands on
    for (int line = 1; line <= 700; ++line) {
      screen.Write("\r\nline" + std::to_string(line));
      if (cursor < bottom) {
        ++cursor;
      } else {  // the window's rows move up one and its last row starts blank
        rows.erase(rows.begin() + (top - 1));
        rows.insert(rows.begin() + (bottom - 1), "");
      }
      rows[static_cast<std::size_t>(cursor - 1)] = "line" + std::to_string(line);
      if (line == 300) screen = VirtualScreen(screen);  // a copy carries on where it stands
      for (int row = 1; row <= 7; ++row) {
        ASSERT_EQ(screen.RowText(row), Padded(rows[static_cast<std::size_t>(row - 1)]))
            << "line " << line << ", row " << row;
      }
    }
  }
}

TEST_F(VirtualScreenWindow, WrapInLastColumnOfLastRowScrolls) {
  screen.GotoXY(80, 3);
  screen.Write("Q");
  EXPECT_EQ(screen.RowText(3), Padded("row4"));
  EXPECT_EQ(screen.RowText(4), Padded("row5").substr(0, 79) + "Q");
  EXPECT_EQ(screen.RowText(5), Padded(""));
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 3);
}

TEST_F(VirtualScreenWindow, PositionsAreRelativeAndOutsideIgnored) {
  EXPECT_EQ(screen.CursorRow(), 1);  // setting the window homes the cursor
  screen.GotoXY(7, 2);
  EXPECT_EQ(screen.CursorColumn(), 7);
  EXPECT_EQ(screen.CursorRow(), 2);
  screen.GotoXY(1, 4);   // row 6 of the screen: outside
  screen.GotoXY(81, 1);  // beyond the right edge
  EXPECT_EQ(screen.CursorColumn(), 7);
  EXPECT_EQ(screen.CursorRow(), 2);
  screen.GotoXY(-3, 0);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
  screen.Write("X");
  EXPECT_EQ(screen.At(1, 3).ch, 'X');
}

TEST_F(VirtualScreenWindow, ClearWindowKeepsOtherRows) {
  screen.SetAttribute(0x4E);
  screen.ClearWindow();
  EXPECT_EQ(screen.RowText(2), Padded("row2"));
  EXPECT_EQ(screen.RowText(3), Padded(""));
  EXPECT_EQ(screen.RowText(5), Padded(""));
  EXPECT_EQ(screen.At(40, 4).attr, 0x4E);
  EXPECT_EQ(screen.RowText(6), Padded("row6"));
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
}

TEST_F(VirtualScreenWindow, BadWindowIgnored) {
  for (auto [top, bottom] : {std::pair{0, 3}, {4, 8}, {5, 4}}) {
    screen.SetWindow(top, bottom);
    EXPECT_EQ(screen.WindowTop(), 3) << top << ".." << bottom;
    EXPECT_EQ(screen.WindowBottom(), 5) << top << ".." << bottom;
  }
}

TEST(VirtualScreen, ClearToEndOfLineInCurrentAttribute) {
  VirtualScreen screen(25);
  screen.Write("ABCDEF");
  screen.GotoXY(3, 1);
  screen.SetAttribute(0x70);
  screen.ClearToEol();
  EXPECT_EQ(screen.RowText(1), Padded("AB"));
  EXPECT_EQ(screen.At(2, 1).attr, 0x07);
  EXPECT_EQ(screen.At(3, 1).attr, 0x70);
  EXPECT_EQ(screen.At(80, 1).attr, 0x70);
  EXPECT_EQ(screen.CursorColumn(), 3);
}

TEST(VirtualScreen, ParkedCursorIsBelowTheScreenUntilWritten) {
  VirtualScreen screen(25);
  screen.SetWindow(1, 23);
  screen.GotoXY(5, 5);
  screen.ParkCursor();
  EXPECT_TRUE(screen.CursorParked());
  EXPECT_EQ(screen.AbsoluteCursorRow(), 26);
  screen.Write("P");
  EXPECT_FALSE(screen.CursorParked());
  EXPECT_EQ(screen.At(1, 23).ch, 'P');
  screen.ParkCursor();
  screen.GotoXY(2, 2);
  EXPECT_EQ(screen.AbsoluteCursorRow(), 2);
}

// Glyphs end at the first BEL, BS, LF or CR (and ESC, when it ends them too), wherever it
// stands in texts of every length around the 16 bytes looked at together; the other low bytes
// and the high ones are glyphs.
TEST(VirtualScreen, GlyphsEndAtTheFirstControlWherever) {
  const std::string ends = "\a\b\n\r\x1b";
  const std::string glyphs = std::string("\x01\t\x0c\x1a\x1c\x1f \x7f\x80\x87\x9b\xff", 12);
  for (const bool escapeEnds : {false, true}) {
    for (std::size_t size = 0; size <= 50; ++size) {
      std::string text(size, 'g');
      for (std::size_t i = 0; i < size; ++i) text[i] = glyphs[(i * 7 + size) % glyphs.size()];
      EXPECT_EQ(VirtualScreen::GlyphsAtStart(text, escapeEnds), size) << size;
      for (std::size_t at = 0; at < size; ++at) {
        for (const char end : ends) {
          std::string with = text;
          with[at] = end;
          if (at + 3 < size) with[at + 3] = '\r';  // a later end changes nothing
          const bool stops = end != '\x1b' || escapeEnds;
          const std::size_t expected = stops ? at : (at + 3 < size ? at + 3 : size);
          EXPECT_EQ(VirtualScreen::GlyphsAtStart(with, escapeEnds), expected)
              << "size " << size << ", " << int(end) << " at " << at
              << (escapeEnds ? ", ESC ends" : "");
        }
      }
    }
  }
}

TEST(VirtualScreen, DirtyRowsTrackChanges) {
  VirtualScreen screen(25);
  screen.ClearDirty();
  EXPECT_FALSE(screen.AnyDirty());
  screen.GotoXY(1, 7);
  screen.Write("x");
  EXPECT_TRUE(screen.AnyDirty());
  EXPECT_TRUE(screen.RowDirty(7));
  EXPECT_FALSE(screen.RowDirty(6));
  screen.ClearDirty();
  screen.GotoXY(3, 3);  // a cursor move alone needs drawing too, but no row changed
  EXPECT_TRUE(screen.AnyDirty());
  EXPECT_FALSE(screen.RowDirty(3));
}

// A line's end in one step leaves the screen as a CR and then an LF do: in the middle of the
// window, on its last row (a scroll), with the cursor parked, after a wrap, without cells.
TEST(VirtualScreen, CarriageReturnLineFeedIsACrAndAnLf) {
  const std::vector<std::pair<const char*, std::function<void(VirtualScreen&)>>> setUps = {
      {"middle", [](VirtualScreen& s) { s.GotoXY(7, 4); }},
      {"last row", [](VirtualScreen& s) { s.Write("top\r\n" + std::string(22 * 80 + 5, 'x')); }},
      {"parked",
       [](VirtualScreen& s) {
         s.GotoXY(3, 9);
         s.ParkCursor();
       }},
      {"after a wrap", [](VirtualScreen& s) { s.Write(std::string(80, 'w')); }},
      {"window",
       [](VirtualScreen& s) {
         s.SetWindow(3, 10);
         s.Write("ab\r\ncd");
       }},
  };
  for (const bool cells : {true, false}) {
    for (const auto& [what, setUp] : setUps) {
      SCOPED_TRACE(testing::Message() << what << (cells ? "" : ", no cells"));
      VirtualScreen once(25);
      VirtualScreen apart(25);
      for (VirtualScreen* s : {&once, &apart}) {
        if (!cells) s->DropCells();
        s->SetWindow(1, 23);
        s->SetAttribute(0x1E);
        setUp(*s);
        s->ClearDirty();
      }
      once.CarriageReturnLineFeed();
      apart.WriteChar('\r');
      apart.WriteChar('\n');
      EXPECT_EQ(once.CursorColumn(), apart.CursorColumn());
      EXPECT_EQ(once.AbsoluteCursorRow(), apart.AbsoluteCursorRow());
      EXPECT_EQ(once.CursorParked(), apart.CursorParked());
      EXPECT_EQ(once.AnyDirty(), apart.AnyDirty());
      for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(once.RowText(row), apart.RowText(row)) << row;
        EXPECT_EQ(once.RowDirty(row), apart.RowDirty(row)) << row;
        for (int col = 1; col <= 80; ++col)
          EXPECT_EQ(once.At(col, row).attr, apart.At(col, row).attr) << col << "," << row;
      }
    }
  }
}

// A screen that keeps no cells moves its cursor as one that keeps them does, for every way the
// door moves it: glyphs that wrap and scroll, controls, a parked cursor, windows and clears.
struct BareCase {
  const char* name;
  int rows;
  std::vector<std::function<void(VirtualScreen&)>> steps;
  int col;  // where the cursor ends, in the window
  int row;
};

auto Text(std::string text) {
  return [text](VirtualScreen& s) { s.Write(text); };
}
auto Glyphs(std::string glyphs) {
  return [glyphs](VirtualScreen& s) { s.WriteGlyphs(glyphs); };
}
auto Window(int top, int bottom) {
  return [=](VirtualScreen& s) { s.SetWindow(top, bottom); };
}
auto Goto(int col, int row) {
  return [=](VirtualScreen& s) { s.GotoXY(col, row); };
}
auto Park() {
  return [](VirtualScreen& s) { s.ParkCursor(); };
}
auto Colour(std::uint8_t attr) {
  return [=](VirtualScreen& s) { s.SetAttribute(attr); };
}
auto ClearAll() {
  return [](VirtualScreen& s) { s.ClearWindow(); };
}
auto ClearLine() {
  return [](VirtualScreen& s) { s.ClearToEol(); };
}

const std::vector<BareCase> kBareCases = {
    {"GlyphsUpToTheRowsEnd", 5, {Glyphs("abc"), Glyphs(std::string(76, 'x'))}, 80, 1},
    {"GlyphsToTheRowsEndWrap", 5, {Glyphs("abc"), Glyphs(std::string(77, 'x'))}, 1, 2},
    {"ALongRunWrapsRowByRow", 5, {Goto(7, 1), Glyphs(std::string(250, 'x'))}, 17, 4},
    {"ALongRunScrollsAtTheBottom", 5, {Goto(7, 4), Glyphs(std::string(250, 'x'))}, 17, 5},
    {"LinesScrollTheWindow", 25, {Window(3, 6), Text("a\r\nb\r\nc\r\nd\r\ne\r\nf")}, 2, 4},
    {"ControlsMoveTheCursor", 5, {Text("abcd\b\b\ae\rf\ng")}, 3, 2},
    {"RunsBetweenColours",
     5,
     {Glyphs("ab"), Colour(0x1E), Glyphs("cd"), Colour(0x2F), Glyphs("e")},
     6,
     1},
    {"AParkedCursorWritesAtTheBottomRow",
     25,
     {Window(2, 10), Goto(5, 3), Park(), Glyphs("ab")},
     3,
     9},
    {"AParkedCursorFeedsFromTheBottomRow", 25, {Window(2, 10), Park(), Text("\n")}, 1, 9},
    {"AParkedLongRunScrolls", 25, {Park(), Glyphs(std::string(81, 'y'))}, 2, 25},
    {"AClearGoesHome", 5, {Text("abc\r\ndef"), ClearAll()}, 1, 1},
    {"AClearToTheLinesEndStays", 5, {Goto(40, 3), ClearLine(), Glyphs("z")}, 41, 3},
    {"ParkedThenClearedToTheLinesEnd", 5, {Park(), ClearLine()}, 1, 5},
    {"AWindowMovesTheCursorHome", 25, {Goto(30, 20), Window(10, 12)}, 1, 1},
    {"APlaceOutsideTheWindowIsIgnored", 25, {Window(10, 12), Goto(5, 2), Goto(9, 4)}, 5, 2},
};

class VirtualScreenBare : public testing::TestWithParam<BareCase> {};

TEST_P(VirtualScreenBare, MovesTheCursorAsTheCellsWould) {
  const BareCase& c = GetParam();
  VirtualScreen kept(c.rows);
  VirtualScreen bare(c.rows);
  bare.DropCells();
  EXPECT_TRUE(kept.KeepsCells());
  EXPECT_FALSE(bare.KeepsCells());
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE(i);
    c.steps[i](kept);
    c.steps[i](bare);
    EXPECT_EQ(bare.CursorColumn(), kept.CursorColumn());
    EXPECT_EQ(bare.CursorRow(), kept.CursorRow());
    EXPECT_EQ(bare.AbsoluteCursorRow(), kept.AbsoluteCursorRow());
    EXPECT_EQ(bare.CursorParked(), kept.CursorParked());
    EXPECT_EQ(bare.Attribute(), kept.Attribute());
    EXPECT_EQ(bare.WindowTop(), kept.WindowTop());
    EXPECT_EQ(bare.WindowBottom(), kept.WindowBottom());
  }
  EXPECT_EQ(kept.CursorColumn(), c.col);
  EXPECT_EQ(kept.CursorRow(), c.row);
  EXPECT_EQ(bare.TakeBells(), kept.TakeBells());
  for (int row = 1; row <= bare.Rows(); ++row) {
    EXPECT_EQ(bare.RowText(row), std::string(VirtualScreen::kColumns, ' ')) << row;
    for (int col = 1; col <= VirtualScreen::kColumns; ++col) {
      EXPECT_EQ(bare.At(col, row).attr, VirtualScreen::kInitialAttribute) << col << "," << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, VirtualScreenBare, testing::ValuesIn(kBareCases), test::CaseName());

}  // namespace
}  // namespace qg
