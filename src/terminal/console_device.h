#pragma once
// The local console's text device: the door's own output passes through it, and it interprets
// the same ANSI sequences the caller's terminal does, drawing with the PC's text attributes on
// a VirtualScreen. Its state lives across writes, so a sequence split between writes is still
// recognised.

#include <array>
#include <cstdint>
#include <string_view>

#include "terminal/pen_mark.h"
#include "terminal/virtual_screen.h"

namespace qg {

class ConsoleDevice {
 public:
  static constexpr int kMaxParameters = 10;

  explicit ConsoleDevice(VirtualScreen& screen);

  // Interprets a block of output.
  void Write(std::string_view bytes) { Write(bytes, PenMarks{}); }
  // The same, with the marked colour codes taken as their attributes where no sequence is open,
  // and where known, the places of the controls the bytes hold (no other byte is looked at).
  void Write(std::string_view bytes, PenMarks marks, ControlPlaces controls = {});
  // Write of a line's CR LF, made at every line end: outside a sequence the screen's own.
  void WriteLineEnd() {
    if (inEscape_) {
      Write("\r\n");
      return;
    }
    screen_.CarriageReturnLineFeed();
  }

  // Takes the remembered foreground and background from the screen's current attribute.
  void TakeColoursFromScreen();

  VirtualScreen& Screen() { return screen_; }

  // Set whenever a sequence positions the cursor; cleared by the line editor, the page check
  // and @MORE@.
  bool cursorMoved = false;
  // A monochrome screen (video mode 7): a non-zero background shows as reverse video.
  bool monochrome = false;

 private:
  // Write on a screen that keeps cells, or one that keeps none.
  template <bool kCells>
  void WriteRuns(std::string_view bytes, PenMarks marks);
  // The same, for bytes whose controls stand at the places given (ending with kEnd).
  template <bool kCells>
  void WriteRunsBetweenPlaces(std::string_view bytes, PenMarks marks, const std::uint16_t* place);
  // Runs the control or the unmarked sequence at the start of bytes; how many bytes it used.
  std::size_t RunControlOrSequence(std::string_view bytes);
  // Runs a sequence read whole from bytes (which begin with ESC); its length, 0 when it is not
  // read whole.
  std::size_t RunWholeSequence(std::string_view bytes);
  void RunCommandWithFields(std::string_view sequence);
  // The pen: foreground, bright, background, blink in the PC attribute's bits.
  std::uint8_t Pen() const;
  void TakePen(std::uint8_t pen);
  // The attribute the screen writes in with the pen.
  std::uint8_t ShownPen(std::uint8_t pen) const;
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
constexpr std::uint8_t AnsiToPcColour(std::uint8_t ansi) {
  constexpr std::uint8_t kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[ansi & 7];
}

// What one parameter of a colour code does to the pen, a byte laid out as the PC's attribute
// (foreground, bright, background, blink): the bits it keeps, then the bits it sets.
struct PenStep {
  std::uint8_t keep = 0xFF;
  std::uint8_t set = 0;
};

inline constexpr std::array<PenStep, 256> kPenSteps = [] {
  std::array<PenStep, 256> steps{};
  steps[0] = {0x00, 0x07};  // grey on black, neither bright nor blinking
  steps[1] = {0xFF, 0x08};  // bright
  steps[5] = {0xFF, 0x80};  // blink
  for (std::uint8_t ansi = 0; ansi < 8; ++ansi) {
    steps[30 + ansi] = {0xF8, AnsiToPcColour(ansi)};
    steps[40 + ansi] = {0x8F, static_cast<std::uint8_t>(AnsiToPcColour(ansi) << 4)};
  }
  return steps;
}();

template <class Parameter>
void ConsoleDevice::SetAttribute(std::size_t n, Parameter parameter) {
  std::uint8_t pen = Pen();
  for (std::size_t i = 0; i < n; ++i) {
    const PenStep step = kPenSteps[parameter(i)];
    pen = static_cast<std::uint8_t>((pen & step.keep) | step.set);
  }
  TakePen(pen);
}

}  // namespace qg
