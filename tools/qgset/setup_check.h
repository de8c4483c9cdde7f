#pragma once
// qgset check: an installation of the door looked over before a caller meets it. The
// configuration is read as the door reads it, PCBOARD.DAT through the door's settings reader,
// the question sets and choice files by their byte layout, names through the door's DOS names
// and node names. Nothing is created or changed.

#include <string>
#include <string_view>
#include <vector>

namespace qg {

struct SetupFinding {
  enum class Level { kOk, kWarning, kError };
  Level level;
  std::string where;  // the file as the board names it, with ":LINE" or " record N"
  std::string message;
};

// The finding as one line: "ERROR C:\PCB\SURVEY.DTA: cannot be opened (FILE NOT FOUND)".
std::string FindingLine(const SetupFinding& finding);
bool HasError(const std::vector<SetupFinding>& findings);

// configFile and systemDir as the door's command line gives them. Relative names (the question
// sets, CARD.CAN, the work log) are looked for in the current directory, the door's own.
std::vector<SetupFinding> CheckSetup(std::string_view configFile, std::string_view systemDir);

// The same for a door started on a board's drop directory (quizgate --drop DROP_DIR
// CONFIG_FILE): what the directory holds, the caller's line, and where the results go back,
// in place of PCBoard's files.
std::vector<SetupFinding> CheckDropSetup(std::string_view dropDir, std::string_view configFile);

}  // namespace qg
