#pragma once
// What door start-up keeps of the command line, the environment and the call's start: the
// configuration file, PCBoard's system directory, the door mode, the names formed from them,
// the shell, the version text, the start directory and time, the serial driver choice, and the
// door layer's transfer table.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/transfer_table.h"
#include "util/text.h"

namespace qg {

// One entry of the transfer table: a count and two factors, reset to 0, 1.0 and 1.0.
struct TransferEntry {
  std::int16_t count = 0;
  double first = 1.0;
  double second = 1.0;
};

struct StartFields {
  static constexpr std::string_view kVersionText = "3.40 of 04-01-91";
  static constexpr std::string_view kNoConfigFile = "NONE";

  Text<kMaxText> configFile;     // parameter 1
  Text<kMaxText> homeDir;        // parameter 2, a drive root without its backslash
  char modeChar = '-';           // first character of parameter 3; "K" in a local call
  bool noPagePause = false;      // parameter 3 is two characters, the second "G"
  bool localCall = false;        // the last parameter is "LOCAL"
  Text<kMaxText> doorBatchFile;  // homeDir joined with "$DOOR.BAT"
  Text<kMaxText> doorInfoFile;   // homeDir joined with "PCBOARD.SYS"
  Text<kMaxText> shellProgram;   // the command processor of the sysop's DOS shell
  Text<37> versionText;
  Text<kMaxText> startDir;      // the directory the door started in, for the sysop's DOS shell
  Text<kMaxText> playDir;       // the same, for the display files and the macros ($PLAY$)
  std::int32_t logonClock = 0;  // seconds since midnight at start-up
  bool serialBios = true;       // the polled direct driver; false: the ring driver

  std::array<TransferEntry, TransferTable::kEntries> transferEntries{};
  TransferTable transfer;

  // The time limit is enforced, and a lost carrier announced, only in these modes.
  bool TimedMode() const { return modeChar == '-' || modeChar == 'N'; }
};

// PCBoard's system directory as the door layer uses it: a drive root given as three characters
// ("C:\") loses its backslash, so that joining a name adds it again.
std::string HomeDirOf(std::string_view parameter);

// The last parameter is "LOCAL" (params without the program's name).
bool IsLocalCall(const std::vector<std::string>& params);

// The fields of the command line (params without the program's name): configFile, homeDir,
// modeChar and noPagePause, and the two names formed from homeDir.
void TakeCommandLine(const std::vector<std::string>& params, StartFields& fields);

// The transfer table reset: every entry 0, 1.0 and 1.0, the entry of "0" current.
void ResetTransferTable(StartFields& fields);

// The command processor: COMSPEC, else SHELL, else /bin/sh.
std::string ShellProgramOf(std::string_view comspec, std::string_view shell);

}  // namespace qg
