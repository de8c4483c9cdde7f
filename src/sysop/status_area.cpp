/*
 * Draws the sysop's two status rows below the call's window, building them afresh from the door's
 * current records and switches at every draw. DrawStatus opens the window over the two rows, lets
 * one layout write through a Writer, then narrows the window and puts cursor and colour back. The
 * mode is stored only after the drawing, because the conference map compares it with the layout
 * shown before to decide whether to page on. PrepareStatusArea makes room for the rows at
 * start-up, and RemoveStatusArea gives them back to the call.
 */
#include "sysop/status_area.h"

#include <algorithm>

#include "host/door_layer.h"
#include "terminal/macros.h"
#include "util/dates.h"
#include "util/numbers.h"

namespace qg {

namespace {

constexpr std::string_view kKeyHelpFirst =
    "  Alt-  N=Next  X=Exit  F=File-Out  I=File-In  P=Prt-On   \x18\x19=+/-5min  v3.4";
constexpr std::string_view kKeyHelpSecond =
    "  F2=Lkout F3=Print F4=Page F5=DOS           F7=Alarm F8=Dump F9=Disp F10=Chat ";
constexpr std::string_view kHeaderIndent = "      ";
constexpr int kCallStatusNameEnd = 67;
constexpr int kTransferColumn = 66;
constexpr int kMaxSize = 8;  // a byte counter in K, "k" included

// A byte counter in K as the status shows it: the plain number and "k", at most 8 characters.
std::string KText(std::int32_t bytes) {
  // Whole K, rounded down: 1500000 / 1024 gives "1464k". The largest 32-bit count gives
  // "2097151k", which just fits the 8 characters.
  return Cut(LongText(bytes / 1024) + "k", kMaxSize);
}

// The last decimal digit of n, so 15 gives '5'. n must not be negative, as the remainder would
// then lead to a character below '0'.
char Digit(int n) {
  return static_cast<char>('0' + n % 10);
}

}  // namespace

std::string ConferenceRuler(int offset, int highest) {
  std::string ruler(StatusArea::kRulerWidth, '.');
  for (int i = 0; i < StatusArea::kRulerWidth; ++i) {
    const int n = offset + i;
    if (n == 0) {
      ruler[i] = 'M';
    } else if (n > highest) {
      ruler[i] = ' ';
    } else if (n % 10 == 0) {
      ruler[i] = Digit(n / 10);
      // Replaces the dot already set for the conference before. From offset 70, conference 100 is
      // at i = 30: '0' goes there and '1' to position 29. At i = 0 there is no position before, so
      // a page starting at 140 opens with just "4".
      if (n / 100 % 10 != 0 && i > 0) ruler[i - 1] = Digit(n / 100);
    }
  }
  return ruler;
}

std::string AreasRow(int offset, int highest, const std::function<bool(int)>& isMember) {
  std::string row(StatusArea::kRulerWidth, ' ');
  for (int i = 0; i < StatusArea::kRulerWidth; ++i) {
    const int n = offset + i;
    // The digit is that of the position on the page, not of the conference: from offset 70,
    // conference 75 shows '5', its position. isMember is not asked about numbers beyond highest.
    if (n <= highest && isMember(n)) row[i] = Digit(i);
  }
  return row;
}

// Writes at the local cursor with the screen services, never through the interpreter or the
// router. Column 80 is never written: on the bottom row that would scroll the whole screen.
class StatusArea::Writer {
 public:
  explicit Writer(Console& console) : console_(console) {}

  void Text(std::string_view text) {
    for (char c : text) {
      // Checked for each character, so text that is too long is cut off at the edge and the cursor
      // never wraps to the next row.
      if (console_.CursorColumn() >= VirtualScreen::kColumns) return;
      console_.Screen().WriteChar(Shown(static_cast<std::uint8_t>(c)));
    }
  }
  void Char(char c) { Text(std::string_view(&c, 1)); }
  // Back to column c when right of it, otherwise blanks up to it.
  void MoveTo(int c) {
    const int col = console_.CursorColumn();
    if (col > c) {
      // Moving back erases nothing. The next text overwrites what stands there, so a fixed column
      // holds even when the text before it ran too long.
      console_.GotoXY(c, console_.CursorRow());
    } else {
      Text(std::string(static_cast<std::size_t>(c - col), ' '));
    }
  }
  // Goes to the screen directly, since Text would turn both characters into blanks.
  void LineEnd() { console_.Screen().Write("\r\n"); }
  void Colour(std::uint8_t attr) { console_.SetTextAttribute(attr); }

 private:
  // The screen moves its cursor for these; a record's text must not move it.
  static std::uint8_t Shown(std::uint8_t c) {
    return (c == '\a' || c == '\b' || c == '\n' || c == '\r') ? ' ' : c;
  }
  Console& console_;
};

void StatusArea::PrepareStatusArea() {
  Console& console = door_.console();
  const int rows = console.screenRows;
  // This has to come before the window is narrowed. From the bottom row the two line ends scroll
  // the text up by two rows, so it is not lost under the status area.
  if (console.CursorRow() > rows) console.Write("\r\n\r\n");
  console.SetWindow(1, rows);
  // DrawStatus saves this position and returns to it, so the call goes on at the last row of its
  // window.
  console.GotoXY(1, rows);
  DrawStatus(kCallStatus);
}

void StatusArea::RemoveStatusArea() {
  Console& console = door_.console();
  const int rows = console.screenRows;
  // The two rows lie outside the call's window, so it must be widened before the cursor can reach
  // them.
  console.SetWindow(1, rows + 2);
  for (int row : {rows + 2, rows + 1}) {
    console.GotoXY(1, row);
    console.ClearToEol();
  }
  console.GotoXY(1, rows);
  inUse_ = false;
}

void StatusArea::DrawStatus(int mode) {
  // A key taken while the carrier check below shows its message must not draw over this one.
  if (drawing_) return;
  drawing_ = true;
  // Clears the flag on every way out, an exception from the carrier check included. If it stayed
  // set, no later call would draw anything.
  struct Drawing {
    bool& on;
    ~Drawing() { on = false; }
  } drawing{drawing_};
  if (mode < kCallStatus || mode > kCallerDetails) mode = kCallStatus;
  Console& console = door_.console();
  const int rows = console.screenRows;
  inUse_ = true;
  const std::uint8_t attr = console.TextAttribute();
  door_.output().host().CheckCarrier();
  // Read after the carrier check, whose message may have moved the cursor. The row is held to the
  // window, because the cursor goes back there once the window is narrow again.
  int col = console.CursorColumn();
  int row = std::min(console.CursorRow(), rows);

  console.SetWindow(1, rows + 2);
  console.GotoXY(1, rows + 1);
  Writer w(console);
  w.Colour(kAreaColour);
  if (!door_.doorInfo().Get(DoorInfo::kDisplayOn)) {
    BlankLocalScreen();
    // The cleared screen has no old position worth returning to, so the cursor goes to the top
    // left.
    col = row = 1;
  } else if (mode == kKeyHelp) {
    DrawKeyHelp(w);
  } else {
    DrawNodeNumber(w);
    if (mode == kCallerDetails) {
      DrawCallerDetails(w);
    } else if (mode == kConferenceMap) {
      DrawConferenceMap(w);
    } else {
      DrawCallStatus(w);
    }
  }

  console.SetWindow(1, rows);
  console.GotoXY(col, row);
  // Stored with the local display off as well, so mode() tells the layout last asked for even when
  // none was drawn.
  mode_ = mode;
  console.SetTextAttribute(attr);
}

// The sysop turned the local display off: the screen stays blank, the cursor out of sight.
void StatusArea::BlankLocalScreen() {
  Console& console = door_.console();
  // The colour comes first, because the cleared cells take it. The window covers the whole screen
  // at this point, so the status rows are blanked too.
  console.SetTextAttribute(kScreenOffColour);
  console.ClearScreen();
  console.ParkCursor();
}

void StatusArea::DrawKeyHelp(Writer& w) {
  w.Text(kKeyHelpFirst);
  // The blanks cover what a longer layout left in these columns.
  w.MoveTo(kLastColumn);
  w.LineEnd();
  w.Text(kKeyHelpSecond);
}

void StatusArea::DrawNodeNumber(Writer& w) {
  if (door_.boardSettings().multiNode) {
    w.Colour(kNodeColour);
    w.Text(SavedOr(door_.boardSettings().nodeNumber));
    // Set back before the blank, which would otherwise show in the number's colour.
    w.Colour(kAreaColour);
  }
  w.Text(" ");
}

void StatusArea::DrawCallStatus(Writer& w) {
  const DoorInfo& info = door_.doorInfo();
  const UserRecord& user = door_.userRecord();
  const CallerValues& values = door_.callerValues();
  const std::string_view doorName = door_.fatal().doorName();

  w.Text("(");
  w.Text(values.speedText);
  if (info.Get(DoorInfo::kErrorCorrected)) w.Text("E");
  w.Text(") ");
  w.Text(values.fullNameText);
  w.Text(" - ");
  w.Text(user.Get(UserRecord::kCity));
  // Sets the name so that it ends in column 66: "QuizGate" starts at 67 - 8 = 59. That keeps the
  // times and the flag after it in fixed columns, the flag in column 73. A long caller name or
  // city is overwritten from here on.
  w.MoveTo(kCallStatusNameEnd - static_cast<int>(doorName.size()));
  w.Text(doorName);
  w.Text(" ");
  w.Text(info.Get(DoorInfo::kLogonTime));
  w.Colour(kFlagColour);
  w.Char(info.Get(DoorInfo::kSysopFlag));
  w.Colour(kAreaColour);
  w.Text(TimeText(door_.clock()));
  w.Text(" ");
  w.LineEnd();

  // With a security level of 0 or less the caller's figures are left out and the row begins with
  // the switches.
  if (values.currentSecurity > 0) {
    w.Text(" (" + RecordDateText(user.Get(UserRecord::kLastDateOn)) +
           ")  #On=" + WordText(user.Get(UserRecord::kTimesOn)));
    w.Text("  Sec" + IntText(values.currentConference) + "=" + WordText(values.currentSecurity));
    w.Text("  Up=" + WordText(user.Get(UserRecord::kUploads)) + "/" +
           KText(user.Get(UserRecord::kTotalUploadBytes)));
    w.Text("  Dn=" + WordText(user.Get(UserRecord::kDownloads)) + "/" +
           KText(user.Get(UserRecord::kTotalDownloadBytes)));
  }
  w.Text("  (");
  if (info.Get(DoorInfo::kPrinterOn)) w.Text("P");
  if (info.Get(DoorInfo::kPageBellOn)) w.Text("B");
  if (info.Get(DoorInfo::kCallerAlarmOn)) w.Text("A");
  w.Text(")");
  if (printTheCall_) w.Text("P");
  if (door_.capture().isOpen()) w.Text("F");
  // Figures that run past column 66 are overwritten from here. The letter and the 13 characters
  // after it end the row exactly in column 79.
  w.MoveTo(kTransferColumn);
  w.Char(door_.startFields().transfer.current);
  w.Text(" (Home)=Help ");
}

// The caller's password is in the same record; it is never shown.
void StatusArea::DrawCallerDetails(Writer& w) {
  const UserRecord& user = door_.userRecord();
  w.Text(" ");
  w.Text(user.Get(UserRecord::kDataPhone));
  w.Text(" /  ");
  w.Text(user.Get(UserRecord::kHomePhone));
  w.Text("  E/D: ");
  w.Text(user.Get(UserRecord::kExpirationDate));
  w.MoveTo(kLastColumn);
  w.LineEnd();
  w.Text("  C1: ");
  w.Text(user.Get(UserRecord::kComment1));
  w.Text("   C2: ");
  w.Text(user.Get(UserRecord::kComment2));
  w.MoveTo(kLastColumn);
}

void StatusArea::DrawConferenceMap(Writer& w) {
  const RecordMacros& macros = door_.macros();
  const int highest = macros.HighestConference();
  // Page Up again pages on through the conferences.
  if (mode_ == kConferenceMap && mapOffset_ + kRulerWidth < highest) {
    mapOffset_ += kRulerWidth;
  } else {
    mapOffset_ = 0;
  }
  w.Text(std::string(kHeaderIndent) + ConferenceRuler(mapOffset_, highest));
  w.MoveTo(kLastColumn);
  w.LineEnd();
  w.Text(" Areas: ");
  w.Text(AreasRow(mapOffset_, highest, [&macros](int n) { return macros.IsMember(n); }));
  w.MoveTo(kLastColumn);
}

}  // namespace qg
