/*
 * Decides from the parameters whether the run only asks about the program, and supplies the text
 * if so; an empty result means that the door should start.
 */
#include "control/program_info.h"

#include "util/version.h"

namespace qg {

// The raw string goes out exactly as typed, with its indents and its final line end. The text
// begins right after the opening bracket, so no blank line comes first. It is kept by hand: a new
// option or variable has to be added here too.
std::string DoorHelp() {
  return R"(Usage: quizgate CONFIG_FILE SYSTEM_DIR [MODE] [LOCAL]
       quizgate --drop DROP_DIR CONFIG_FILE [LOCAL]
       quizgate --help | --version

QuizGate is a questionnaire and registration door: the caller answers the
sysop's questions, the door checks each answer by its type, records the answers
and upgrades the caller's access in the board's own files. The board starts it
for a caller.

  CONFIG_FILE  the door's configuration file (positional lines); NONE for none
  SYSTEM_DIR   PCBoard's system directory, holding PCBOARD.SYS and PCBOARD.DAT:
               a DOS name such as 'C:\PCB' (drive C: is the directory in
               DOSDRIVE_C) or a Linux path such as /srv/pcb
  MODE         the door mode (its first character); a second character G turns
               the "More:" page pause off
  LOCAL        a local call for the sysop at the node, without PCBOARD.SYS
  --drop       on a Linux board: DROP_DIR holds its drop file (PCBOARD.SYS with
               USERS.SYS, DOOR.SYS or DOOR32.SYS), which gives the caller and
               gets the caller's new values back, with QGRESULT.TXT beside it

Environment: DOSDRIVE_X (the directory of DOS drive X:), COMDEV (the caller's
line: a device, stdio or fd:N, perhaps after telnet:), PCBNODE, PCBDRIVE,
PCBDIR, RETRY_COUNT, PRODEBUG, CAPFILE, CARDLOG, LINEMODE, LPTDEV, CALLERLOG.

Exit status: the caller's security level after the call, 99 after a fatal
failure. Before the first caller: qgset check CONFIG_FILE SYSTEM_DIR (or
qgset check --drop DROP_DIR CONFIG_FILE). More in quizgate(1), quizgate.cfg(5)
and qgset(1).
)";
}

std::optional<std::string> ProgramInfoAsked(const std::vector<std::string>& params) {
  // An empty list or a second parameter means a door call, so "--help LOCAL" is not answered here.
  // The test also makes params[0] valid below. The matches are exact, so "--HELP" starts the door.
  if (params.size() != 1) return std::nullopt;
  if (params[0] == "--help" || params[0] == "-h") return DoorHelp();
  if (params[0] == "--version") return VersionLines("quizgate");
  return std::nullopt;
}

}  // namespace qg
