#pragma once
// The sysop's shell while the caller waits: the command processor (COMSPEC, else SHELL, else
// /bin/sh) runs on the door's own terminal, handed over and taken back; the caller is told
// before and after.

#include <string>
#include <string_view>

namespace qg {

class DoorLayer;

// Runs program with no arguments, its standard input, output and error on terminalFd (on
// /dev/null when the door has no terminal of its own), and waits for it to end. The signal
// dispositions the door changed and every other descriptor of the door stay behind. False
// when it could not be started or did not end by itself with status 0.
bool RunCommandProcessor(const std::string& program, int terminalFd);

class DosShell {
 public:
  explicit DosShell(DoorLayer& door) : door_(door) {}

  // F5. A command processor that cannot be run leads straight to the steps of the return.
  void SysopShell();

 private:
  void Leave();
  void Return();

  DoorLayer& door_;
};

}  // namespace qg
