// The door's entry: one call from the command line, the environment and the real clock. The
// exit code is the caller's security level when the call ends, 99 after a fatal failure.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "control/door.h"
#include "control/program_info.h"
#include "dosfile/exit_handler.h"
#include "util/clock.h"

int main(int argc, char** argv) {
  std::vector<std::string> params(argv + 1, argv + argc);
  // Answered before the door exists: nothing of the board is read or written.
  if (const std::optional<std::string> info = qg::ProgramInfoAsked(params)) {
    std::fwrite(info->data(), 1, info->size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  int exitCode = 0;
  std::string failures;
  {
    qg::Door door(std::move(params), qg::RealClock());
    exitCode = qg::RunGuarded(door.host().fatal(), [&]() -> int { door.RunDoor(); });
    failures = door.FailuresForStandardError();
  }
  // Written once the door has given the local terminal back, so that the sysop who started it
  // by hand, or the board's log, sees why a call that ended normally did not go as planned.
  std::fwrite(failures.data(), 1, failures.size(), stderr);
  return exitCode;
}
