/*
 * Loads small PCBOARD.DAT files through LoadBoardSettings and checks the settings that come out.
 * The fixture maps drive C to a scratch directory, so a test writes its lines there, runs the load
 * over a real reader and fatal path, and compares the returned settings with the local-screen text
 * gathered on the way. The line vectors count from 0, so line n of the file is l[n - 1].
 * Environment and working directory belong to the whole process, so these tests must run one after
 * another within it.
 */
#include "host/board_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/fatal.h"
#include "dosfile/file_layer.h"
#include "dosfile/message_params.h"
#include "host/settings_reader.h"
#include "support/board_fixtures.h"
#include "support/scratch_dir.h"
#include "util/clock.h"
#include "util/halt.h"

namespace qg {
namespace {

// The short-file test expects this one-character line wherever the load asks for text past the
// last line written.
const std::string kCtrlZLine(1, '\x1a');
// Compared byte for byte with the start of the local-screen text, so the CR LF belongs to it.
const std::string kVersionWarning = "Warning: not tested with this version of PCBoard!\r\n";

// PCBoard's system directory is C:\PCB, drive C the test's own directory.
class BoardSettingsTest : public ::testing::Test {
 protected:
  // The drive must be mapped before a load, which names its directory as C:\PCB. The mapping
  // outlives the test, but the next SetUp overwrites it.
  void SetUp() override {
    setenv("DOSDRIVE_C", dir_.path().c_str(), 1);
    // On success getcwd returns the buffer it was given, on failure null, so comparing the
    // pointers is the error check.
    ASSERT_EQ(getcwd(startDir_, sizeof startDir_), startDir_);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);  // "$door.err" lands here
  }
  // Runs before the fixture's members are destroyed, so the process has left the scratch directory
  // by the time dir_ goes.
  void TearDown() override { ASSERT_EQ(chdir(startDir_), 0); }

  // Writes the lines as PCBOARD.DAT and loads them.
  BoardSettings Load(const std::vector<std::string>& lines, char graphicsMode = 'Y') {
    dir_.Write("PCB/PCBOARD.DAT", test::PcboardDat(lines));
    return LoadRaw(graphicsMode);
  }
  // Loads whatever the scratch directory holds, so a test that wrote no file gets the open
  // failure. local_ is emptied first, which lets a test load several files and judge each by its
  // own output; warnings_ is not emptied and keeps growing.
  BoardSettings LoadRaw(char graphicsMode = 'Y') {
    BoardSettings s;
    local_.clear();
    LoadBoardSettings("C:\\PCB", reader_, fatal_, graphicsMode, s,
                      [this](std::string_view t) { local_ += t; });
    return s;
  }

  // Members are built in this order: files_ needs clock_, and fatal_ and reader_ need files_, so
  // moving one up would hand out a reference to an object not yet built.
  test::ScratchDir dir_;
  char startDir_[4096] = {};
  ManualClock clock_;
  FileLayer files_{clock_};
  MessageParams params_;
  DoorFlags doorFlags_;
  FatalPath fatal_{files_, params_, clock_, doorFlags_};
  std::vector<std::string> warnings_;
  SettingsReader reader_{files_, [this](std::string_view w) { warnings_.emplace_back(w); }};
  std::string local_;
};

TEST_F(BoardSettingsTest, EveryPositionLandsInItsField) {
  std::vector<std::string> l(125);
  // Each line gets a text of its own, so a position read one line off shows up as "unused line n"
  // or a neighbour's value instead of passing as an empty one.
  for (std::size_t i = 0; i < l.size(); ++i) l[i] = "unused line " + std::to_string(i + 1);
  // Counts from 1 like the positions in BoardSettings: line(52) is l[51].
  auto line = [&l](int n) -> std::string& { return l[static_cast<std::size_t>(n - 1)]; };
  // "QuizGate test board " is 20 characters long, which puts the 14 at the 21st and 22nd, where
  // the version test looks.
  line(1) = "QuizGate test board 14.5";
  line(2) = "Joe Sysop";
  line(5) = "-1";
  line(29) = "C:\\PCB\\MAIN\\USERS";
  line(30) = "C:\\PCB\\MAIN\\CALLER";
  line(33) = "C:\\PCB\\ACCESS.LST";
  line(41) = "C:\\PCB\\NODES";
  line(47) = "C:\\PCB\\LOGOFF";
  line(52) = "COM2";
  line(56) = "ATH1M0";
  line(57) = "-1";
  line(61) = "-1";
  line(71) = "-1";
  line(78) = "-1";
  line(81) = "-1";
  line(82) = "-1";
  line(89) = "4";
  line(90) = " 0";
  line(91) = "3";
  line(93) = "15";
  line(94) = "The Test Board";
  line(96) = ".ARC";
  for (int n = 97; n <= 106; ++n) line(n) = "canned " + std::to_string(n - 96);
  line(110) = "7";
  line(111) = "0";
  line(112) = "-1";
  line(113) = "02:00";
  line(114) = "5";
  line(116) = "-1";
  line(119) = "2";
  BoardSettings s = Load(l, 'Y');

  EXPECT_EQ(s.versionLine, "QuizGate test board 14.5");
  EXPECT_EQ(s.sysopName, std::optional<std::string>("Joe Sysop"));
  EXPECT_TRUE(s.localGraphics);
  EXPECT_EQ(s.usersFilePath, std::optional<std::string>("C:\\PCB\\MAIN\\USERS"));
  EXPECT_EQ(s.callerLogPath, std::optional<std::string>("C:\\PCB\\MAIN\\CALLER"));
  EXPECT_EQ(s.fileAccessListPath, std::optional<std::string>("C:\\PCB\\ACCESS.LST"));
  EXPECT_EQ(s.nodeStatusPath, std::optional<std::string>("C:\\PCB\\NODES"));
  EXPECT_EQ(s.logoffScreenPath, std::optional<std::string>("C:\\PCB\\LOGOFF"));
  EXPECT_EQ(s.comPort, 2);
  EXPECT_EQ(s.offHookCommand, std::optional<std::string>("ATH1M0"));
  EXPECT_TRUE(s.ignoreCts);
  EXPECT_TRUE(s.offHookAtLogoff);
  EXPECT_TRUE(s.allowAllInputChars);
  EXPECT_TRUE(s.markExitAfterCall);
  EXPECT_TRUE(s.enforceExpiration);
  EXPECT_TRUE(s.allowEscInInput);
  EXPECT_EQ(s.keyboardTimeoutMinutes, 4);
  EXPECT_FALSE(s.multiNode);
  EXPECT_EQ(s.nodeNumber, std::optional<std::string>("3"));
  EXPECT_EQ(s.nodePollSeconds, 15);
  EXPECT_EQ(s.boardName, std::optional<std::string>("The Test Board"));
  EXPECT_EQ(s.archiveExt, ".ARC");
  for (int n = 0; n < 10; ++n) {
    EXPECT_EQ(s.cannedAnswers[static_cast<std::size_t>(n)],
              std::optional<std::string>("canned " + std::to_string(n + 1)));
  }
  EXPECT_EQ(s.defaultColorLine110, "7");
  EXPECT_EQ(s.defaultColorLine111, "0");
  EXPECT_EQ(s.defaultColorCode, "0;7");
  EXPECT_TRUE(s.eventActive);
  EXPECT_EQ(s.eventTime, "02:00");
  EXPECT_EQ(s.eventLeadMinutes, 5);
  EXPECT_TRUE(s.noEventTimeCut);
  EXPECT_EQ(s.printerPort, 2);
  EXPECT_FALSE(s.sevenBitLine);
  EXPECT_EQ(s.highestConference, 0);
  EXPECT_TRUE(s.loaded);
  EXPECT_EQ(local_, "\x1b[0;7m") << "the default colour at once, and no version warning";
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(BoardSettingsTest, TheVersionIsLookedForAtThe21stAnd22ndCharacters) {
  struct Case {
    std::string line;
    bool warned;
  };
  // The second line has its 14 at the 24th and 25th characters until the three leading blanks are
  // trimmed. The fourth does contain a 14, but at the 17th and 18th, so it is warned about all the
  // same.
  for (const Case& c : std::vector<Case>{{"QuizGate test board 14.5", false},
                                         {"   QuizGate test board 14.0", false},  // trimmed first
                                         {"QuizGate test board 15.2", true},
                                         {"PCBoard Version 14.5", true},
                                         {"", true}}) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> l = test::PcboardDatLines(c.line);
    l[1] = "Still Read";
    BoardSettings s = Load(l);
    // A search limited to position 0 tests for a prefix. Equality would not do, because the
    // default colour's escape follows the warning in the same text.
    EXPECT_EQ(local_.rfind(kVersionWarning, 0) == 0, c.warned);
    EXPECT_EQ(s.sysopName, std::optional<std::string>("Still Read")) << "reading goes on";
  }
}

TEST_F(BoardSettingsTest, TheDefaultColourCode) {
  struct Case {
    std::string line110, line111, code;
  };
  for (const Case& c : std::vector<Case>{{"7", "0", "0;7"},
                                         {"7", "1", "0;1;7"},
                                         {"1;44", "0", "0;1;44"},
                                         // 10 and 4 characters kept, the code cut to 12.
                                         {"1234567890AB", "abcdef", "abcd;1234567"}}) {
    SCOPED_TRACE(c.code);
    std::vector<std::string> l = test::PcboardDatLines();
    l[109] = c.line110;
    l[110] = c.line111;
    BoardSettings s = Load(l);
    EXPECT_EQ(s.defaultColorCode, c.code);
    EXPECT_EQ(local_, "\x1b[" + c.code + "m");
  }
}

TEST_F(BoardSettingsTest, ThePortFromTheFourthCharacterOfLine52) {
  struct Case {
    std::string line;
    int port;
  };
  // The character is counted after trimming, so "  COM3" gives 3. "COM" has no fourth character
  // and gives no port, and whatever follows the digit is ignored.
  for (const Case& c : std::vector<Case>{
           {"COM1", 1}, {"COM2", 2}, {"NONE", 0}, {"  COM3", 3}, {"COM", 0}, {"COM4 # fax", 4}}) {
    std::vector<std::string> l = test::PcboardDatLines();
    l[51] = c.line;
    EXPECT_EQ(Load(l).comPort, c.port) << c.line;
  }
}

TEST_F(BoardSettingsTest, OnlyTheEventTimeLosesItsComment) {
  std::vector<std::string> l = test::PcboardDatLines();
  l[112] = "23:30 #x";
  l[93] = "Board #1";
  l[1] = "Sysop # boss";
  BoardSettings s = Load(l);
  EXPECT_EQ(s.eventTime, "23:30");
  EXPECT_EQ(s.boardName, std::optional<std::string>("Board #1"));
  EXPECT_EQ(s.sysopName, std::optional<std::string>("Sysop # boss"));
}

TEST_F(BoardSettingsTest, TheNodeNumberNamesTheCallerLogOfAMultiNodeBoard) {
  struct Case {
    std::string multiNode;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{{"-1", "C:\\PCB\\CALLER12"}, {" 0", "C:\\PCB\\CALLER"}}) {
    std::vector<std::string> l = test::PcboardDatLines();
    l[29] = "C:\\PCB\\CALLER";
    l[89] = c.multiNode;
    l[90] = "12";
    EXPECT_EQ(Load(l).callerLogPath, std::optional<std::string>(c.expected)) << c.multiNode;
  }
}

TEST_F(BoardSettingsTest, TheSevenBitLineFollowsTheGraphicsMode) {
  for (char mode : {'Y', 'N', '7'}) {
    EXPECT_EQ(Load(test::PcboardDatLines(), mode).sevenBitLine, mode == '7') << mode;
  }
}

TEST_F(BoardSettingsTest, AShortFileReadsTheCtrlZLineWithoutAReport) {
  BoardSettings s = Load({"QuizGate test board 14.5", "Sysop", "x", "y", "-1"});
  EXPECT_TRUE(s.localGraphics);
  EXPECT_EQ(s.usersFilePath, std::optional<std::string>(kCtrlZLine));
  EXPECT_EQ(s.boardName, std::optional<std::string>(kCtrlZLine));
  EXPECT_EQ(s.eventTime, kCtrlZLine);
  EXPECT_FALSE(s.eventActive);
  EXPECT_FALSE(s.multiNode);
  EXPECT_EQ(s.printerPort, 0);
  EXPECT_EQ(s.keyboardTimeoutMinutes, 0);
  EXPECT_EQ(s.comPort, 0);
  EXPECT_EQ(s.defaultColorCode, kCtrlZLine + ";" + kCtrlZLine);
  EXPECT_TRUE(s.loaded);
  // The fatal report would be written to the working directory, which SetUp made the scratch
  // directory.
  EXPECT_FALSE(dir_.Exists("$door.err"));
}

TEST_F(BoardSettingsTest, AMissingFileIsTheCantOpenReportWithCode108) {
  try {
    // Nothing was written, so the load must leave by throwing Halt; if it returned, FAIL would end
    // the test before the report is read.
    LoadRaw();
    FAIL() << "no report";
  } catch (const Halt& h) {
    EXPECT_EQ(h.exitCode, 99);
  }
  // The report gives the DOS name first and then, in brackets, the host path it was mapped to, so
  // the drive mapping is checked too.
  std::string report = dir_.Read("$door.err");
  EXPECT_NE(report.find(" Error: [108] Can't open: C:\\PCB\\PCBOARD.DAT (" +
                        dir_.File("PCB/PCBOARD.DAT") + ")\r\n"),
            std::string::npos)
      << report;
}

}  // namespace
}  // namespace qg
