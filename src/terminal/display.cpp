/*
 * Turns the door's display requests into text and escape sequences and hands them to the output
 * router. Macro text passes through the expander first, which calls back into this object for
 * actions such as colour codes, the beep and the Enter prompt. Colour and line state live in the
 * router's shared terminal state, so the colour chosen here is remembered there.
 */
#include "terminal/display.h"

#include <algorithm>

#include "terminal/console.h"
#include "util/control_chars.h"
#include "util/text.h"

namespace qg {

namespace {

// The codes of the colour table, index 1-8 ($RED$ ... $GRAY$); index 0 is the board's default.
constexpr std::string_view kColorCodes[] = {"",       "0;1;31", "0;1;32", "0;1;33", "0;1;34",
                                            "0;1;35", "0;1;36", "0;1;37", "0"};

std::string Escape(std::string_view body) {
  std::string out{kEsc, '['};
  out += body;
  return out;
}

}  // namespace

// The expander receives this object while it is still being built, and waitPrompt_ is initialised
// after it, so no action may run before the constructor ends.
Display::Display(Output& output, MessageParams& params, const MacroSource& source,
                 const Clock& clock)
    : output_(output),
      params_(params),
      source_(source),
      expander_(output.state(), params, source, clock, *this) {}

// The cut comes before the expansion, so the limit applies to the unexpanded text; the copy is
// needed because the expander edits in place.
void Display::Show(std::string_view text) {
  std::string copy = Cut(text, kMaxText);
  ExpandMacros(copy);
  output_.SendOut(copy);
}

void Display::ShowLine(std::string_view text) {
  Show(text);
  NewLine();
}

void Display::ShowRaw(std::string_view text) {
  output_.SendOut(Cut(text, kMaxText));
}

void Display::ShowRawLine(std::string_view text) {
  ShowRaw(text);
  NewLine();
}

void Display::ShowChar(char c) {
  output_.SendOut(std::string_view(&c, 1));
}

void Display::Beep() {
  ShowChar(kBel);
}

void Display::ShowSpaces(int count) {
  count = std::clamp(count, 0, 255);
  if (count == 0) return;
  output_.SendOut(std::string(static_cast<std::size_t>(count), ' '));
}

// With colour on, the terminal erases the line itself and the count goes unused; otherwise spaces
// overwrite the old text between two CRs, the second bringing the cursor back to the start.
void Display::EraseLine(std::uint16_t extra) {
  if (output_.sysop().PrintTheCall()) output_.host().PrintText(std::string(1, kLf));
  int n = static_cast<int>((state().currentLine.size() + extra) % 256);
  if (state().ansiColor) {
    ShowRaw(std::string{kCr} + Escape("K"));
  } else {
    ShowChar(kCr);
    ShowSpaces(n);
    ShowChar(kCr);
  }
  DefaultColor();
}

// The row goes first in the sequence: x 5, y 300 sends ESC [ 255;5f.
void Display::GotoXY(int x, int y) {
  output_.SendOut(Escape(std::to_string(std::clamp(y, 0, 255)) + ";" +
                         std::to_string(std::clamp(x, 0, 255)) + "f"));
}

// A PC's ANSI driver homes the cursor with the clear; the VT100 kind of today's telnet and SSH
// clients leaves it where it was, so the home is sent as well.
void Display::ClearScreen() {
  output_.SendOut(Escape("2J") + Escape("H"));
}

void Display::ClearToEol() {
  output_.SendOut(Escape("K"));
}

// An index outside 0-8 leaves currentColor alone, while a valid one with colour off empties it.
// With colour on, index 1 gives ESC [ 0;1;31m.
std::string Display::ColorCode(int index) {
  if (index < 0 || index > 8) return {};
  std::string code;
  if (state().ansiColor) {
    code = Escape(index == 0 ? source_.DefaultColorCode() : std::string(kColorCodes[index]));
    code += 'm';
  }
  state().currentColor = code;
  return code;
}

void Display::DefaultColor() {
  output_.SendOut(ColorCode(0));
}

bool Display::ExpandMacros(std::string& text) {
  return expander_.ExpandMacros(text);
}

bool Display::ExpandMacros(std::string& text, std::span<const std::uint16_t> signs) {
  return expander_.ExpandMacros(text, signs);
}

void Display::CancelOutput() {
  output_.CancelOutput();
}

// Without a prompt set, the wait returns at once.
void Display::WaitForEnter() {
  if (waitPrompt_) waitPrompt_();
}

void Display::ClearCursorMoved() {
  output_.console().Device().cursorMoved = false;
}

std::uint8_t Display::LocalAttribute() {
  return output_.console().Screen().Attribute();
}

bool Display::KeepBraceTexts() {
  if (!output_.host().CaptureOpen()) return false;
  std::string ext = output_.host().LanguageExt();
  return !ext.empty() && ext.front() != ' ';
}

}  // namespace qg
