// The door's entry: builds the door layer for one call and runs its start-up. The door's own
// main flow is not part of the program yet, so after start-up the door layer closes down at
// once and the program ends with exit code 0; a failure on the way ends it with 99.
#include <string>
#include <vector>

#include "dosfile/exit_handler.h"
#include "host/door_layer.h"
#include "util/clock.h"

int main(int argc, char** argv) {
  std::vector<std::string> params(argv + 1, argv + argc);
  qg::DoorLayer door(std::move(params), qg::RealClock());
  return qg::RunGuarded(door.fatal(), [&] {
    door.InitDoorLayer();
    door.StartDoor();
    door.ShutDown();
    return 0;
  });
}
