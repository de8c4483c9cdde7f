// The status area against the local screen: each layout's texts at their columns and in their
// colours, the caller's password never among them, the conference map and its paging, the
// local display turned off, and the window, cursor and colour the drawing leaves as it found.

#include "sysop/status_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysop/sysop_rig_test.h"

namespace qg {
namespace {

using sysoptest::SysopCall;

// The status rows of the 25-row headless screen.
constexpr int kFirst = 24;
// The call's window is rows 1 to 23, and the status area takes the two below it.
constexpr int kSecond = 25;

// The comments go into the board's user file before the call starts, while the tests patch the
// door's own copy of the record after Start().
class StatusAreaTest : public ::testing::Test {
 protected:
  StatusAreaTest() {
    call.board.users[1].comment1 = "LIKES QUIZZES";
    call.board.users[1].comment2 = "PAID BY CHEQUE";
  }
  StatusArea& status() { return call.sysop->status(); }
  // The raw bytes of the caller's record, for values that a test sets by offset.
  std::uint8_t* user() { return call.door->userRecord().data(); }

  SysopCall call;
};

// 1 500 000 as an 8-byte Microsoft Binary Format number: 0.71525... x 2^21, exponent 128 + 21.
void PutOneAndAHalfMillion(std::uint8_t* counter) {
  // The last byte is the exponent, 0x95 = 149 = 128 + 21. The mantissa is read from the high end
  // as 37 1B 00, and its hidden top bit makes it B71B00 hex, which is 12000000. Divided by 2^24
  // and multiplied by 2^21, that is 1500000.
  const std::uint8_t bytes[8] = {0, 0, 0, 0, 0x00, 0x1B, 0x37, 0x95};
  std::copy(bytes, bytes + 8, counter);
}

TEST_F(StatusAreaTest, TheCallStatusShowsTheCallerTheDoorAndTheSwitches) {
  ASSERT_EQ(call.Start(), -1);
  // Must follow Start(), as the door's copy of the record is what gets drawn.
  PutOneAndAHalfMillion(user() + 216);  // total upload bytes
  status().DrawStatus(StatusArea::kCallStatus);

  const std::string first = std::string(" (14400E) JOHN DOE - ") + "SPRINGFIELD, IL" +
                            std::string(9, ' ') +   // the city is 24 wide, as stored
                            std::string(13, ' ') +  // up to column 67 less "QuizGate"
                            "QuizGate 10:00" + " " + "10:30 ";
  ASSERT_EQ(first.size(), 79u);
  EXPECT_EQ(call.Columns(kFirst, 1, 79), first);
  // 1500000 bytes show as 1464k, rounded down. The switches end in column 54, and 11 blanks lead
  // to the transfer letter in column 66.
  const std::string second = std::string(" (12-01-92)  #On=12  Sec0=10  Up=3/1464k  Dn=7/0k") +
                             "  (A)" + std::string(11, ' ') + "0 (Home)=Help ";
  ASSERT_EQ(second.size(), 79u);
  EXPECT_EQ(call.Columns(kSecond, 1, 79), second);

  for (int col = 1; col <= 79; ++col) {
    // Column 73 holds the sysop flag. It is blank here, so only its colour shows that it has been
    // drawn.
    const std::uint8_t expected = col == 73 ? StatusArea::kFlagColour : StatusArea::kAreaColour;
    EXPECT_EQ(call.Attr(col, kFirst), expected) << "column " << col;
    EXPECT_EQ(call.Attr(col, kSecond), StatusArea::kAreaColour) << "column " << col;
  }
}

TEST_F(StatusAreaTest, TheSecondRowTellsEachSwitchThatIsOn) {
  ASSERT_EQ(call.Start(), -1);
  DoorInfo& info = call.door->doorInfo();
  info.Set(DoorInfo::kPrinterOn, true);
  info.Set(DoorInfo::kPageBellOn, true);
  info.Set(DoorInfo::kCallerAlarmOn, false);
  info.Set(DoorInfo::kErrorCorrected, false);
  info.Set(DoorInfo::kSysopFlag, 'X');
  call.door->startFields().transfer.Select('7');
  // Without the figures the row begins with the bracket, which brings the switches to the left
  // edge.
  call.door->callerValues().currentSecurity = 0;  // no figures of the caller then
  // The status area holds a reference to this switch, so the key's change shows at the next draw
  // without being passed on.
  call.sysop->SysopKey(scan::kAltP);              // printing the call: "P" after the bracket
  ASSERT_TRUE(call.door->capture().OpenCapture("DEBUG.OUT"));
  status().DrawStatus(StatusArea::kCallStatus);

  EXPECT_EQ(call.Columns(kFirst, 1, 10), " (14400) J");
  EXPECT_EQ(call.Columns(kFirst, 73, 73), "X");
  // 8 characters and 57 blanks fill columns 1 to 65, so the transfer letter stays in column 66
  // however short the row is.
  EXPECT_EQ(call.Columns(kSecond, 1, 79), "  (PB)PF" + std::string(57, ' ') + "7 (Home)=Help ");
}

TEST_F(StatusAreaTest, AMultiNodeBoardShowsTheNodeNumberInWhiteOnBlack) {
  call.board.datLines[89] = "-1";  // multi-node
  call.board.datLines[90] = "3";   // this node
  ASSERT_EQ(call.Start(), -1);
  // The key help is missing from this list because it does not show the node number.
  for (int mode :
       {StatusArea::kCallStatus, StatusArea::kConferenceMap, StatusArea::kCallerDetails}) {
    status().DrawStatus(mode);
    EXPECT_EQ(call.Columns(kFirst, 1, 2), "3 ") << "mode " << mode;
    EXPECT_EQ(call.Attr(1, kFirst), StatusArea::kNodeColour) << "mode " << mode;
    EXPECT_EQ(call.Attr(2, kFirst), StatusArea::kAreaColour) << "mode " << mode;
  }
  status().DrawStatus(StatusArea::kCallStatus);
  // On a single-node board the bracket stands in column 2. The number pushes it on by one.
  EXPECT_EQ(call.Columns(kFirst, 1, 10), "3 (14400E)") << "the call status follows the number";
}

TEST_F(StatusAreaTest, TheCallerDetailsShowPhonesExpiryAndCommentsButNeverThePassword) {
  ASSERT_EQ(call.Start(), -1);
  status().DrawStatus(StatusArea::kCallerDetails);
  // Two blanks lead the row: one stands where a node number would end, the other belongs to the
  // layout.
  EXPECT_EQ(call.Columns(kFirst, 1, 79),
            "  555-123-4567  /  555-765-4321   E/D: 000000" + std::string(34, ' '));
  // Comments are drawn at their full stored width, so the second one starts in column 44 whatever
  // the length of the first: 6 + 30 + 7 = 43 columns come before it.
  auto comment = [](std::string text) {
    text.resize(30, ' ');  // as stored
    return text;
  };
  EXPECT_EQ(call.Columns(kSecond, 1, 79), "  C1: " + comment("LIKES QUIZZES") + "   C2: " +
                                              comment("PAID BY CHEQUE") + std::string(6, ' '));
  // The whole screen is searched, not only the status rows, so a password written anywhere locally
  // would be found.
  for (int row = 1; row <= call.Screen().Rows(); ++row) {
    EXPECT_EQ(call.Screen().RowText(row).find("SECRET"), std::string::npos) << "row " << row;
  }
}

TEST_F(StatusAreaTest, TheKeyHelpListsTheKeys) {
  ASSERT_EQ(call.Start(), -1);
  status().DrawStatus(StatusArea::kKeyHelp);
  EXPECT_EQ(call.Columns(kFirst, 1, 79),
            "  Alt-  N=Next  X=Exit  F=File-Out  I=File-In  P=Prt-On   \x18\x19=+/-5min  v3.4" +
                std::string(5, ' '));
  EXPECT_EQ(call.Columns(kSecond, 1, 79),
            "  F2=Lkout F3=Print F4=Page F5=DOS           F7=Alarm F8=Dump F9=Disp F10=Chat ");
}

TEST_F(StatusAreaTest, WithTheHighestConferenceZeroTheMapShowsOnlyTheMainBoard) {
  ASSERT_EQ(call.Start(), -1);
  // 0x09 has bits 0 and 3 set, one bit for each conference. The highest conference is 0 here, so
  // conference 3 must not appear although the caller is a member.
  user()[193] = 0x09;  // registered in conferences 0 and 3
  status().DrawStatus(StatusArea::kConferenceMap);
  EXPECT_EQ(call.Columns(kFirst, 1, 79), std::string(7, ' ') + "M" + std::string(71, ' '));
  EXPECT_EQ(call.Columns(kSecond, 1, 79), " Areas: 0" + std::string(70, ' '));

  user()[193] = 0x08;  // conference 3 only: beyond the highest number, so nothing
  // The map is already showing, but 0 + 70 is not below 0, so this redraw does not page on and
  // shows conference 0 again.
  status().DrawStatus(StatusArea::kConferenceMap);
  EXPECT_EQ(call.Columns(kSecond, 1, 79), " Areas:" + std::string(72, ' '));
}

TEST(ConferenceRuler, MarksTheMainBoardEveryTenthConferenceAndTheEnd) {
  // The page from 70 shows a hundreds digit borrowing the position before: conference 100 is "10"
  // in positions 29 and 30. The page from 140 starts with a bare "4", as nothing comes before its
  // first position, and turns blank after 150.
  struct Case {
    int offset, highest;
    std::string ruler;
  } cases[] = {
      {0, 0, "M" + std::string(69, ' ')},
      {0, 12, "M.........1.." + std::string(57, ' ')},
      {0, 150, "M.........1.........2.........3.........4.........5.........6........."},
      {70, 150, "7.........8.........9........10........11........12........13........."},
      {140, 150, "4........15" + std::string(59, ' ')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConferenceRuler(c.offset, c.highest), c.ruler)
        << "from " << c.offset << " up to " << c.highest;
  }
}

TEST(AreasRow, ShowsTheLastDigitOfThePositionOfEachMembership) {
  auto member = [](int n) { return n == 0 || n == 3 || n == 12 || n == 75 || n == 90; };
  EXPECT_EQ(AreasRow(0, 150, member), "0  3        2" + std::string(57, ' '));
  // Conferences 0, 3 and 12 lie before this page, and 90 lies beyond the highest of 80. Only 75 is
  // left, in position 5.
  EXPECT_EQ(AreasRow(70, 80, member), "     5" + std::string(64, ' '));
  // With 150 as the highest, 90 shows as well: 90 - 70 = 20, whose last digit is 0.
  EXPECT_EQ(AreasRow(70, 150, member), "     5              0" + std::string(49, ' '));
}

TEST_F(StatusAreaTest, PageUpPagesThroughTheConferencesSeventyAtATime) {
  ASSERT_EQ(call.Start(), -1);
  call.door->boardSettings().highestConference = 150;
  std::vector<int> offsets;
  for (int press = 0; press < 4; ++press) {
    // The first press comes from another layout and starts at 0. The next ones add 70 while the
    // new offset stays below 150, and the fourth finds 210 too high and starts over.
    call.sysop->SysopKey(scan::kPageUp);
    offsets.push_back(status().mapOffset());
  }
  EXPECT_EQ(offsets, (std::vector<int>{0, 70, 140, 0}));
  call.sysop->SysopKey(scan::kPageUp);
  // The press before had brought up the map, so a press right after it would have gone on to 70.
  call.sysop->SysopKey(scan::kHome);  // another layout between: the map starts again
  call.sysop->SysopKey(scan::kPageUp);
  EXPECT_EQ(status().mapOffset(), 0);
  // The ruler starts in column 8, so the digit of conference 10 is in column 18.
  EXPECT_EQ(call.Columns(kFirst, 8, 18), "M.........1");
}

TEST_F(StatusAreaTest, DrawingLeavesTheWindowCursorAndColourAsItFoundThem) {
  ASSERT_EQ(call.Start(), -1);
  Console& console = call.door->console();
  // A position and a colour the drawing does not use itself, so finding them afterwards means that
  // they were put back.
  console.GotoXY(5, 7);
  console.SetTextAttribute(0x1E);
  for (int mode = 0; mode <= 3; ++mode) {
    status().DrawStatus(mode);
    EXPECT_EQ(console.CursorColumn(), 5) << "mode " << mode;
    EXPECT_EQ(console.CursorRow(), 7) << "mode " << mode;
    EXPECT_EQ(console.Screen().WindowTop(), 1) << "mode " << mode;
    EXPECT_EQ(console.Screen().WindowBottom(), 23) << "mode " << mode;
    EXPECT_EQ(console.TextAttribute(), 0x1E) << "mode " << mode;
    EXPECT_EQ(status().mode(), mode);
  }
  // Output then scrolls above the status rows only.
  for (int i = 0; i < 30; ++i) call.door->display().ShowLine("LINE " + std::to_string(i));
  EXPECT_EQ(call.Row(23), "");
  EXPECT_EQ(call.Row(22), "LINE 29");
  // The loop's last mode was the caller details, and the scrolling must not have touched them.
  EXPECT_EQ(call.Columns(kFirst, 1, 7), "  555-1");
}

TEST_F(StatusAreaTest, WithTheLocalDisplayOffTheScreenIsBlankedInstead) {
  ASSERT_EQ(call.Start(), -1);
  call.door->display().ShowLine("BEFORE");
  call.door->doorInfo().Set(DoorInfo::kDisplayOn, false);
  status().DrawStatus(StatusArea::kCallStatus);
  // All 25 rows are checked, because the status rows must be blank too and not only the call's
  // window.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(call.Row(row), "") << "row " << row;
  EXPECT_EQ(call.Attr(40, 12), StatusArea::kScreenOffColour);
  EXPECT_EQ(call.door->console().CursorColumn(), 1);
  EXPECT_EQ(call.door->console().CursorRow(), 1);
}

TEST_F(StatusAreaTest, ARecordTextCannotMoveTheCursorOutOfTheArea) {
  ASSERT_EQ(call.Start(), -1);
  call.door->console().GotoXY(1, 1);
  call.door->display().ShowLine("TOP LINE");
  UserRecord& u = call.door->userRecord();
  // Sent as they are, the return and line feed on the bottom row would scroll the screen, the
  // backspace would move the cursor back and the bell would ring.
  u.Set(UserRecord::kComment2, "A\r\nB\bC\aD");
  status().DrawStatus(StatusArea::kCallerDetails);
  EXPECT_EQ(call.Row(1), "TOP LINE") << "nothing scrolled";
  EXPECT_EQ(call.Screen().TakeBells(), 0);
  // Each control character becomes one blank, so the return and line feed give two and every
  // letter keeps its column.
  EXPECT_EQ(call.Columns(kSecond, 44, 52), "A  B C D ");
}

TEST_F(StatusAreaTest, PreparingMovesTheTextUpAndRemovingClearsTheRows) {
  call.board.users[0].pageLength = 0;
  Console* console = nullptr;
  // A local start prepares the status area itself, so the area is in use before the test draws
  // anything.
  ASSERT_EQ(call.StartLocal(), -1);
  console = &call.door->console();
  EXPECT_TRUE(status().inUse());
  EXPECT_EQ(console->Screen().WindowBottom(), 23);
  EXPECT_EQ(call.Columns(kFirst, 1, 9), " (Local) ");

  // Close-down of a local call gives the whole screen back.
  call.sysop->RemoveStatusArea();
  EXPECT_FALSE(status().inUse());
  EXPECT_EQ(call.Row(kFirst), "");
  EXPECT_EQ(call.Row(kSecond), "");
  EXPECT_EQ(console->Screen().WindowBottom(), 25);
  EXPECT_EQ(console->CursorColumn(), 1);
  // Row 23 is where the call's window ended, so text written next goes on from there.
  EXPECT_EQ(console->CursorRow(), 23);

  // With the cursor on the bottom row, preparing first moves the text up two rows.
  console->GotoXY(1, 25);
  console->Write("BOTTOM");
  call.sysop->PrepareStatusArea();
  EXPECT_EQ(call.Row(23), "BOTTOM");
  EXPECT_EQ(console->CursorColumn(), 1);
  EXPECT_EQ(console->CursorRow(), 23);
  EXPECT_EQ(call.Columns(kFirst, 1, 9), " (Local) ");
}

}  // namespace
}  // namespace qg
