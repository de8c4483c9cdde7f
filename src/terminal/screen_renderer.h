#pragma once
// Draws a VirtualScreen on a terminal with ncurses: PC characters as their Unicode glyphs, PC
// attributes as colour pairs given out as they are needed (bright foreground as bold, bit 7 as
// blink); a terminal without colours shows backgrounds in reverse video. Drawing is lazy:
// Changed() draws at most once per kThrottleMs (looking at the clock every
// kChangesPerClockLook changes), Flush() draws now; the waiting code calls
// Flush() before it blocks. Without a terminal nothing is drawn.

#include <termios.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "terminal/colour_pairs.h"
#include "terminal/virtual_screen.h"
#include "util/clock.h"

struct screen;  // ncurses' SCREEN

namespace qg {

class ScreenRenderer {
 public:
  static constexpr std::int64_t kThrottleMs = 50;
  static constexpr int kChangesPerClockLook = 8;

  ScreenRenderer(VirtualScreen& screen, Clock& clock);  // headless
  ~ScreenRenderer();
  ScreenRenderer(const ScreenRenderer&) = delete;
  ScreenRenderer& operator=(const ScreenRenderer&) = delete;

  // Takes over the terminal on fd (raw, no echo); terminalType empty means $TERM, else
  // "vt100". False (and headless) when fd is not a terminal or curses cannot start on it.
  bool Open(int fd, const std::string& terminalType = "");
  bool Active() const { return scr_ != nullptr; }

  // The screen changed: drawn when the last drawing is older than the throttle.
  void Changed();
  // Draws what changed, now.
  void Flush();
  // Hands the terminal back as it was (for a child program) and takes it again, redrawing.
  void Suspend();
  void Resume();
  // Restores the terminal's settings exactly as Open found them; idempotent.
  void Close();

  // The terminal's height in rows; 0 when unknown.
  static int TerminalRows(int fd);

 private:
  void Select() const;
  void Draw();
  // Takes a change of the terminal's size into account; true when it changed.
  bool TerminalResized();
  void DrawRow(int row);
  // Every row drawn again, whatever curses was given before.
  void RedrawAll();
  void PlaceCursor();
  // The pair drawing attr's colours; reverse set where no pair fits and reverse video stands in.
  short PairOf(std::uint8_t attr, bool& reverse);

  VirtualScreen& screen_;
  Clock& clock_;
  struct screen* scr_ = nullptr;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  int fd_ = -1;
  termios saved_{};
  int restoreSlot_ = -1;
  bool colours_ = false;
  ColourPairs pairs_;
  bool suspended_ = false;
  std::int64_t lastDrawMs_ = -1000000;
  int unlookedChanges_ = 0;
  // What curses was last given for each cell, in the rows where that is known.
  std::vector<std::uint8_t> drawnChars_;
  std::vector<std::uint8_t> drawnAttrs_;
  std::vector<std::uint8_t> drawnKnown_;
};

}  // namespace qg
