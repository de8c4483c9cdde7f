/*
 * Keeps a text screen in memory, shows it on a local terminal when one can be opened, and reads
 * that terminal's keys. Text goes through device_ into screen_, cursor and window calls go to
 * screen_ directly, and both then call Changed(). InitConsole sizes the screen before it opens the
 * renderer, and may be called again because it closes first.
 */
#include "terminal/console.h"

#include <algorithm>

#include "util/env.h"

namespace qg {

namespace {
constexpr int kStatusRows = 2;
constexpr int kMaxScreenRows = 255;
}  // namespace

// The match on /BIO is case-sensitive, and OVCRT counts whatever its value, even OFF.
bool ChoosesBiosVideo(std::string_view pcb, std::string_view ovcrt) {
  return pcb.find("/BIO") != std::string_view::npos || !ovcrt.empty();
}

ConsoleOptions ConsoleOptions::FromEnvironment(int terminalFd) {
  ConsoleOptions options;
  options.pcb = EnvValue("PCB=");
  options.ovcrt = EnvValue("OVCRT=");
  options.terminalFd = terminalFd;
  return options;
}

Console::Console(Clock& clock)
    : clock_(clock),
      screen_(kDefaultScreenRows + kStatusRows),
      device_(screen_),
      renderer_(screen_, clock_) {}

Console::~Console() {
  Close();
}

void Console::InitConsole(const ConsoleOptions& options) {
  Close();
  biosVideo = ChoosesBiosVideo(options.pcb, options.ovcrt);
  device_.TakeColoursFromScreen();
  // Only the direct path asks how many rows the screen has; through the BIOS the default
  // stays, as it did on the PC.
  if (!biosVideo) {
    // The status rows come off the terminal's height, so 25 rows leave 23. The cap keeps the
    // result within 8 bits (300 rows give 255), and 2 rows or fewer leave screenRows as it was.
    const int rows = ScreenRenderer::TerminalRows(options.terminalFd);
    if (rows > kStatusRows)
      screenRows = static_cast<std::uint8_t>(std::min(rows - kStatusRows, kMaxScreenRows));
  }
  // The attribute in force is carried over, since the assignment replaces the screen's whole
  // state.
  const std::uint8_t attr = screen_.Attribute();
  screen_ = VirtualScreen(screenRows + kStatusRows);
  screen_.SetAttribute(attr);
  if (options.terminalFd >= 0 && renderer_.Open(options.terminalFd, options.terminalType)) {
    keyboard_ = LocalKeyboard(options.terminalFd);
  }
  if (!renderer_.Active() && !options.keepCells) screen_.DropCells();
}

void Console::Start() {
  screen_.SetAttribute(kStartAttribute);
}

void Console::Write(std::string_view bytes, PenMarks marks) {
  device_.Write(bytes, marks);
  Changed();
}

// The time is stored only when a look is granted, so refused calls do not put off the next: with
// ms 50 and a look at 1000, 1030 is refused and 1050 granted.
bool Console::KeyboardLookDue(std::int64_t ms) {
  const std::int64_t now = clock_.CoarseMonotonicMs();
  if (now - lastKeyLookMs_ < ms) return false;
  lastKeyLookMs_ = now;
  return true;
}

std::uint8_t Console::ReadKey() {
  if (!keyboard_.KeyPressed()) Flush();
  return keyboard_.ReadKey();
}

void Console::ClearScreen() {
  screen_.ClearWindow();
  Changed();
}

void Console::ClearToEol() {
  screen_.ClearToEol();
  Changed();
}

void Console::GotoXY(int col, int row) {
  screen_.GotoXY(col, row);
  Changed();
}

void Console::ParkCursor() {
  screen_.ParkCursor();
  Changed();
}

void Console::SetWindow(int top, int bottom) {
  screen_.SetWindow(top, bottom);
  Changed();
}

void Console::Suspend() {
  renderer_.Suspend();
}

void Console::Resume() {
  renderer_.Resume();
  keyboard_.Reset();
}

void Console::Close() {
  renderer_.Close();
  keyboard_ = LocalKeyboard();
}

}  // namespace qg
