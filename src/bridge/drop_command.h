#pragma once
// The command line of a call from a board's drop directory:
//   quizgate --drop DROP_DIR CONFIG_FILE [LOCAL]
// PCBoard's own command line (CONFIG_FILE SYSTEM_DIR [LOCAL]) is every other form.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qg::drop {

inline constexpr std::string_view kDropOption = "--drop";

struct DropCommand {
  std::string dir;         // as given
  std::string configFile;  // as given (a DOS name or a host path)
  bool local = false;
  bool complete = false;  // both names given
};

// Nothing when the command line (without the program's name) is PCBoard's own.
std::optional<DropCommand> ParseDropCommand(const std::vector<std::string>& params);

// The command line door start-up reads for a drop call: CONFIG_FILE DROP_DIR [LOCAL]; empty
// when the drop command lacks a name, so that start-up shows its usage.
std::vector<std::string> StartParams(const DropCommand& command);

}  // namespace qg::drop
