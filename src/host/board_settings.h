#pragma once
// The values the door takes from PCBOARD.DAT, by line position.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "util/saved.h"
#include "util/text.h"

namespace qg {

struct BoardSettings {
  std::string versionLine;                  // line 1, trimmed; checked only
  SavedText sysopName;                      // 2
  bool localGraphics = false;               // 5
  SavedText usersFilePath;                  // 29
  SavedText callerLogPath;                  // 30; the node number appended on a multi-node board
  SavedText fileAccessListPath;             // 33
  SavedText nodeStatusPath;                 // 41
  SavedText logoffScreenPath;               // 47
  std::uint16_t comPort = 0;                // 52
  SavedText offHookCommand;                 // 56
  bool ignoreCts = false;                   // 57
  bool offHookAtLogoff = false;             // 61
  bool allowAllInputChars = false;          // 71
  bool markExitAfterCall = false;           // 78
  bool enforceExpiration = false;           // 81
  bool allowEscInInput = false;             // 82
  std::int16_t keyboardTimeoutMinutes = 0;  // 89
  bool multiNode = false;                   // 90
  SavedText nodeNumber;                     // 91
  std::int16_t nodePollSeconds = 0;         // 93
  SavedText boardName;                      // 94
  Text<4> archiveExt = ".ZIP";              // 96
  std::array<SavedText, 10> cannedAnswers;  // 97 to 106, the sysop's Shift-F1..F10
  Text<10> defaultColorLine110;             // 110
  Text<4> defaultColorLine111;              // 111
  Text<12> defaultColorCode = "0";          // the code of $DEFAULT$
  bool eventActive = false;                 // 112
  Text<7> eventTime;                        // 113, comment removed
  std::int16_t eventLeadMinutes = 0;        // 114
  bool noEventTimeCut = false;              // 116
  std::int16_t printerPort = 0;             // 119
  bool sevenBitLine = false;                // from graphicsMode "7" of PCBOARD.SYS
  // The door layer's highest conference number: the settings reader sets it to 0, so the
  // conference test of $IFMEMBER-n and the sysop's Areas row only ever see conference 0.
  std::int16_t highestConference = 0;
  bool loaded = false;
};

class FatalPath;
class SettingsReader;

// Text meant for the local screen only.
using LocalWriter = std::function<void(std::string_view)>;

// Whether line 1 names the PCBoard version the door was tested with (14 at its 21st and 22nd
// characters); any other version gets the version warning.
bool VersionTested(std::string_view versionLine);

// The fourth character of line 52: "E" (as in NONE) gives no port, a digit its value (COM2).
std::uint16_t ComPortOfLine(std::string_view line);

// Reads the positions of PCBOARD.DAT that the door uses from an opened reader, in one pass from
// the top. writeLocal receives the texts meant for the local screen only (the version warning
// and the default colour's escape).
void ReadBoardSettings(SettingsReader& reader, char graphicsMode, BoardSettings& settings,
                       const LocalWriter& writeLocal);

// The whole load: PCBOARD.DAT in PCBoard's system directory homeDir opened with the reader
// (CantOpen (108) when it cannot be), the positions read, the default colour sent to the local
// screen, the reader closed. graphicsMode is that of PCBOARD.SYS (the 7-bit line flag).
void LoadBoardSettings(std::string_view homeDir, SettingsReader& reader, FatalPath& fatal,
                       char graphicsMode, BoardSettings& settings, const LocalWriter& writeLocal);

}  // namespace qg
