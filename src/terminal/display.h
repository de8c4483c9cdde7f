#pragma once
// The display operations: everything the door says to the caller goes through them. They
// expand the display language, count the lines shown since the last pause (lineCount) and keep
// the text of the current output line; they reach the caller and the screen only through the
// output router.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "dosfile/message_params.h"
#include "terminal/macro_source.h"
#include "terminal/macros.h"
#include "terminal/output.h"
#include "util/clock.h"

namespace qg {

class Display final : private MacroActions {
 public:
  Display(Output& output, MessageParams& params, const MacroSource& source, const Clock& clock);

  // ExpandMacros on a copy, then SendOut; no line end.
  void Show(std::string_view text);
  // Show, then NewLine.
  void ShowLine(std::string_view text);
  // SendOut of the text unchanged.
  void ShowRaw(std::string_view text);
  void ShowRawLine(std::string_view text);
  void ShowChar(char c);
  // Waits for room in the transmit ring, checks the carrier, sends CR and LF, counts the line.
  void NewLine() { output_.NewLine(); }
  // ShowChar of BEL.
  void Beep() override;
  void ShowSpaces(int count);
  // Wipes the current output line (a prompt and its answer); extra counts characters beyond
  // currentLine.
  void EraseLine(std::uint16_t extra);
  // ESC [ y ; x f.
  void GotoXY(int x, int y);
  // ESC [ 2 J; lineCount is not changed.
  void ClearScreen();
  // ESC [ K.
  void ClearToEol();
  // The escape text of colour index 0-8 (empty when colour is off); it becomes currentColor.
  std::string ColorCode(int index) override;
  // SendOut of ColorCode(0).
  void DefaultColor();
  // Expands the display language in text (at most 255 characters afterwards); false when no
  // macro replaced anything.
  bool ExpandMacros(std::string& text);
  // The same for a text whose every sign that may begin a name stands at one of the places signs
  // (the search looks only there).
  bool ExpandMacros(std::string& text, std::span<const std::uint16_t> signs);
  // Empties the line's rings, typeAhead and the stacked answers; lineCount 9000.
  void CancelOutput();

  // The message parameters $2$ $3$ $4$ $5W$ $6W$ $7L$ $8S$.
  MessageParams& params() { return params_; }
  // The colour-code conversion of display files (@X00 and @XFF included).
  std::string_view ColorCodeText(std::string_view code) { return expander_.ColorCodeText(code); }
  // The same, and the attribute the text sets when it is not empty.
  std::string_view ColorCodeText(std::string_view code, std::uint8_t& attribute) {
    return expander_.ColorCodeText(code, attribute);
  }

  // The "Press (Enter) to continue:" prompt that @WAIT@ runs; the input module provides it.
  void SetWaitPrompt(std::function<void()> prompt) { waitPrompt_ = std::move(prompt); }

  Output& output() { return output_; }
  TerminalState& state() { return output_.state(); }

 private:
  void WaitForEnter() override;
  void ClearCursorMoved() override;
  std::uint8_t LocalAttribute() override;
  bool KeepBraceTexts() override;

  Output& output_;
  MessageParams& params_;
  const MacroSource& source_;
  MacroExpander expander_;
  std::function<void()> waitPrompt_;
};

}  // namespace qg
