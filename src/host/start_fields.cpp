/*
 * Derives the start fields from texts handed in by the caller; nothing here reads the environment
 * or touches the disk. TakeCommandLine works in order, because the two file names are built from
 * the system directory it has just stored.
 */
#include "host/start_fields.h"

#include "util/paths.h"

namespace qg {

std::string HomeDirOf(std::string_view parameter) {
  // Only a drive root is cut: a three-letter directory such as PCB keeps its name.
  if (parameter.size() == 3 && (parameter.back() == '\\' || parameter.back() == '/')) {
    parameter.remove_suffix(1);
  }
  return std::string(parameter);
}

bool IsLocalCall(const std::vector<std::string>& params) {
  return !params.empty() && params.back() == "LOCAL";
}

void TakeCommandLine(const std::vector<std::string>& params, StartFields& fields) {
  // Counts parameters from 1 and gives an empty text for one that was not passed, so a short
  // command line needs no special case.
  auto param = [&](std::size_t n) -> std::string_view {
    return n <= params.size() ? std::string_view(params[n - 1]) : std::string_view();
  };
  fields.configFile = NameAsKept(param(1));
  fields.homeDir = NameAsKept(HomeDirOf(param(2)));
  std::string_view mode = param(3);
  // Without a third parameter the mode and the pause flag keep the values they had.
  if (!mode.empty()) {
    fields.modeChar = mode.front();
    fields.noPagePause = mode.size() == 2 && mode[1] == 'G';
  }
  // For "C:\" homeDir is "C:", and the join puts the backslash back.
  fields.doorBatchFile = JoinPath(fields.homeDir, "$DOOR.BAT");
  fields.doorInfoFile = JoinPath(fields.homeDir, "PCBOARD.SYS");
}

void ResetTransferTable(StartFields& fields) {
  fields.transferEntries.fill(TransferEntry{});
  fields.transfer.current = TransferTable::kFirstKey;
}

std::string ShellProgramOf(std::string_view comspec, std::string_view shell) {
  // A variable that is set but empty counts as missing, so the next choice is tried.
  if (!comspec.empty()) return NameAsKept(comspec);
  if (!shell.empty()) return NameAsKept(shell);
  return "/bin/sh";
}

}  // namespace qg
