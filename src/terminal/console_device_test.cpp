/*
 * Feeds text and escape sequences to a ConsoleDevice over a 25-row VirtualScreen and checks the
 * cursor, attribute, cells and flags that result. A table of cases states exact outcomes and is
 * run both with whole writes and byte by byte. A second group states no outcomes: it drives two
 * devices with the same text along different paths (whole, marked, with control places, or as a
 * line end) and requires equal screens. Small tests between them cover remembered colours and
 * windows narrower than the screen. Each check builds its own screen and device, because an open
 * sequence, the saved cursor and the colours persist from one write to the next.
 */
#include "terminal/console_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/control_places.h"
#include "terminal/macros.h"

namespace qg {
namespace {

// A cell to look up with VirtualScreen::At, whose columns and rows count from 1 over the whole
// screen, not within a window.
struct ExpectedCell {
  int col;
  int row;
  char ch;
  std::uint8_t attr;
};

// Rows fill this by position, and the expected values stand after the defaulted starting ones, so
// a row has to spell out the start attribute, monochrome flag and start position before it can
// state a result.
struct DeviceCase {
  const char* name;
  std::vector<std::string> writes;  // each one a separate Write
  // Seeds both the screen's attribute and the colours the device remembers. With 0x4F and a bare
  // ESC [ m, foreground 7, background 4 and the screen's bright bit 0x08 join again to 0x4F.
  std::uint8_t startAttr = 0x07;
  bool monochrome = false;
  int startCol = 1;
  int startRow = 1;
  int expectCol;
  int expectRow;
  // The attribute the screen writes in, not the device's own pen. Parameter 261 counts as 5 modulo
  // 256, so blink is added to 0x07 and 0x87 is expected.
  std::uint8_t expectAttr;
  // Tells whether a sequence tried to position the cursor, not whether it got anywhere: MoveCursor
  // sets the flag after GotoXY whatever came of it, so the rows with an ignored position expect
  // true.
  bool expectMoved;
  // Only the cells listed are compared; a row without them checks the cursor, attribute and flag
  // alone.
  std::vector<ExpectedCell> cells = {};
};

// Has to stay above the case tables: they are built from it during static initialisation, which
// runs in order of definition within a source file.
const std::string E = "\x1b";

// A 25-row screen; the device takes its colours from startAttr; the cursor starts at
// startCol/startRow.
const std::vector<DeviceCase> kCases = {
    {"ResetGivesGreyOnBlack", {E + "[0m"}, 0x9E, false, 1, 1, 1, 1, 0x07, false},
    {"BoldYellowAfterReset", {E + "[0m", E + "[1;33m"}, 0x9E, false, 1, 1, 1, 1, 0x0E, false},
    {"BlueBackgroundKeepsForeground",
     {E + "[0m", E + "[1;33m", E + "[44m"},
     0x07,
     false,
     1,
     1,
     1,
     1,
     0x1E,
     false},
    {"ParameterWrapsAt256", {E + "[261m"}, 0x07, false, 1, 1, 1, 1, 0x87, false},
    // 4294967301 is 2^32 + 5: blink.
    {"AHugeParameterWrapsAt256Too", {E + "[4294967301m"}, 0x07, false, 1, 1, 1, 1, 0x87, false},
    {"ALongRunOfDigitsIsOneNumber",
     {E + "[0000000000000000000000000000000031m"},
     0x07,
     false,
     1,
     1,
     1,
     1,
     0x04,
     false},
    {"EmptyParametersReapplyRememberedColours", {E + "[m"}, 0x4F, false, 1, 1, 1, 1, 0x4F, false},
    {"LoneSemicolonCountsAsOne", {E + "[;m"}, 0x07, false, 1, 1, 1, 1, 0x0F, false},
    {"EleventhParameterIgnored",
     {E + "[1;1;1;1;1;1;1;1;1;0;31m"},
     0x0F,
     false,
     1,
     1,
     1,
     1,
     0x07,
     false},
    {"TenZerosThenBlinkIgnored",
     {E + "[0;0;0;0;0;0;0;0;0;0;5m"},
     0x07,
     false,
     1,
     1,
     1,
     1,
     0x07,
     false},
    {"MonochromeBackgroundIsReverse", {E + "[0;1;44m"}, 0x07, true, 1, 1, 1, 1, 0x18, false},
    {"ColourBackgroundKeepsForeground", {E + "[0;1;44m"}, 0x07, false, 1, 1, 1, 1, 0x1F, false},
    {"MonochromeBlackBackgroundKeepsForeground",
     {E + "[0;32m"},
     0x07,
     true,
     1,
     1,
     1,
     1,
     0x02,
     false},
    {"TextAroundColour",
     {"AB" + E + "[31mC"},
     0x07,
     false,
     1,
     1,
     4,
     1,
     0x04,
     false,
     {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}, {3, 1, 'C', 0x04}}},
    {"SplitAfterEscAndSecondSequenceInSameWrite",
     {"X" + E, "[32mY" + E + "[5;10HZ"},
     0x07,
     false,
     1,
     1,
     11,
     5,
     0x02,
     true,
     {{1, 1, 'X', 0x07}, {2, 1, 'Y', 0x02}, {10, 5, 'Z', 0x02}}},
    {"SplitInsideParameter",
     {E + "[3", "4mQ"},
     0x07,
     false,
     1,
     1,
     2,
     1,
     0x01,
     false,
     {{1, 1, 'Q', 0x01}}},
    {"SplitBeforeCommandLetter",
     {E + "[1;", "31", "m", "R"},
     0x07,
     false,
     1,
     1,
     2,
     1,
     0x0C,
     false,
     {{1, 1, 'R', 0x0C}}},
    {"EscOtherCharacterIsSwallowed",
     {E + "x31mA"},
     0x07,
     false,
     1,
     1,
     2,
     1,
     0x04,
     false,
     {{1, 1, 'A', 0x04}}},
    {"SwallowedCharacterInNextWrite",
     {E, "x31mA"},
     0x07,
     false,
     1,
     1,
     2,
     1,
     0x04,
     false,
     {{1, 1, 'A', 0x04}}},
    {"SecondBracketIsIgnored",
     {E + "[[31mA"},
     0x07,
     false,
     1,
     1,
     2,
     1,
     0x04,
     false,
     {{1, 1, 'A', 0x04}}},
    {"OtherCharactersInsideIgnored",
     {E + "[3?1mA"},
     0x07,
     false,
     1,
     1,
     2,
     1,
     0x04,
     false,
     {{1, 1, 'A', 0x04}}},
    {"UnknownCommandEndsSequence",
     {E + "[5zA"},
     0x07,
     false,
     1,
     1,
     2,
     1,
     0x07,
     false,
     {{1, 1, 'A', 0x07}}},
    // The door's own colour codes: reset, bright, blink, background, foreground in one.
    {"DoorColourCodeAllAtOnce",
     {E + "[0;1;5;44;37mA"},
     0x07,
     false,
     1,
     1,
     2,
     1,
     0x9F,
     false,
     {{1, 1, 'A', 0x9F}}},
    {"EachPieceOfTextInTheColourBeforeIt",
     {"A" + E + "[0;31mBC" + E + "[1mD" + E + "[0m\r\nE"},
     0x07,
     false,
     1,
     1,
     2,
     2,
     0x07,
     false,
     {{1, 1, 'A', 0x07},
      {2, 1, 'B', 0x04},
      {3, 1, 'C', 0x04},
      {4, 1, 'D', 0x0C},
      {1, 2, 'E', 0x07}}},
    // The same code again from another pen: only a code that begins with a reset leaves the
    // same pen whatever came before it.
    {"SameCodeFromAnotherPen",
     {E + "[0;31m" + E + "[44mA" + E + "[0;32m" + E + "[44mB" + E + "[0;32m" + E + "[05mC" + E +
      "[0;33m" + E + "[05mD"},
     0x07,
     false,
     1,
     1,
     5,
     1,
     0x86,
     false,
     {{1, 1, 'A', 0x14}, {2, 1, 'B', 0x12}, {3, 1, 'C', 0x82}, {4, 1, 'D', 0x86}}},
    {"SameCodeOverAnotherBrightness",
     {E + "[0;31m" + E + "[32mA" + E + "[0;1;31m" + E + "[32mB"},
     0x07,
     false,
     1,
     1,
     3,
     1,
     0x0A,
     false,
     {{1, 1, 'A', 0x02}, {2, 1, 'B', 0x0A}}},
    {"ControlCharacterInsideIsSkipped",
     {E + "[3\r1mA"},
     0x07,
     false,
     1,
     1,
     2,
     1,
     0x04,
     false,
     {{1, 1, 'A', 0x04}}},
    {"EscapeInsideIsSkipped",
     {E + "[3" + E + "1mA"},
     0x07,
     false,
     1,
     1,
     2,
     1,
     0x04,
     false,
     {{1, 1, 'A', 0x04}}},
    {"TextToTheLastColumnThenAColour",
     {"ABCDE" + E + "[31mF"},
     0x07,
     false,
     76,
     1,
     2,
     2,
     0x04,
     false,
     {{76, 1, 'A', 0x07}, {80, 1, 'E', 0x07}, {1, 2, 'F', 0x04}}},
    {"FrameCharactersAreGlyphs",
     {"\xc9\xcd\xbb\x7f" + E + "[32m\x01"},
     0x07,
     false,
     1,
     1,
     6,
     1,
     0x02,
     false,
     {{1, 1, '\xc9', 0x07}, {4, 1, '\x7f', 0x07}, {5, 1, '\x01', 0x02}}},
    {"RowOnlyPositions", {E + "[5H"}, 0x07, false, 10, 10, 1, 5, 0x07, true},
    {"NoParametersGoHome", {E + "[H"}, 0x07, false, 10, 10, 1, 1, 0x07, true},
    {"ColumnOnlyPositions", {E + "[;5H"}, 0x07, false, 10, 10, 5, 1, 0x07, true},
    {"LowerFPositions", {E + "[10;20f"}, 0x07, false, 1, 1, 20, 10, 0x07, true},
    {"ZeroPositionsBecomeOne", {E + "[0;0H"}, 0x07, false, 10, 10, 1, 1, 0x07, true},
    {"UpPastTopClampsToOne", {E + "[10A"}, 0x07, false, 5, 5, 5, 1, 0x07, true},
    {"LeftPastEdgeClampsToOne", {E + "[10D"}, 0x07, false, 5, 5, 1, 5, 0x07, true},
    {"DownAndRight", {E + "[3B" + E + "[4C"}, 0x07, false, 5, 5, 9, 8, 0x07, true},
    {"RightPastEdgeIgnored", {E + "[100C"}, 0x07, false, 5, 5, 5, 5, 0x07, true},
    {"DownPastBottomIgnored", {E + "[30B"}, 0x07, false, 5, 5, 5, 5, 0x07, true},
    {"RowBeyondScreenIgnored", {E + "[26;1H"}, 0x07, false, 5, 5, 5, 5, 0x07, true},
    {"ZeroCountStays", {E + "[0A"}, 0x07, false, 5, 5, 5, 5, 0x07, true},
    {"SaveAndRestore",
     {E + "[5;6H" + E + "[s" + E + "[10;10H" + E + "[u"},
     0x07,
     false,
     1,
     1,
     6,
     5,
     0x07,
     true},
    {"RestoreBeforeAnySaveGoesHome", {E + "[u"}, 0x07, false, 7, 7, 1, 1, 0x07, true},
    {"ClearIsNoMovement",
     {"AB" + E + "[2J"},
     0x07,
     false,
     1,
     1,
     1,
     1,
     0x07,
     false,
     {{1, 1, ' ', 0x07}, {2, 1, ' ', 0x07}}},
    {"ClearToEndOfLine",
     {"ABCDE" + E + "[1;3H" + E + "[44m" + E + "[K"},
     0x07,
     false,
     1,
     1,
     3,
     1,
     0x17,
     true,
     {{2, 1, 'B', 0x07}, {3, 1, ' ', 0x17}, {80, 1, ' ', 0x17}}},
};

// Runs one row of kCases on a fresh screen and device, then compares the end state once, after the
// last write.
class ConsoleDeviceTable : public testing::TestWithParam<DeviceCase> {
 protected:
  // The case's writes as they are, or each of their bytes written on its own (a sequence whole
  // in a write is read in one step, one cut between writes byte by byte: both must agree).
  void Check(bool byteByByte) {
    const DeviceCase& c = GetParam();
    VirtualScreen screen(25);
    // Must come before the device is constructed, since its constructor copies foreground and
    // background from the screen's attribute.
    screen.SetAttribute(c.startAttr);
    ConsoleDevice device(screen);
    // Only the attribute shown depends on this. For ESC [0;1;44m the pen becomes 0x07, 0x0F, then
    // 0x1F; a monochrome screen shows 0x1F & 0xF8 = 0x18, while the device still remembers
    // foreground 7.
    device.monochrome = c.monochrome;
    // Placed on the screen directly: a positioning sequence through the device would set
    // cursorMoved and spoil the rows that expect it false.
    screen.GotoXY(c.startCol, c.startRow);
    for (const std::string& w : c.writes) {
      if (!byteByByte) device.Write(w);
      // The loop does nothing in whole mode. A lone ESC is too short for RunWholeSequence, so here
      // each sequence is opened by StartSequence and carried on by ContinueSequence across the
      // writes.
      for (std::size_t i = 0; byteByByte && i < w.size(); ++i) device.Write(w.substr(i, 1));
    }
    Expect(screen, device);
  }

  void Expect(const VirtualScreen& screen, const ConsoleDevice& device) {
    const DeviceCase& c = GetParam();
    EXPECT_EQ(screen.CursorColumn(), c.expectCol);
    EXPECT_EQ(screen.CursorRow(), c.expectRow);
    EXPECT_EQ(screen.Attribute(), c.expectAttr);
    EXPECT_EQ(device.cursorMoved, c.expectMoved);
    for (const ExpectedCell& e : c.cells) {
      const Cell cell = screen.At(e.col, e.row);
      // The expected character is made unsigned first; where char is signed, a frame character
      // such as '\xc9' would otherwise be negative and never equal the cell's value.
      EXPECT_EQ(cell.ch, static_cast<std::uint8_t>(e.ch)) << "col " << e.col << " row " << e.row;
      EXPECT_EQ(cell.attr, e.attr) << "col " << e.col << " row " << e.row;
    }
  }
};

// Complete ESC [ sequences take the one-step path here. Rows that cut a sequence between writes,
// or put something other than digits and semicolons inside it, fall back to the byte reader even
// so.
TEST_P(ConsoleDeviceTable, InterpretsIntoScreen) {
  Check(false);
}

// The same expectations hold for the byte reader, including its limits: in
// EleventhParameterIgnored the nine 1s and the 0 fill the ten places, so 31 is dropped and 0x07
// remains.
TEST_P(ConsoleDeviceTable, InterpretsTheSameByteByByte) {
  Check(true);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ConsoleDeviceTable, testing::ValuesIn(kCases),
                         test::CaseName());

// The two numberings swap the red and blue bits, bits 0 and 2: 1 becomes 4 and 3 (011) becomes 6
// (110), while 0, 2, 5 and 7 stay as they are.
TEST(ConsoleDeviceColours, MapsAnsiToPc) {
  const std::uint8_t expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // The cast makes a failure print the colour's number; a uint8_t would be streamed as a
  // character.
  for (std::uint8_t i = 0; i < 8; ++i) EXPECT_EQ(AnsiToPcColour(i), expected[i]) << int(i);
}

// The remembered colours are those last set by a sequence, not whatever the screen's attribute
// became meanwhile (the status area draws in its own colours).
TEST(ConsoleDeviceColours, BareMKeepsRememberedColoursWithCurrentBoldAndBlink) {
  VirtualScreen screen(25);
  ConsoleDevice device(screen);
  device.Write("\x1b[0;32;41m");
  // Reset gives 0x07, 32 turns the foreground to 2 (0x02), and 41 puts red, PC colour 4, in the
  // background: 0x42.
  EXPECT_EQ(screen.Attribute(), 0x42);
  screen.SetAttribute(0x78 | 0x80);  // grey background, bold, blink set elsewhere
  device.Write("\x1b[m");
  // Foreground 2 and background 4 come from the device and the 0x88 bits from the screen, which
  // makes 0xCA; the grey background set on the screen is forgotten.
  EXPECT_EQ(screen.Attribute(), 0x42 | 0x08 | 0x80);
}

// A 23-row window over a 25-row screen, with text already standing on row 24 outside it.
class ConsoleDeviceWindow : public testing::Test {
 protected:
  ConsoleDeviceWindow() : device(screen) {
    // The status text is written while row 24 can still be reached; once the window ends at row
    // 23, a move there is ignored.
    screen.GotoXY(1, 24);
    screen.Write("STATUS");
    screen.SetWindow(1, 23);
  }
  // Declared before the device, which keeps a reference to it and reads its attribute on
  // construction; members are built in this order.
  VirtualScreen screen{25};
  ConsoleDevice device;
};

TEST_F(ConsoleDeviceWindow, ClearLeavesRowsOutsideWindow) {
  device.Write("hello");
  // The device runs J as a clear of the window whatever its parameter, so the 2 has no effect of
  // its own.
  device.Write("\x1b[2J");
  EXPECT_EQ(screen.RowText(1), std::string(80, ' '));
  EXPECT_EQ(screen.RowText(24).substr(0, 6), "STATUS");
  EXPECT_EQ(screen.CursorRow(), 1);
}

TEST_F(ConsoleDeviceWindow, PositionBelowWindowIgnored) {
  // The second position lies below the window's 23 rows and is dropped as a whole: its column 1 is
  // not taken either, so the cursor stays at column 4, row 10.
  device.Write("\x1b[10;4H\x1b[24;1H");
  EXPECT_EQ(screen.CursorColumn(), 4);
  EXPECT_EQ(screen.CursorRow(), 10);
  EXPECT_TRUE(device.cursorMoved);
}

TEST(ConsoleDeviceOffsetWindow, PositionsAreWindowRelative) {
  VirtualScreen screen(25);
  ConsoleDevice device(screen);
  screen.SetWindow(5, 20);
  device.Write("\x1b[2;3HW");
  // Row 2 of a window that starts at row 5 is screen row 5 + 2 - 1 = 6. At counts over the screen,
  // while CursorRow below counts within the window.
  EXPECT_EQ(screen.At(3, 6).ch, 'W');
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorColumn(), 4);
}

// Whole writes read as every byte read on its own (a glyph at a time, a sequence byte by byte),
// in a window of 23 rows over a screen of 25: every cell, the cursor, the attribute, the bells
// and the rows left to draw. A case's colour codes written as {attribute} are the door's
// escapes, marked in the whole writes.
struct SameReadingCase {
  const char* name;
  // A brace is reserved for colour codes here: Escaped needs a decimal number and a closing brace
  // after each opening one.
  std::vector<std::string> writes;
};

// Gives n lines of one repeated letter, the line's number and CR LF. The number tells rows apart
// once the letters repeat after 26 lines, and it adds to the width: Lines(5, 78) makes lines of 79
// characters, one short of the row.
std::string Lines(int n, std::size_t length) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += std::string(length, static_cast<char>('a' + i % 26)) + std::to_string(i) + "\r\n";
  return text;
}

// The lengths and neighbours are picked for the edges of the bulk paths. In
// RunsEndingAtTheRowsEnd, 76 and then 4 glyphs fill the 80 columns exactly, and RowRuns puts a run
// straight into the row only while it is shorter than the room left. Other rows place a mark
// inside an open sequence, where it must be passed over and its bytes read instead.
const std::vector<SameReadingCase> kSameReadingCases = {
    {"ControlsAroundSixteenBytes",
     {std::string(15, 'a') + "\r" + std::string(16, 'b') + "\b" + std::string(17, 'c') + "\a" +
      std::string(31, 'd') + "\n" + std::string(32, 'e') + E + "[1;31m" + std::string(47, 'f') +
      "\r\n" + std::string(14, 'g') + "\n"}},
    {"WrapsAtColumnEighty",
     {std::string(79, 'w') + "xy\r\n" + std::string(80, 'z') + std::string(81, 'q') + "\b\b\r" +
      std::string(160, 'r') + "\n" + std::string(7, 's')}},
    {"ScrollsTheWindow", {Lines(30, 60), Lines(5, 78), std::string(400, 'L'), "\r\n", "\n"}},
    {"LowBytesAreGlyphs",
     {std::string("a\tb\x0c\x01\x1f\x1a", 7) + std::string(20, '\t') + "\x7f\r\n" +
      std::string(18, '\x0c') + "\r\n"}},
    {"SequencesSplitBetweenWrites",
     {"ab" + E, "[1;3", "3mcd" + E + "[", "5;10H", "x" + E + "[K" + E + "[2",
      "Jy" + E + "[s" + E + "[3B" + E + "[uz" + E, "[", "44m" + std::string(20, 'p')}},
    {"HighGlyphsAndBells",
     {"\xdb\xb2\xb1\xb0\a\xc9" + std::string(30, '\xcd') + "\xbb\a\r\n", "\a", "\x9b\xff"}},
    {"MarkedCodes",
     {"ab{30}" + std::string(20, 'x') + "{79}y\r\n{7}", "{143}" + Lines(3, 40) + "{0}z",
      E + "[{30}3mq{255}"}},
    {"RunsEndingAtTheRowsEnd",
     {std::string(80, 'a') + "\r\n", "{30}" + std::string(76, 'x') + "{31}abcd{32}ef\r\n",
      "{7}" + std::string(79, 'y') + "{8}z{9}", std::string(79, 'q') + "{10}\r"}},
    {"MarksAndControlsSideBySide",
     {"{31}{47}\t\x9b{28}" + E + "[1;33m{112}ab\r{9}\x80\x1f\a{200}" + E + "[0m{7}",
      std::string(75, 'm') + "{14}abcdef{30}\x0cgh" + E + "[2;5H{1}" + E + "[K" + "{3}",
      "{7}" + E + "[3", "1m{8}x" + E, "{9}[s{10}y" + E + "[u\b\b{11}\n\n"}},
};

// The text of a write with its {attribute} codes as the door's escapes, and their marks.
std::string Escaped(const std::string& write, std::vector<PenMark>* marks) {
  std::string text;
  for (std::size_t i = 0; i < write.size(); ++i) {
    if (write[i] != '{') {
      text += write[i];
      continue;
    }
    const std::size_t close = write.find('}', i);
    // Attributes are written in decimal, 0 to 255: {30} is 0x1E.
    const auto attribute = static_cast<std::uint8_t>(std::stoi(write.substr(i + 1, close - i - 1)));
    const std::string code(AttributeEscape(attribute));
    // The offset counts in the expanded text, so it is taken before the code is appended:
    // "ab{30}x" gives offset 2. Marks come out in ascending order, which the device relies on as
    // it walks them once.
    marks->push_back({static_cast<std::uint16_t>(text.size()),
                      static_cast<std::uint8_t>(code.size()), attribute});
    text += code;
    // Leaves i on the closing brace, and the loop's own step then moves past it.
    i = close;
  }
  return text;
}

class ConsoleDeviceSameReading : public testing::TestWithParam<SameReadingCase> {
 protected:
  // A screen with its device, set up alike for both sides of a comparison, so that any difference
  // comes from the writes.
  struct Node {
    Node() : device(screen) {
      screen.GotoXY(1, 24);
      screen.Write("STATUS");
      screen.SetWindow(1, 23);
      // The set-up itself drew on the screen; without this, RowDirty could not tell those rows
      // from the ones a case touches.
      screen.ClearDirty();
    }
    VirtualScreen screen{25};
    ConsoleDevice device;
  };
};

TEST_P(ConsoleDeviceSameReading, WholeWritesReadAsEveryByteAlone) {
  Node whole, bytes;
  for (const std::string& w : GetParam().writes) {
    // Started afresh for each write, since the offsets count from the beginning of that write.
    std::vector<PenMark> marks;
    const std::string text = Escaped(w, &marks);
    whole.device.Write(text, marks);
    // The marks are withheld on this side, so the colour codes are read from their bytes.
    for (const char c : text) bytes.device.Write(std::string_view(&c, 1));
    // Compared after each write and stopping at the first difference, so the message names the
    // write that caused it and not a later one.
    ASSERT_EQ(whole.screen.CursorColumn(), bytes.screen.CursorColumn()) << w;
    ASSERT_EQ(whole.screen.AbsoluteCursorRow(), bytes.screen.AbsoluteCursorRow()) << w;
    ASSERT_EQ(whole.screen.Attribute(), bytes.screen.Attribute()) << w;
    ASSERT_EQ(whole.device.cursorMoved, bytes.device.cursorMoved) << w;
  }
  // Takes in rows 24 and 25 as well, which the window excludes and no write may touch.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(whole.screen.RowText(row), bytes.screen.RowText(row)) << "row " << row;
    EXPECT_EQ(whole.screen.RowDirty(row), bytes.screen.RowDirty(row)) << "row " << row;
    for (int col = 1; col <= 80; ++col)
      EXPECT_EQ(whole.screen.At(col, row).attr, bytes.screen.At(col, row).attr)
          << "col " << col << " row " << row;
  }
  EXPECT_EQ(whole.screen.TakeBells(), bytes.screen.TakeBells());
}

// Whole writes that come with the places of their controls read as every byte alone too, on
// a screen with cells and on one without, and from a parked cursor.
TEST_P(ConsoleDeviceSameReading, WritesWithTheirControlsPlacesReadAsEveryByteAlone) {
  // The two values select the two forms of WriteRunsBetweenPlaces: one stores glyphs in cells, the
  // other only counts them and moves the cursor over them at once.
  for (const bool cells : {true, false}) {
    for (const bool parked : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << (cells ? "cells" : "no cells") << (parked ? ", parked" : ""));
      Node placed, bytes;
      if (!cells) {
        // Dropped on both sides, so the row comparisons below set one screen without cells against
        // another.
        placed.screen.DropCells();
        bytes.screen.DropCells();
      }
      if (parked) {
        placed.screen.ParkCursor();
        bytes.screen.ParkCursor();
      }
      for (const std::string& w : GetParam().writes) {
        std::vector<PenMark> marks;
        const std::string text = Escaped(w, &marks);
        // Has to describe the expanded text, as the device compares places with offsets in the
        // bytes it is given. The vector is named so that its data lives through the Write below.
        const std::vector<std::uint16_t> places = test::ControlPlacesOf(text, marks);
        // A write of one byte, or of just CR LF, is still taken by the shortcuts at the top of
        // Write when no sequence is open; the places serve the longer ones.
        placed.device.Write(text, marks, ControlPlaces::Known(places.data()));
        for (const char c : text) bytes.device.Write(std::string_view(&c, 1));
        ASSERT_EQ(placed.screen.CursorColumn(), bytes.screen.CursorColumn()) << w;
        ASSERT_EQ(placed.screen.AbsoluteCursorRow(), bytes.screen.AbsoluteCursorRow()) << w;
        ASSERT_EQ(placed.screen.Attribute(), bytes.screen.Attribute()) << w;
        ASSERT_EQ(placed.device.cursorMoved, bytes.device.cursorMoved) << w;
      }
      for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(placed.screen.RowText(row), bytes.screen.RowText(row)) << "row " << row;
        EXPECT_EQ(placed.screen.RowDirty(row), bytes.screen.RowDirty(row)) << "row " << row;
        for (int col = 1; col <= 80; ++col)
          EXPECT_EQ(placed.screen.At(col, row).attr, bytes.screen.At(col, row).attr)
              << "col " << col << " row " << row;
      }
      EXPECT_EQ(placed.screen.TakeBells(), bytes.screen.TakeBells());
    }
  }
}

// A line's end after each write leaves the screen as the write of its CR and LF does, inside a
// sequence cut by the write's end too.
TEST_P(ConsoleDeviceSameReading, ALineEndReadsAsItsCrAndLf) {
  // All that later output and a draw read of a node: the cursor, the pen, every row's text,
  // colours and mark.
  const auto seen = [](const Node& n) {
    // Everything goes into one string, so a single comparison covers the node and a failure shows
    // both states.
    std::string s = std::to_string(n.screen.CursorColumn()) + "," +
                    std::to_string(n.screen.AbsoluteCursorRow()) + " " +
                    std::to_string(n.screen.Attribute()) + (n.device.cursorMoved ? " moved" : "");
    for (int row = 1; row <= 25; ++row) {
      s += "\n" + n.screen.RowText(row) + (n.screen.RowDirty(row) ? " *" : "") + " ";
      // Attributes go in as raw bytes, zero included, which std::string holds like any other.
      for (int col = 1; col <= 80; ++col) s += static_cast<char>(n.screen.At(col, row).attr);
    }
    return s;
  };
  Node ended, written;
  for (const std::string& w : GetParam().writes) {
    std::vector<PenMark> marks;
    const std::string text = Escaped(w, &marks);
    ended.device.Write(text, marks);
    written.device.Write(text, marks);
    // After a write that ends in ESC, the device is inside a sequence: CR is swallowed as the byte
    // after ESC and LF is skipped, so the cursor must not move to a new line.
    ended.device.WriteLineEnd();
    written.device.Write("\r\n");
    // Checked in full after each write, because later scrolling or clearing could wipe out a
    // difference.
    ASSERT_EQ(seen(ended), seen(written)) << w;
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ConsoleDeviceSameReading, testing::ValuesIn(kSameReadingCases),
                         test::CaseName());

// A colour code the door marks with its attribute sets what its bytes would: the attribute, the
// colours a bare ESC [ m keeps, on a colour and a monochrome screen; inside an open sequence
// its bytes are read as the sequence's.
TEST(ConsoleDeviceMarks, AMarkedCodeDoesWhatItsBytesDo) {
  // The first two leave no sequence open, the second with a coloured, bright and blinking pen. The
  // last three end inside one: there the code's ESC is swallowed or skipped, and its digits and
  // letter finish the sequence already begun.
  const std::vector<std::string> before = {"", "\x1b[1;5;33;41mA", "A\x1b[", "A\x1b", "A\x1b[3"};
  for (const bool monochrome : {false, true}) {
    for (const std::string& b : before) {
      // Wider than the attribute on purpose: a uint8_t counter would wrap from 255 to 0 and the
      // loop would not end.
      for (unsigned a = 0; a < 256; ++a) {
        SCOPED_TRACE(testing::Message() << "after \"" << b << "\", attribute " << a
                                        << (monochrome ? ", monochrome" : ""));
        const std::string code(AttributeEscape(static_cast<std::uint8_t>(a)));
        const std::string text = b + code + "x";
        // The mark starts right after the prefix. When the prefix leaves a sequence open, reading
        // has passed this offset by the time glyphs resume, so the mark is skipped.
        const PenMark marks[] = {{static_cast<std::uint16_t>(b.size()),
                                  static_cast<std::uint8_t>(code.size()),
                                  static_cast<std::uint8_t>(a)}};
        VirtualScreen readScreen(25);
        VirtualScreen markedScreen(25);
        ConsoleDevice read(readScreen);
        ConsoleDevice marked(markedScreen);
        read.monochrome = marked.monochrome = monochrome;
        read.Write(text);
        marked.Write(text, marks);
        read.Write("\x1b[my");  // the remembered colours with the screen's bold and blink
        marked.Write("\x1b[my");
        // By now both have run a bare ESC [ m, so a remembered colour that differed would show
        // here even if the attributes had agreed before.
        EXPECT_EQ(markedScreen.Attribute(), readScreen.Attribute());
        EXPECT_EQ(markedScreen.RowText(1), readScreen.RowText(1));
        // At most three glyphs are written, A, x and y; the columns after them check that nothing
        // spilled further.
        for (int col = 1; col <= 6; ++col)
          EXPECT_EQ(markedScreen.At(col, 1).attr, readScreen.At(col, 1).attr) << col;
      }
    }
  }
}

}  // namespace
}  // namespace qg
