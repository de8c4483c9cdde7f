#pragma once
// The node's local console: the virtual screen, the text device interpreting into it, the
// renderer drawing it on the door's own terminal, and the local keyboard. It offers the local
// screen and keyboard services the display, input and sysop code use.

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/console_device.h"
#include "terminal/local_keyboard.h"
#include "terminal/screen_renderer.h"
#include "terminal/virtual_screen.h"
#include "util/clock.h"

namespace qg {

struct ConsoleOptions {
  std::string pcb;           // the environment's PCB
  std::string ovcrt;         // the environment's OVCRT
  int terminalFd = -1;       // the door's own terminal (read and written); -1: headless
  std::string terminalType;  // the terminal's type; empty: $TERM
  // Without a terminal the local screen keeps no cells (nothing would draw them), unless asked
  // to here: for a look at what the screen would show.
  bool keepCells = false;

  // PCB and OVCRT from the environment, with the given terminal.
  static ConsoleOptions FromEnvironment(int terminalFd);
  // No terminal, and the cells kept all the same.
  static ConsoleOptions HeadlessKeepingCells() {
    ConsoleOptions options;
    options.keepCells = true;
    return options;
  }
};

class Console {
 public:
  static constexpr std::uint8_t kDefaultScreenRows = 23;
  static constexpr std::uint8_t kStartAttribute = 0x0F;  // bright white on black

  explicit Console(Clock& clock);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The console set-up: the video path, the colours remembered from the screen, the number of
  // rows, the window over the whole screen, and the terminal taken over when there is one.
  void InitConsole(const ConsoleOptions& options);
  // The console start of door start-up: bright white on black.
  void Start();

  // The local text output (the door's standard output): through the interpreter.
  void Write(std::string_view bytes) { Write(bytes, PenMarks{}); }
  // The same, with the marked colour codes taken as their attributes.
  void Write(std::string_view bytes, PenMarks marks);
  // Write of a line's CR LF.
  void WriteLineEnd() {
    device_.WriteLineEnd();
    Changed();
  }
  // The same, for bytes whose controls' places are known too: no other byte is looked at.
  void Write(std::string_view bytes, PenMarks marks, ControlPlaces controls) {
    device_.Write(bytes, marks, controls);
    Changed();
  }

  // Local screen and keyboard services.
  bool KeyPressed() { return keyboard_.KeyPressed(); }
  // KeyPressed, with the keyboard itself read only when the last such look is at least ms old
  // on the clock; codes already read are always seen. Made twice at every line end: without a
  // keyboard no other key can come, and the clock need not be read.
  bool KeyPressedEvery(std::int64_t ms) {
    if (keyboard_.HasCode()) return true;
    if (keyboard_.Fd() < 0) return false;
    return KeyboardLookDue(ms) && keyboard_.KeyPressed();
  }
  std::uint8_t ReadKey();
  int CursorColumn() const { return screen_.CursorColumn(); }
  int CursorRow() const { return screen_.CursorRow(); }
  void ClearScreen();
  void ClearToEol();
  void GotoXY(int col, int row);
  void ParkCursor();  // below the last row, out of sight
  void SetWindow(int top, int bottom);
  std::uint8_t TextAttribute() const { return screen_.Attribute(); }
  void SetTextAttribute(std::uint8_t attr) { screen_.SetAttribute(attr); }

  // Draws what is pending; called before every wait.
  void Flush() { renderer_.Flush(); }
  // Hands the terminal to a child program and takes it back, redrawing.
  void Suspend();
  void Resume();
  // Restores the terminal; idempotent, also done by the destructor.
  void Close();

  int KeyboardFd() const { return keyboard_.Fd(); }
  bool Headless() const { return !renderer_.Active(); }

  VirtualScreen& Screen() { return screen_; }
  ConsoleDevice& Device() { return device_; }

  // Screen writes go through the BIOS video services instead of straight to video memory.
  bool biosVideo = false;
  // Text rows of the local screen less two.
  std::uint8_t screenRows = kDefaultScreenRows;

 private:
  void Changed() { renderer_.Changed(); }
  // Whether ms have passed on the clock since the last look at the keyboard; the look is then
  // counted as made.
  bool KeyboardLookDue(std::int64_t ms);

  Clock& clock_;
  VirtualScreen screen_;
  ConsoleDevice device_;
  ScreenRenderer renderer_;
  LocalKeyboard keyboard_;
  std::int64_t lastKeyLookMs_ = -1000000;
};

// The video path the environment chooses: PCB containing "/BIO" or OVCRT set.
bool ChoosesBiosVideo(std::string_view pcb, std::string_view ovcrt);

}  // namespace qg
