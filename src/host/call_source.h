#pragma once
// Where a call's records come from when the board is not PCBoard with its own files: the door
// layer asks it, at start-up, which line the caller is on and to fill the door's images of
// PCBOARD.SYS and the caller's record, the board's settings and the caller's values, which the
// rest of the door then reads as it reads PCBoard's. Without one, the door reads PCBoard's
// files.

#include <string>
#include <string_view>

namespace qg {

class DoorLayer;

class CallSource {
 public:
  virtual ~CallSource() = default;

  // The caller's line as COMDEV names one ("stdio", "fd:N", a device, each perhaps after
  // "telnet:"); empty when the caller is at the node.
  virtual std::string CallerLine() = 0;
  // Fills the door layer's records for the call; what cannot be read ends the call through the
  // fatal path.
  virtual void LoadCall(DoorLayer& door) = 0;
  // The usage lines of the command line that chose this source.
  virtual std::string_view UsageLine() const = 0;
  virtual std::string_view ExampleLine() const = 0;
};

}  // namespace qg
