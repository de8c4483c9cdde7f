#pragma once
// The output router: every text meant for the caller goes through SendOut to the modem, the
// capture file, the printer and the local screen, so that the sysop sees what the caller sees.
// While output flows, a key the sysop types at the node is read so that it is neither lost nor
// delayed.

#include <cstdint>
#include <string_view>

#include "terminal/hooks.h"
#include "terminal/pen_mark.h"
#include "terminal/terminal_state.h"

namespace qg {

class Console;
class SerialLine;

class Output {
 public:
  // The line's Ctrl-K from the caller is routed to CancelOutput for the lifetime of the router.
  Output(TerminalState& state, SerialLine& line, Console& console, HostHooks& host,
         SysopHooks& sysop);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Routes one text (up to 255 characters).
  void SendOut(std::string_view text) { SendOut(text, PenMarks{}); }
  // The same, for a text with marked colour codes: the caller's lean line and the local screen
  // take their attributes; everyone else gets the bytes.
  void SendOut(std::string_view text, PenMarks marks) { SendOut(text, marks, ControlPlaces{}); }
  // The same, for a text whose maker also knows where its controls stand: the lean line and the
  // local screen need not look for them.
  void SendOut(std::string_view text, PenMarks marks, ControlPlaces controls);

  // Ends the output line: waits for room in the transmit ring, checks the carrier, sends CR and
  // LF as two texts (a cancel mark and a look at the sysop's keys before each) and counts the
  // line in lineCount.
  void NewLine();

  // Empties the line's rings, typeAhead and the stacked answers, and marks a cancel pending
  // (lineCount 9000): the next SendOut first shows the line "^K".
  void CancelOutput();

  // While held, what is routed does not reach the capture file: the echo of a secret answer is
  // recorded there only in the masked form its owner writes afterwards.
  void HoldCapture(bool held) { captureHeld_ = held; }

  TerminalState& state() { return state_; }
  SerialLine& line() { return line_; }
  Console& console() { return console_; }
  HostHooks& host() { return host_; }
  SysopHooks& sysop() { return sysop_; }

 private:
  void ShowCancelMark();
  void BeginText();
  void RouteText(std::string_view text, PenMarks marks, ControlPlaces controls);
  bool LocalKeyWaiting();
  void TakeLocalKey();
  void SendLineEnd();
  bool NothingBetweenCrAndLf(std::string_view crLf, const HostHooks::LineEndRoutes& routes);
  void KeepCurrentLine(std::string_view text);

  TerminalState& state_;
  SerialLine& line_;
  Console& console_;
  HostHooks& host_;
  SysopHooks& sysop_;
  bool captureHeld_ = false;
};

}  // namespace qg
