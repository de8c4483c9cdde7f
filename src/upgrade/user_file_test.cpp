// Locating the user file: the PCBoard version of PCBOARD.DAT's first line, the conference set
// of its line 108, and USERS.SYS read on 14.5 or passed over for the older form.

#include "upgrade/user_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/file_layer.h"
#include "questionnaire/questionnaire_state.h"
#include "support/door_board.h"
#include "upgrade/upgrade_fixtures_test.h"
#include "upgrade/users_sys.h"
#include "util/clock.h"

namespace qg {
namespace {

using namespace upgradetest;

// The order of the search shows in the line naming both 14.1 and 14.5: both are found in it, and
// the older one wins. A bare "14" matches nothing, since the digit after the point is part of what
// is looked for.
TEST(VersionOfLine, TheOlderVersionsAreLookedForFirstAnywhereInTheLine) {
  struct Case {
    const char* line;
    PcboardVersion version;
  };
  const std::vector<Case> cases{
      {"PCBoard Version 14.5a", PcboardVersion::kUsersSys},
      {"14.5", PcboardVersion::kUsersSys},
      {"Upgraded from 14.1 to 14.5", PcboardVersion::kClassic},
      {"PCBoard Version 14.0", PcboardVersion::kClassic},
      {"PCBoard Version 14.2", PcboardVersion::kClassic},
      {"PCBoard Version 14.1", PcboardVersion::kClassic},
      {"PCBoard Version 15.0", PcboardVersion::kOther},
      {"PCBoard Version 14", PcboardVersion::kOther},
      {"", PcboardVersion::kOther},
  };
  for (const Case& c : cases) EXPECT_EQ(VersionOfLine(c.line), c.version) << c.line;
}

TEST(ConferenceSetSize, OneBitPerConferenceAtLeastOneByte) {
  struct Case {
    const char* line108;
    std::uint16_t highest;
    std::uint16_t bytes;
  };
  // Sizes round up to whole bytes: 40 / 8 is 5 with no remainder, 41 leaves 1 and takes a sixth
  // byte, and 0 is raised to 1. In " 1,2 " the comma and blanks are skipped, leaving the digits
  // 12, while the X in "2X0" overrides the digits around it. The 4464 left of 70000 divides evenly
  // into 558 bytes.
  const std::vector<Case> cases{
      {"40", 40, 5},
      {"0", 0, 1},
      {"", 0, 1},
      {"8", 8, 1},
      {"9", 9, 2},
      {"41", 41, 6},
      {"X", 1, 1},
      {"2X0", 1, 1},
      {" 1,2 ", 12, 2},
      // The digits' value keeps its low 16 bits: 70000 - 65536.
      {"70000", 4464, 558},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HighestConferenceOfLine(c.line108), c.highest) << c.line108;
    EXPECT_EQ(ConferenceSetSize(c.highest), c.bytes) << c.line108;
  }
}

TEST(ConferenceBit, ABitBeyondTheSetIsClear) {
  // Bits count from the lowest of each byte: 0x81 holds bits 0 and 7, and 0x02 in the second byte
  // is bit 8 + 1 = 9.
  const ConferenceFlags set{0x81, 0x02};
  EXPECT_TRUE(ConferenceBit(set, 0));
  EXPECT_TRUE(ConferenceBit(set, 7));
  EXPECT_TRUE(ConferenceBit(set, 9));
  EXPECT_FALSE(ConferenceBit(set, 8));
  // Two bytes hold bits 0 to 15, so 16 is the first bit beyond them; in an empty set even bit 0 is
  // beyond the end.
  EXPECT_FALSE(ConferenceBit(set, 16));
  EXPECT_FALSE(ConferenceBit({}, 0));
}

// A DOS name is joined with a backslash, which is not doubled when the directory already ends in
// one; a host path is joined with a slash.
TEST(SystemFile, JoinedWithTheSeparatorOfTheName) {
  EXPECT_EQ(SystemFile("C:\\PCB", "USERS.SYS"), "C:\\PCB\\USERS.SYS");
  EXPECT_EQ(SystemFile("C:\\PCB\\", "USERS.SYS"), "C:\\PCB\\USERS.SYS");
  EXPECT_EQ(SystemFile("/srv/pcb", "USERS.SYS"), "/srv/pcb/USERS.SYS");
}

// PCBoard's system directory C:\PCB on a scratch drive C:.
struct LocateTest : ::testing::Test {
  LocateTest() {
    // Drive C: has to be mapped to the scratch directory before Locate runs, so that C:\PCB names
    // the PCB directory made here.
    env.Set("DOSDRIVE_C", dir.path());
    std::filesystem::create_directories(dir.File("PCB"));
  }
  void WriteDat(const std::string& version, const std::string& line108, int lines = 120) {
    std::vector<std::string> l(static_cast<std::size_t>(lines), "0");
    l[0] = version;
    if (lines >= 108) l[107] = line108;
    WriteFile(dir.File("PCB/PCBOARD.DAT"), test::PcboardDat(l));
  }
  void WriteUsersSys(const std::string& bytes) { WriteFile(dir.File("PCB/USERS.SYS"), bytes); }
  // The links refer to the fixture's own members, so a test sets them before this call and reads
  // the results from them afterwards.
  void Locate() { LocateUserFile(UserFileLinks{flags, quiz, sys, files, "C:\\PCB"}); }

  ScratchWorkDir dir{"upgrade"};
  test::ScopedEnv env;
  // Members are initialised in the order declared, so the clock must stand before the file layer
  // built on it.
  ManualClock clock;
  FileLayer files{clock};
  DoorFlags flags;
  QuestionnaireState quiz;
  UsersSys sys;
};

TEST_F(LocateTest, Version145ReadsUsersSysAndMarksItUpdated) {
  WriteDat("PCBoard Version 14.5a", "40");
  const UsersSysFile file;
  WriteUsersSys(file.Bytes());
  Locate();
  EXPECT_TRUE(flags.usersSysMode);
  EXPECT_FALSE(flags.classicUserMode);
  EXPECT_EQ(quiz.highestConference, 40);
  EXPECT_TRUE(quiz.conferenceSetExists);
  EXPECT_EQ(quiz.conferenceSetSize, 5);
  // Conference 0 is the lowest bit of the first byte, hence 1 followed by four clear bytes for 40
  // conferences.
  EXPECT_EQ(quiz.conferenceSet, (ConferenceFlags{1, 0, 0, 0, 0}));
  ASSERT_TRUE(sys.loaded());
  // Writing the loaded sections back brings out the mark: the result may differ from the original
  // in the updated flag at header offset 39 and nowhere else.
  ASSERT_EQ(sys.WriteUsersSys(files, "C:\\PCB\\USERS.SYS"), 0);
  std::string expected = file.Bytes();
  expected[39] = 1;
  EXPECT_EQ(ReadFile(dir.File("PCB/USERS.SYS")), expected);
}

TEST_F(LocateTest, AUsersSysThatCannotBeTakenFallsBackToTheOlderFormSilently) {
  UsersSysFile tooLarge;
  // One byte more than the 218 that UsersSys can hold.
  tooLarge.recordSize = 219;
  const std::string whole = UsersSysFile().Bytes();
  struct Case {
    const char* what;
    bool present;
    std::string bytes;
  };
  // Each case fails at a different step of ReadUsersSys: the open, the check of the record size,
  // and the comparison of the announced size with the file's.
  const std::vector<Case> cases{
      {"missing", false, ""},
      {"a record of 219 bytes", true, tooLarge.Bytes()},
      {"cut short", true, whole.substr(0, whole.size() - 3)},
  };
  for (const Case& c : cases) {
    // The cases share one fixture. Without this reset, a classicUserMode left by the case before
    // would satisfy the check even if this run set nothing.
    flags = DoorFlags();
    quiz.conferenceSetExists = false;
    // Removing a file that is not there is no error, so this also works on the first pass.
    std::filesystem::remove(dir.File("PCB/USERS.SYS"));
    WriteDat("PCBoard Version 14.5", "0");
    if (c.present) WriteUsersSys(c.bytes);
    Locate();
    EXPECT_FALSE(flags.usersSysMode) << c.what;
    EXPECT_TRUE(flags.classicUserMode) << c.what;
    EXPECT_FALSE(sys.loaded()) << c.what;
    EXPECT_TRUE(quiz.conferenceSetExists) << c.what;
    EXPECT_EQ(quiz.conferenceSet, ConferenceFlags{1}) << c.what;
    // These two flags show the silence: falling back counts neither as a failure nor as something
    // to log.
    EXPECT_TRUE(flags.noFailure) << c.what;
    EXPECT_FALSE(flags.errorLogged) << c.what;
  }
}

TEST_F(LocateTest, OlderAndUnknownVersionsLeaveUsersSysUnread) {
  // A readable USERS.SYS is in place, so finding it unloaded shows that the version kept it from
  // being read, not its absence.
  WriteUsersSys(UsersSysFile().Bytes());
  WriteDat("PCBoard Version 14.1", "9");
  Locate();
  EXPECT_TRUE(flags.classicUserMode);
  EXPECT_FALSE(flags.usersSysMode);
  EXPECT_FALSE(sys.loaded());
  EXPECT_EQ(quiz.conferenceSet, (ConferenceFlags{1, 0}));

  // The 14.1 pass left classicUserMode set, which would hide that 15.0 sets neither mode.
  flags = DoorFlags();
  WriteDat("PCBoard Version 15.0", "9");
  Locate();
  EXPECT_FALSE(flags.classicUserMode);
  EXPECT_FALSE(flags.usersSysMode);
  EXPECT_FALSE(sys.loaded());
  EXPECT_TRUE(quiz.conferenceSetExists);
}

TEST_F(LocateTest, AShortPcboardDatHasNoConferencesBeyondTheMainBoard) {
  WriteDat("PCBoard Version 14.0", "", 50);
  Locate();
  EXPECT_TRUE(flags.classicUserMode);
  EXPECT_EQ(quiz.highestConference, 0);
  EXPECT_EQ(quiz.conferenceSet, ConferenceFlags{1});
}

TEST_F(LocateTest, NoPcboardDatMeansNoModeAndNoConferenceSet) {
  Locate();
  EXPECT_FALSE(flags.classicUserMode);
  EXPECT_FALSE(flags.usersSysMode);
  EXPECT_FALSE(quiz.conferenceSetExists);
  EXPECT_TRUE(quiz.conferenceSet.empty());
}

TEST_F(LocateTest, NothingOnceLogoffIsRequested) {
  // Both files are good for a 14.5 start, so the request to log off is the one thing that can hold
  // the work back.
  WriteDat("PCBoard Version 14.5", "40");
  WriteUsersSys(UsersSysFile().Bytes());
  flags.logoffRequested = true;
  Locate();
  EXPECT_FALSE(flags.usersSysMode);
  EXPECT_FALSE(quiz.conferenceSetExists);
  EXPECT_FALSE(sys.loaded());
}

}  // namespace
}  // namespace qg
