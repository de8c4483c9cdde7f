// The door process of terminal_bench: the door layer's start-up on the board the benchmark
// wrote, then one thing, then close-down. It is linked as quizgate is, so that what it costs to
// start is what a sysop's door costs.
//
//   display_door --show-file CONFIG NAME drawn|headless   shows the display file NAME
//   display_door --prompt drawn|headless                  waits at a prompt for an answer
//
// "drawn": the node's screen is standard input and output (a pseudo-terminal of the benchmark);
// "headless": the door has no screen of its own.

#include <cstring>
#include <string>

#include "dosfile/exit_handler.h"
#include "host/door_layer.h"
#include "terminal/display_files.h"
#include "util/clock.h"

namespace qg::bench {
namespace {

// The prompt terminal_bench waits for before it lets the door idle.
constexpr std::string_view kPrompt = "Your answer? ";

DoorOptions ChildOptions(bool drawn) {
  DoorOptions options;
  if (!drawn) options.localTerminal = -1;
  return options;
}

int ShowFile(const std::string& config, const std::string& name, bool drawn) {
  DoorLayer door({config, "C:\\PCB"}, RealClock(), ChildOptions(drawn));
  return RunGuarded(door.fatal(), [&] {
    door.InitDoorLayer();
    door.StartDoor();
    DisplayFiles files(door.display(), door.input(), door.files(), door.flags(),
                       door.inputSettings());
    files.ShowFile(name);
    door.ShutDown();
    return 0;
  });
}

int Prompt(bool drawn) {
  DoorLayer door({"NONE", "C:\\PCB"}, RealClock(), ChildOptions(drawn));
  return RunGuarded(door.fatal(), [&] {
    door.InitDoorLayer();
    door.StartDoor();
    door.display().Show(std::string(kPrompt));
    std::string answer;
    door.input().ReadLine(answer, 20);
    door.ShutDown();
    return 0;
  });
}

}  // namespace
}  // namespace qg::bench

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "--show-file") == 0)
    return qg::bench::ShowFile(argv[2], argv[3], std::strcmp(argv[4], "drawn") == 0);
  if (argc >= 3 && std::strcmp(argv[1], "--prompt") == 0)
    return qg::bench::Prompt(std::strcmp(argv[2], "drawn") == 0);
  return 2;
}
