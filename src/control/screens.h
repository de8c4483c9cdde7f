#pragma once
// The door's own screens: the title (a colour variant framed with PC line characters, and a
// plain one), the intro with its question, the "already registered" notice, the error notice
// and the parting screen.

#include <cstddef>
#include <string_view>

namespace qg {

class Clock;
class Display;
class DisplayFiles;
class DoorConfig;
class ErrorReporter;
class Input;
struct DoorFlags;
struct DoorState;
struct TerminalState;

// The column that centres a text of this length on the 80-column screen, (77 - length) / 2 + 2;
// never left of column 1 for a text too long to centre.
int CentredColumn(std::size_t length);

struct ScreenLinks {
  Display& display;
  Input& input;
  TerminalState& terminal;
  DisplayFiles& displayFiles;
  DoorFlags& flags;
  DoorState& state;
  DoorConfig& config;
  ErrorReporter& reporter;
  Clock& clock;
};

class Screens {
 public:
  static constexpr int kNoticeRow = 11;
  static constexpr int kPartingRow = 20;
  static constexpr int kWaitRow = 22;
  static constexpr int kWaitColumn = 29;
  static constexpr int kNoticePauseMs = 3000;
  static constexpr int kErrorPauseMs = 5000;
  static constexpr int kDotPauseMs = 225;

  explicit Screens(ScreenLinks links) : l_(links) {}

  // The colour variant when colour is set, else the plain one; then one answer (any) and a
  // cleared screen. Nothing once the caller is logged off.
  void ShowTitle(bool colour);
  // The intro display file and its question: "G" logs the caller off, "N" or "Q" ends the
  // dialog, anything else goes on to the questionnaire.
  void ShowIntro();
  // The configured "already registered" notice centred on row 11, then a pause of 3 seconds.
  void ShowAlreadyRegistered(bool colour);
  // "Errors encounter!!" and the request to leave a message, then a pause of 5 seconds.
  void ShowErrorNotice();
  // "Returning to" and the board's name centred on row 20, "Please WAIT" and five dots.
  void ShowParting();

 private:
  void DrawFrame();
  void ShowTexts(bool colour);
  void ShowAt(int x, int y, std::string_view colourCode, std::string_view text, bool colour);
  void AwaitEnter();

  ScreenLinks l_;
};

}  // namespace qg
