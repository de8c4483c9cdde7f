#pragma once
// The sysop's status area: the bottom two rows of the local screen, kept out of the window the
// call scrolls in, in one of four layouts (call status, key help, conference map, caller
// details). It is drawn with the local screen services only; the caller never sees it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qg {

class Console;
class DoorLayer;

// The 70 positions of the conference ruler from conference offset on, for conferences up to
// highest: "M" for the main board, the tens digit at every tenth conference (its hundreds
// digit, when not 0, in the position before), "." between them, blanks beyond highest.
std::string ConferenceRuler(int offset, int highest);
// The 70 positions of the Areas row: the last digit of the position where the caller is a
// member of that conference (up to highest), blanks elsewhere.
std::string AreasRow(int offset, int highest, const std::function<bool(int)>& isMember);

class StatusArea {
 public:
  enum Mode { kCallStatus = 0, kKeyHelp = 1, kConferenceMap = 2, kCallerDetails = 3 };

  static constexpr std::uint8_t kAreaColour = 0x70;  // black on light grey
  static constexpr std::uint8_t kNodeColour = 0x0F;  // bright white on black
  static constexpr std::uint8_t kFlagColour = 0xF0;  // blinking black on light grey
  static constexpr std::uint8_t kScreenOffColour = 0x0F;
  static constexpr int kRulerWidth = 70;
  static constexpr int kLastColumn = 79;

  // printTheCall is the sysop's printer echo switch, shown in the call status.
  StatusArea(DoorLayer& door, const bool& printTheCall)
      : door_(door), printTheCall_(printTheCall) {}

  // Door start-up: the window is narrowed above the two rows, and the call status drawn.
  void PrepareStatusArea();
  // Draws the layout of mode (0 to 3) and puts the cursor, window and colour back. With the
  // local display turned off the screen is cleared instead.
  void DrawStatus(int mode);
  // Close-down of a local call: the window is the whole screen again and the rows are cleared.
  void RemoveStatusArea();

  bool inUse() const { return inUse_; }
  int mode() const { return mode_; }
  int mapOffset() const { return mapOffset_; }

 private:
  class Writer;

  void DrawKeyHelp(Writer& w);
  void DrawNodeNumber(Writer& w);
  void DrawCallStatus(Writer& w);
  void DrawCallerDetails(Writer& w);
  void DrawConferenceMap(Writer& w);
  void BlankLocalScreen();

  DoorLayer& door_;
  const bool& printTheCall_;
  bool inUse_ = false;
  bool drawing_ = false;
  int mode_ = kCallStatus;
  int mapOffset_ = 0;
};

}  // namespace qg
