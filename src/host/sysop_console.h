#pragma once
// The sysop console as the door layer calls it: the terminal's sysop hooks, the status area that
// start-up prepares and close-down removes, and the printer's time-out. The console itself is
// built above this layer and plugged in through a SysopRelay (host/sysop_relay.h) once it
// exists; until then nothing happens.

#include "terminal/hooks.h"

namespace qg {

class SysopConsole : public SysopHooks {
 public:
  // The two rows at the bottom of the local screen, kept out of the window.
  virtual void PrepareStatusArea() {}
  virtual void RemoveStatusArea() {}
  // The printer stopped answering: the print-the-call switch goes off.
  virtual void PrinterTimedOut() {}
};

}  // namespace qg
