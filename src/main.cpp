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
  qg::Door door(std::move(params), qg::RealClock());
  return qg::RunGuarded(door.host().fatal(), [&]() -> int { door.RunDoor(); });
}
