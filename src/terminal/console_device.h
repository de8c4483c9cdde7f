#pragma once
// The local console's text device: the door's own output passes through it, and it interprets
// the same ANSI sequences the caller's terminal does, drawing with the PC's text attributes on
// a VirtualScreen. Its state lives across writes, so a sequence split between writes is still
// recognised.

#include <array>
#include <cstdint>
#include <string_view>

#include "terminal/virtual_screen.h"

namespace qg {

struct PlainSequence;

class ConsoleDevice {
 public:
  static constexpr int kMaxParameters = 10;

  explicit ConsoleDevice(VirtualScreen& screen);

  // Interprets a block of output.
  void Write(std::string_view bytes);

  // Takes the remembered foreground and background from the screen's current attribute.
  void TakeColoursFromScreen();

  VirtualScreen& Screen() { return screen_; }

  // Set whenever a sequence positions the cursor; cleared by the line editor, the page check
  // and @MORE@.
  bool cursorMoved = false;
  // A monochrome screen (video mode 7): a non-zero background shows as reverse video.
  bool monochrome = false;

 private:
  void RunPlainSequence(const PlainSequence& seq);
  void StartSequence();
  // Examines bytes of an open sequence; returns how many were used.
  std::size_t ContinueSequence(std::string_view bytes);
  void StoreParameter();
  void RunCommand(char letter);
  void SetAttributeFromParameters();
  void MoveCursor(int col, int row);
  std::uint8_t P(int i) const { return params_[i]; }

  VirtualScreen& screen_;
  bool inEscape_ = false;
  bool skipNext_ = false;  // the byte after ESC is still to be swallowed
  std::array<std::uint8_t, kMaxParameters> params_{};
  int paramCount_ = 0;
  std::uint8_t accumulator_ = 0;
  bool digitsSeen_ = false;
  int savedCol_ = 1;
  int savedRow_ = 1;
  std::uint8_t foreground_ = 7;
  std::uint8_t background_ = 0;
};

// The PC colour of an ANSI colour number 0..7.
std::uint8_t AnsiToPcColour(std::uint8_t ansi);

}  // namespace qg
