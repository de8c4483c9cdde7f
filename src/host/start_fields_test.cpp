/*
 * Runs lists of start-up parameters through TakeCommandLine and compares the fields it fills in
 * StartFields with the expected names, mode letter and page-pause switch. IsLocalCall is asked
 * about the same list separately, because its answer is not one of those fields. The other tests
 * cover how long a stored name may be, which modes are timed, which shell is chosen and what a
 * reset leaves in the transfer table. No test relies on a StartFields that another one has
 * changed.
 */
#include "host/start_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qg {
namespace {

TEST(CommandLine, FieldsOfTheParameters) {
  struct Case {
    std::vector<std::string> params;
    std::string configFile, homeDir;
    // The first letter of the third parameter, or '-' when that parameter is missing or empty.
    char modeChar;
    // In these cases the switch needs a third parameter of exactly two characters ending in a
    // capital G: NG and -G set it, Ng and NGX do not.
    bool noPagePause, localCall;
    std::string doorInfoFile, doorBatchFile;
  };
  const Case cases[] = {
      {{"QG.CFG", "C:\\PCB"},
       "QG.CFG",
       "C:\\PCB",
       '-',
       false,
       false,
       "C:\\PCB\\PCBOARD.SYS",
       "C:\\PCB\\$DOOR.BAT"},
      // A drive root loses its backslash; the join puts it back.
      {{"QG.CFG", "C:\\"}, "QG.CFG", "C:", '-', false, false, "C:\\PCBOARD.SYS", "C:\\$DOOR.BAT"},
      // A three-letter directory is not a drive root.
      {{"QG.CFG", "PCB", "R"},
       "QG.CFG",
       "PCB",
       'R',
       false,
       false,
       "PCB\\PCBOARD.SYS",
       "PCB\\$DOOR.BAT"},
      // The second parameter LOCAL: a local call in a system directory named LOCAL.
      {{"QG.CFG", "LOCAL"},
       "QG.CFG",
       "LOCAL",
       '-',
       false,
       true,
       "LOCAL\\PCBOARD.SYS",
       "LOCAL\\$DOOR.BAT"},
      // LOCAL as the third parameter gives its first letter as the mode (start-up makes it K).
      {{"QG.CFG", "C:\\PCB", "LOCAL"},
       "QG.CFG",
       "C:\\PCB",
       'L',
       false,
       true,
       "C:\\PCB\\PCBOARD.SYS",
       "C:\\PCB\\$DOOR.BAT"},
      {{"qg.cfg", "c:\\pcb", "NG"},
       "qg.cfg",
       "c:\\pcb",
       'N',
       true,
       false,
       "C:\\PCB\\PCBOARD.SYS",
       "C:\\PCB\\$DOOR.BAT"},
      {{"QG.CFG", "C:\\PCB", "-G"},
       "QG.CFG",
       "C:\\PCB",
       '-',
       true,
       false,
       "C:\\PCB\\PCBOARD.SYS",
       "C:\\PCB\\$DOOR.BAT"},
      {{"QG.CFG", "C:\\PCB", "Ng"},
       "QG.CFG",
       "C:\\PCB",
       'N',
       false,
       false,
       "C:\\PCB\\PCBOARD.SYS",
       "C:\\PCB\\$DOOR.BAT"},
      {{"QG.CFG", "C:\\PCB", "NGX"},
       "QG.CFG",
       "C:\\PCB",
       'N',
       false,
       false,
       "C:\\PCB\\PCBOARD.SYS",
       "C:\\PCB\\$DOOR.BAT"},
      {{"QG.CFG", "C:\\PCB", ""},
       "QG.CFG",
       "C:\\PCB",
       '-',
       false,
       false,
       "C:\\PCB\\PCBOARD.SYS",
       "C:\\PCB\\$DOOR.BAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.size() > 2 ? c.params[1] + " " + c.params[2] : c.params[1]);
    StartFields f;
    TakeCommandLine(c.params, f);
    EXPECT_EQ(f.configFile, c.configFile);
    EXPECT_EQ(f.homeDir, c.homeDir);
    EXPECT_EQ(f.modeChar, c.modeChar);
    EXPECT_EQ(f.noPagePause, c.noPagePause);
    EXPECT_EQ(IsLocalCall(c.params), c.localCall);
    EXPECT_EQ(f.doorInfoFile, c.doorInfoFile);
    EXPECT_EQ(f.doorBatchFile, c.doorBatchFile);
  }
}

TEST(CommandLine, LongNamesAreCutToFifty) {
  StartFields f;
  // 63 characters, so the cut at 50 keeps the drive, the backslash and 47 of the D's.
  const std::string dir = "C:\\" + std::string(60, 'D');
  TakeCommandLine({std::string(70, 'X'), dir}, f);
  EXPECT_EQ(f.configFile, std::string(50, 'X'));
  EXPECT_EQ(f.homeDir, dir.substr(0, 50));
  // A 50-character directory joined with a file name would be longer again, so the joined name is
  // held to the limit as well.
  EXPECT_EQ(f.doorInfoFile.size(), 50u);
}

// Linux paths are not DOS names: cut, they would name other files.
TEST(CommandLine, LongLinuxPathsAreKeptWhole) {
  StartFields f;
  // 65 characters here and 78 in config, both well past the 50 at which a DOS name is cut.
  const std::string dir = "/srv/" + std::string(60, 'd');
  const std::string config = "/etc/quizgate/" + std::string(60, 'c') + ".CFG";
  TakeCommandLine({config, dir}, f);
  EXPECT_EQ(f.configFile, config);
  EXPECT_EQ(f.homeDir, dir);
  EXPECT_EQ(f.doorInfoFile, dir + "/PCBOARD.SYS");
  EXPECT_EQ(f.doorBatchFile, dir + "/$DOOR.BAT");
  EXPECT_EQ(ShellProgramOf("", "/opt/" + std::string(60, 's')), "/opt/" + std::string(60, 's'));
}

TEST(CommandLine, TheModesThatWatchTheTime) {
  StartFields f;
  // The small n shows that the test is case-sensitive.
  for (char mode : {'-', 'N', 'R', 'K', 'L', 'n'}) {
    f.modeChar = mode;
    EXPECT_EQ(f.TimedMode(), mode == '-' || mode == 'N') << mode;
  }
}

TEST(CommandLine, TheShellOfTheSysop) {
  // The first argument wins if it is not empty, then the second; /bin/sh is the last resort.
  EXPECT_EQ(ShellProgramOf("C:\\COMMAND.COM", "/bin/bash"), "C:\\COMMAND.COM");
  EXPECT_EQ(ShellProgramOf("", "/bin/bash"), "/bin/bash");
  EXPECT_EQ(ShellProgramOf("", ""), "/bin/sh");
}

TEST(CommandLine, TheTransferTableStartsAtItsFirstEntry) {
  StartFields f;
  f.transferEntries[7] = TransferEntry{12, 2.5, 0.5};
  // The table and the selection are both moved off their start values, so a reset that left either
  // alone would show.
  f.transfer.Select('[');
  ResetTransferTable(f);
  EXPECT_EQ(f.transferEntries.size(), 44u);
  for (const TransferEntry& e : f.transferEntries) {
    EXPECT_EQ(e.count, 0);
    EXPECT_EQ(e.first, 1.0);
    EXPECT_EQ(e.second, 1.0);
  }
  EXPECT_EQ(f.transfer.current, '0');
}

}  // namespace
}  // namespace qg
