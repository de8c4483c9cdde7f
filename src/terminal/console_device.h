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
  // Runs a sequence read whole from bytes (which begin with ESC); its length, 0 when it is not
  // read whole.
  std::size_t RunWholeSequence(std::string_view bytes);
  void StartSequence();
  // Examines bytes of an open sequence; returns how many were used.
  std::size_t ContinueSequence(std::string_view bytes);
  void StoreParameter();
  void RunCommand(char letter);
  void SetAttributeFromParameters();
  // The attribute after the n parameters parameter(0) ... parameter(n - 1).
  template <class Parameter>
  void SetAttribute(std::size_t n, Parameter parameter);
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
inline std::uint8_t AnsiToPcColour(std::uint8_t ansi) {
  static constexpr std::uint8_t kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[ansi & 7];
}

template <class Parameter>
void ConsoleDevice::SetAttribute(std::size_t n, Parameter parameter) {
  constexpr std::uint8_t kBoldBit = 0x08;
  constexpr std::uint8_t kBlinkBit = 0x80;
  bool bold = (screen_.Attribute() & kBoldBit) != 0;
  bool blink = (screen_.Attribute() & kBlinkBit) != 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t p = parameter(i);
    if (p == 0) {
      foreground_ = 7;
      background_ = 0;
      bold = false;
      blink = false;
    } else if (p == 1) {
      bold = true;
    } else if (p == 5) {
      blink = true;
    } else if (p >= 30 && p <= 37) {
      foreground_ = AnsiToPcColour(p - 30);
    } else if (p >= 40 && p <= 47) {
      background_ = AnsiToPcColour(p - 40);
    }
  }
  std::uint8_t attr = static_cast<std::uint8_t>(foreground_ + 16 * background_);
  if (monochrome && background_ != 0) attr &= 0xF0;
  if (bold) attr |= kBoldBit;
  if (blink) attr |= kBlinkBit;
  screen_.SetAttribute(attr);
}

}  // namespace qg
