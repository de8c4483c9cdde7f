// The door's entry: one call from the command line, the environment and the real clock. The
// exit code is the caller's security level when the call ends, 99 after a fatal failure.
#include <string>
#include <vector>

#include "control/door.h"
#include "dosfile/exit_handler.h"
#include "util/clock.h"

int main(int argc, char** argv) {
  std::vector<std::string> params(argv + 1, argv + argc);
  qg::Door door(std::move(params), qg::RealClock());
  return qg::RunGuarded(door.host().fatal(), [&]() -> int { door.RunDoor(); });
}
