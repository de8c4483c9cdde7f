#include "terminal/screen_renderer.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "terminal/cp437.h"
#include "terminal/terminal_restore.h"

// term.h defines macros named after terminal capabilities; none may leak into the code below.
#undef columns
#undef lines

namespace qg {

namespace {

// The curses colour of each PC colour (PC: black, blue, green, cyan, red, magenta, brown,
// grey).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Glyphs beyond ASCII only reach the terminal as UTF-8 when the character type locale says so;
// a door started with LANG unset would otherwise draw question marks.
void EnsureUtf8Characters() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0) return;
  if (std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
    return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

}  // namespace

ScreenRenderer::ScreenRenderer(VirtualScreen& screen, Clock& clock)
    : screen_(screen), clock_(clock) {}

ScreenRenderer::~ScreenRenderer() {
  Close();
}

int ScreenRenderer::TerminalRows(int fd) {
  winsize ws{};
  if (fd < 0 || ioctl(fd, TIOCGWINSZ, &ws) != 0) return 0;
  return ws.ws_row;
}

bool ScreenRenderer::Open(int fd, const std::string& terminalType) {
  Close();
  if (fd < 0 || !isatty(fd) || tcgetattr(fd, &saved_) != 0) return false;
  EnsureUtf8Characters();
  std::string type = terminalType;
  if (type.empty()) {
    const char* env = std::getenv("TERM");
    type = (env != nullptr && *env != '\0') ? env : "vt100";
  }
  const int outFd = dup(fd);
  const int inFd = dup(fd);
  out_ = outFd >= 0 ? fdopen(outFd, "w") : nullptr;
  in_ = inFd >= 0 ? fdopen(inFd, "r") : nullptr;
  if (out_ != nullptr && in_ != nullptr) scr_ = newterm(type.c_str(), out_, in_);
  if (scr_ == nullptr) {
    if (out_ != nullptr)
      std::fclose(out_);
    else if (outFd >= 0)
      ::close(outFd);
    if (in_ != nullptr)
      std::fclose(in_);
    else if (inFd >= 0)
      ::close(inFd);
    out_ = in_ = nullptr;
    tcsetattr(fd, TCSANOW, &saved_);
    return false;
  }
  fd_ = fd;
  Select();
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the local keyboard decodes the key sequences itself
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  // Colour whenever the terminal has the PC's eight colours and at least one pair to draw
  // them with; the pairs are defined as the screen needs them.
  colours_ = has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS > 1;
  pairs_ = ColourPairs(colours_ ? COLOR_PAIRS : 0);
  restoreSlot_ = ArmTerminalRestore(fd_, saved_,
                                    Capability("sgr0") + Capability("cnorm") + Capability("rmcup"));
  suspended_ = false;
  RedrawAll();
  Draw();
  return true;
}

void ScreenRenderer::Select() const {
  set_term(scr_);
}

void ScreenRenderer::Changed() {
  if (!Active() || suspended_) return;
  // A display makes a change of every piece of text it shows: the clock is looked at only
  // every few of them, which is still many times per throttle.
  if (++unlookedChanges_ < kChangesPerClockLook) return;
  unlookedChanges_ = 0;
  if (clock_.CoarseMonotonicMs() - lastDrawMs_ >= kThrottleMs) Draw();
}

void ScreenRenderer::Flush() {
  if (!Active() || suspended_) return;
  if (screen_.AnyDirty() || TerminalResized()) Draw();
}

bool ScreenRenderer::TerminalResized() {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  Select();
  if (!is_term_resized(ws.ws_row, ws.ws_col)) return false;
  resize_term(ws.ws_row, ws.ws_col);
  clearok(curscr, TRUE);
  RedrawAll();
  return true;
}

void ScreenRenderer::RedrawAll() {
  screen_.MarkAllDirty();
  std::fill(drawnKnown_.begin(), drawnKnown_.end(), 0);
}

void ScreenRenderer::Draw() {
  Select();
  TerminalResized();
  const auto cells = static_cast<std::size_t>(screen_.Rows()) * VirtualScreen::kColumns;
  if (drawnChars_.size() != cells) {
    drawnChars_.assign(cells, 0);
    drawnAttrs_.assign(cells, 0);
    drawnKnown_.assign(static_cast<std::size_t>(screen_.Rows()), 0);
  }
  const int rows = std::min(screen_.Rows(), LINES);
  for (int row = 1; row <= rows; ++row) {
    if (screen_.RowDirty(row)) DrawRow(row);
  }
  if (screen_.TakeBells() > 0) beep();
  PlaceCursor();
  wnoutrefresh(stdscr);
  doupdate();
  screen_.ClearDirty();
  lastDrawMs_ = clock_.CoarseMonotonicMs();
}

// Only the cells of a row that differ from what curses was last given there are given again:
// a key echoed at a prompt changes a cell or two of its row, and much of a screen of text is
// often where it was (blank rows, frames, repeated lines).
void ScreenRenderer::DrawRow(int row) {
  const int cols = std::min(screen_.Columns(), COLS);
  const std::uint8_t* chars = screen_.RowChars(row);
  const std::uint8_t* attrs = screen_.RowAttrs(row);
  const std::size_t at = static_cast<std::size_t>(row - 1) * VirtualScreen::kColumns;
  std::uint8_t* drawnChars = &drawnChars_[at];
  std::uint8_t* drawnAttrs = &drawnAttrs_[at];
  int first = 0;
  int last = cols;
  if (drawnKnown_[static_cast<std::size_t>(row - 1)] != 0) {
    while (first < last && chars[first] == drawnChars[first] && attrs[first] == drawnAttrs[first])
      ++first;
    while (last > first && chars[last - 1] == drawnChars[last - 1] &&
           attrs[last - 1] == drawnAttrs[last - 1])
      --last;
    if (first == last) return;
  }
  cchar_t line[VirtualScreen::kColumns];
  // ANSI art changes colour every few cells: the curses attributes and pair are found once for
  // each run of cells in one PC attribute, and a cell the same as the one before it (blanks,
  // blocks, frames) is a copy of it.
  int lastAttr = -1;
  attr_t look = A_NORMAL;
  short pair = 0;
  for (int col = first; col < last; ++col) {
    if (col > first && attrs[col] == lastAttr && chars[col] == chars[col - 1]) {
      line[col - first] = line[col - first - 1];
      continue;
    }
    if (attrs[col] != lastAttr) {
      lastAttr = attrs[col];
      look = A_NORMAL;
      if (attrs[col] & 0x08) look |= A_BOLD;
      if (attrs[col] & 0x80) look |= A_BLINK;
      pair = 0;
      if (colours_) {
        bool reverse = false;
        pair = PairOf(attrs[col], reverse);
        if (reverse) look |= A_REVERSE;
      } else if (attrs[col] & 0x70) {
        look |= A_REVERSE;
      }
    }
    const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(chars[col])), L'\0'};
    setcchar(&line[col - first], glyph, look, pair, nullptr);
  }
  mvwadd_wchnstr(stdscr, row - 1, first, line, last - first);
  std::copy(chars + first, chars + last, drawnChars + first);
  std::copy(attrs + first, attrs + last, drawnAttrs + first);
  drawnKnown_[static_cast<std::size_t>(row - 1)] = 1;
}

short ScreenRenderer::PairOf(std::uint8_t attr, bool& reverse) {
  const int foreground = attr & 0x07;
  const int background = (attr >> 4) & 0x07;
  const ColourPairs::Choice choice = pairs_.For(foreground, background);
  if (choice.define) init_pair(choice.pair, kCursesColour[foreground], kCursesColour[background]);
  reverse = choice.reverse;
  return choice.pair;
}

void ScreenRenderer::PlaceCursor() {
  const int row = screen_.AbsoluteCursorRow();
  const int col = screen_.CursorColumn();
  if (screen_.CursorParked() || row > LINES || col > COLS) {
    curs_set(0);
    return;
  }
  curs_set(1);
  wmove(stdscr, row - 1, col - 1);
}

void ScreenRenderer::Suspend() {
  if (!Active() || suspended_) return;
  Flush();
  Select();
  endwin();
  suspended_ = true;
}

void ScreenRenderer::Resume() {
  if (!Active() || !suspended_) return;
  suspended_ = false;
  Select();
  reset_prog_mode();
  clearok(curscr, TRUE);
  RedrawAll();
  Draw();
}

void ScreenRenderer::Close() {
  if (!Active()) return;
  Select();
  if (!suspended_) {
    Flush();
    endwin();
  }
  delscreen(scr_);
  scr_ = nullptr;
  std::fclose(out_);
  std::fclose(in_);
  out_ = in_ = nullptr;
  tcsetattr(fd_, TCSANOW, &saved_);
  DisarmTerminalRestore(restoreSlot_);
  restoreSlot_ = -1;
  fd_ = -1;
  suspended_ = false;
}

}  // namespace qg
