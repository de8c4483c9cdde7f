#pragma once
// What quizgate answers when it is asked about itself rather than started as a door: --help
// (or -h) and --version as its only parameter. A board never passes these, so every command line a
// board writes still starts the door.

#include <optional>
#include <string>
#include <vector>

namespace qg {

// The text for standard output, or nothing when params (without the program's name) are a
// door's command line.
std::optional<std::string> ProgramInfoAsked(const std::vector<std::string>& params);

// The text of --help.
std::string DoorHelp();

}  // namespace qg
