/*
 * Reads the board's settings file, PCBOARD.DAT, whose values are known only by their line number.
 * LoadBoardSettings opens the file and hands the reader to ReadBoardSettings, which walks forward
 * once, storing some lines and skipping the rest, and then derives the values that depend on
 * several lines. A wrong skip count would shift every setting after it.
 */
#include "host/board_settings.h"

#include "dosfile/fatal.h"
#include "host/settings_reader.h"
#include "util/paths.h"

namespace qg {

// The port is the digit in the fourth place: "COM2" gives 2. A shorter line gives 0, which stands
// for no port.
std::uint16_t ComPortOfLine(std::string_view line) {
  if (line.size() < 4) return 0;
  char c = line[3];
  if (c >= '0' && c <= '9') return static_cast<std::uint16_t>(c - '0');
  return 0;  // "E" of NONE, and anything that is not a port number
}

namespace {

// The default colour: line 111 then ";" then line 110, with a bold flag "1" spelled out.
Text<12> DefaultColorCode(const BoardSettings& s) {
  std::string bold = s.defaultColorLine111.str();
  if (bold == "1") bold = "0;1";
  return bold + ";" + s.defaultColorLine110.str();
}

}  // namespace

// Looks for "14" in columns 21 and 22; the length test comes first, so a short line is simply
// untested.
bool VersionTested(std::string_view line) {
  return line.size() >= 22 && line[20] == '1' && line[21] == '4';
}

void ReadBoardSettings(SettingsReader& r, char graphicsMode, BoardSettings& s,
                       const LocalWriter& writeLocal) {
  s.versionLine = r.readtext(256);
  if (!VersionTested(s.versionLine)) {
    // Only a warning: reading goes on with the same line layout.
    writeLocal("Warning: not tested with this version of PCBoard!\r\n");
  }
  s.sysopName = r.readsaved();  // 2
  r.skiplines(2);
  s.localGraphics = r.readswitch();  // 5
  r.skiplines(23);
  s.usersFilePath = r.readsaved();  // 29
  s.callerLogPath = r.readsaved();  // 30
  r.skiplines(2);
  s.fileAccessListPath = r.readsaved();  // 33
  r.skiplines(7);
  s.nodeStatusPath = r.readsaved();  // 41
  r.skiplines(5);
  s.logoffScreenPath = r.readsaved();  // 47
  r.skiplines(5);
  s.comPort = ComPortOfLine(r.skipped());  // 52
  r.skiplines(3);
  s.offHookCommand = r.readsaved();  // 56
  s.ignoreCts = r.readswitch();      // 57
  r.skiplines(3);
  s.offHookAtLogoff = r.readswitch();  // 61
  r.skiplines(9);
  s.allowAllInputChars = r.readswitch();  // 71
  r.skiplines(6);
  s.markExitAfterCall = r.readswitch();  // 78
  r.skiplines(2);
  s.enforceExpiration = r.readswitch();  // 81
  s.allowEscInInput = r.readswitch();    // 82
  r.skiplines(6);
  s.keyboardTimeoutMinutes = r.readint();  // 89
  s.multiNode = r.readswitch();            // 90
  s.nodeNumber = r.readsaved();            // 91
  r.skiplines(1);
  s.nodePollSeconds = r.readint();  // 93
  s.boardName = r.readsaved();      // 94
  r.skiplines(1);
  s.archiveExt = r.readraw(5);                                  // 96
  for (auto& answer : s.cannedAnswers) answer = r.readsaved();  // 97 to 106
  r.skiplines(3);
  s.defaultColorLine110 = r.readraw(11);  // 110
  s.defaultColorLine111 = r.readraw(5);   // 111
  s.eventActive = r.readswitch();         // 112
  s.eventTime = r.readtext(8);            // 113
  s.eventLeadMinutes = r.readint();       // 114
  r.skiplines(1);
  s.noEventTimeCut = r.readswitch();  // 116
  r.skiplines(2);
  s.printerPort = r.readint();  // 119

  s.defaultColorCode = DefaultColorCode(s);
  writeLocal("\x1b[" + s.defaultColorCode.str() + "m");
  if (s.multiNode) AppendSaved(s.callerLogPath, SavedOr(s.nodeNumber));
  s.sevenBitLine = graphicsMode == '7';
  s.highestConference = 0;
  // Set last, once every field has its value.
  s.loaded = true;
}

void LoadBoardSettings(std::string_view homeDir, SettingsReader& reader, FatalPath& fatal,
                       char graphicsMode, BoardSettings& settings, const LocalWriter& writeLocal) {
  reader.openfile(JoinPath(homeDir, "PCBOARD.DAT"));
  if (!reader.isOpen()) fatal.CantOpen(kCantOpenBoardSettings);
  ReadBoardSettings(reader, graphicsMode, settings, writeLocal);
  reader.closefile();
}

}  // namespace qg
