/*
 * Runs the loader against real files in a scratch directory and checks both the stored lines and
 * the switches derived from them. The fixture wires one loader to its own config, state, flags and
 * recording reporter, with a caller at security level 20. Tests start from a sample configuration,
 * change a few lines, load it and look at the shared objects. The switch tests are driven by a
 * table whose entries pair an edit of the sample with a check of the result.
 */
#include "control/config_loader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "control/control_rig_test.h"
#include "control/door_config.h"
#include "host/door_state.h"
#include "host/user_record.h"
#include "questionnaire/questionnaire_state.h"
#include "support/scratch_dir.h"

namespace qg {
namespace {

using controltest::CrLfLines;

// The 24 lines of a configuration a sysop might write.
std::vector<std::string> SampleLines() {
  return {"I",         "The Test Board",
          "Y",         "2",
          "Y",         "INTRO",
          "CLOSING",   "UPGRADE.LOG",
          "FIRST.DTA", "20",
          "Go on? ",   "Y",
          "Y",         "Registered already.",
          "N",         "Y",
          "Y",         "N",
          "30",        "90",
          "1024",      "500",
          "+30",       "10"};
}

// Holds a complete loader and what it works on, built afresh for each test, so switches set by one
// case cannot carry over into the next.
class ConfigLoaderTest : public ::testing::Test {
 protected:
  // The node variable is removed from the environment first, so a value set on the machine running
  // the tests cannot change how log names expand.
  ConfigLoaderTest() {
    user_.Set(UserRecord::kSecurityLevel, 20);
    unsetenv("PCBNODE");
  }
  // The environment belongs to the whole process, so a node number set by one test would otherwise
  // outlive its fixture.
  ~ConfigLoaderTest() override { unsetenv("PCBNODE"); }

  void Load(const std::vector<std::string>& lines) {
    dir_.Write("QUIZ.CFG", CrLfLines(lines));
    Load();
  }
  // Loads without writing a file, which lets a test exercise the missing-file path.
  void Load() { loader_.LoadConfig("QUIZ.CFG"); }

 public:
  // These members are public because the table's checks are plain lambdas outside the class and
  // read config_ through a fixture reference. Declaration order matters too: members are built
  // from top to bottom, and later ones take references to earlier ones.
  test::ScratchWorkDir dir_{"config"};
  ManualClock clock_;
  SilentText quiet_;
  FileLayer files_{clock_, &quiet_};
  DoorFlags flags_;
  DoorState state_;
  QuestionnaireState quiz_;
  // The config writes its upgrade lines into the questionnaire's settings, so quiz_ has to be
  // declared before it.
  DoorConfig config_{quiz_.upgradeSettings};
  UserRecord user_;
  controltest::RecordingReporter reporter_{flags_};
  ConfigLoader loader_{ConfigLinks{config_, state_, flags_, quiz_, user_, files_, reporter_}};
};

TEST_F(ConfigLoaderTest, TwentyLineFileEmptiesTheRestOfTheUpgradeLines) {
  std::vector<std::string> lines = SampleLines();
  lines.resize(20);
  Load(lines);
  ASSERT_TRUE(flags_.configLoaded);
  EXPECT_EQ(config_.Line(2), "The Test Board");
  EXPECT_EQ(config_.Line(9), "FIRST.DTA");
  EXPECT_EQ(quiz_.upgradeSettings.timeLimit.str(), "90");
  for (int n = 21; n <= 24; ++n) EXPECT_EQ(config_.Line(n), "") << n;
  EXPECT_TRUE(reporter_.reports.empty());
}

TEST_F(ConfigLoaderTest, EachLineIsCutToItsWidth) {
  std::vector<std::string> lines = SampleLines();
  lines[2] = "NYZ";                        // line 3, width 1
  lines[9] = "12345";                      // line 10, width 3
  lines[7] = std::string(50, 'L');         // line 8, width 40
  lines[18] = "+12345";                    // line 19, width 4
  lines[20] = "1234567";                   // line 21, width 5
  lines[1] = std::string(300, 'B');        // line 2, width 255
  lines.push_back(std::string(260, 'x'));  // line 25, width 255
  Load(lines);
  EXPECT_EQ(config_.Line(3), "N");
  EXPECT_EQ(config_.Line(10), "123");
  // The maximum comes from the line after cutting: "12345" is stored as "123", and 123 is what the
  // switch gets.
  EXPECT_EQ(state_.maxUpgradeLevel, 123);
  EXPECT_EQ(config_.Line(8), std::string(40, 'L'));
  EXPECT_EQ(config_.Line(19), "+123");
  EXPECT_EQ(config_.Line(21), "12345");
  EXPECT_EQ(config_.Line(2), std::string(255, 'B'));
  EXPECT_EQ(config_.Line(25), std::string(255, 'x'));
  // The next line is read from the next line of the file, not from the rest of a long one.
  EXPECT_EQ(config_.Line(4), "2");
}

TEST_F(ConfigLoaderTest, ALinuxPathOnALineThatNamesAFileIsKeptWhole) {
  const std::string path = "/srv/bbs/" + std::string(60, 'q');
  std::vector<std::string> lines = SampleLines();
  // The line number at the very end of each path shows that the tail survived and that no line was
  // taken for another.
  for (int n = 6; n <= 9; ++n) lines[static_cast<std::size_t>(n - 1)] = path + std::to_string(n);
  lines[2] = "/Y";                         // line 3, a switch
  lines[10] = "/" + std::string(80, 'i');  // line 11, the intro question: a text, not a file
  Load(lines);
  for (int n = 6; n <= 9; ++n) EXPECT_EQ(config_.Line(n), path + std::to_string(n)) << n;
  EXPECT_EQ(config_.Line(3), "/");
  EXPECT_EQ(config_.Line(11), "/" + std::string(67, 'i'));
  // The next line is still read from the next line of the file.
  EXPECT_EQ(config_.Line(10), "20");
}

TEST_F(ConfigLoaderTest, LinesAfterTheTwentyFourthAreReadWhenPresent) {
  std::vector<std::string> lines = SampleLines();
  lines.insert(lines.end(), {"TWENTY-FIVE", "TWENTY-SIX"});
  Load(lines);
  EXPECT_EQ(config_.Line(25), "TWENTY-FIVE");
  EXPECT_EQ(config_.Line(26), "TWENTY-SIX");
  EXPECT_EQ(config_.Line(27), "");
}

TEST_F(ConfigLoaderTest, MissingFileIsReportedAndLeavesTheDefaults) {
  // Nothing has been written to the scratch directory, so opening the file fails.
  Load();
  EXPECT_FALSE(flags_.configLoaded);
  ASSERT_EQ(reporter_.reports.size(), 1u);
  // Code 2 is the DOS number for a file that was not found.
  EXPECT_EQ(reporter_.reports[0].code, 2);
  EXPECT_EQ(reporter_.reports[0].file, "QUIZ.CFG");
  EXPECT_EQ(reporter_.reports[0].operation, '1');
  EXPECT_EQ(config_.Line(2), "QuizGate BBS");
  EXPECT_EQ(config_.Line(14), "You are already registered, @FIRST@.  Thank you.");
  EXPECT_EQ(config_.Line(10), "0");
}

TEST_F(ConfigLoaderTest, NothingIsReadOnceTheCallerIsLoggedOff) {
  flags_.logoffRequested = true;
  // A readable file is supplied on purpose, so only the logoff flag can explain why nothing was
  // loaded.
  Load(SampleLines());
  EXPECT_FALSE(flags_.configLoaded);
  EXPECT_EQ(config_.Line(2), "QuizGate BBS");
}

// One row of the switch table. The name becomes part of the test's name, so it must be unique and
// hold only characters the test library accepts; edit changes the sample in place before it is
// written, and check sees the state after loading.
struct SwitchCase {
  std::string name;
  std::function<void(std::vector<std::string>&)> edit;
  std::function<void(const ConfigLoaderTest&, const DoorState&, const QuestionnaireState&,
                     const DoorFlags&)>
      check;
};

// The parameter is an index into the table, not the row itself; the test body and the name
// generator both look the row up.
class ConfigSwitches : public ConfigLoaderTest, public ::testing::WithParamInterface<int> {};

// Each case changes the sample file and checks the switches it leads to. The caller's
// security level is 20 throughout.
const std::vector<SwitchCase>& SwitchCases() {
  // Built once on first use. That lets the suite registration below ask for its size during static
  // initialization, and keeps the returned reference valid afterwards.
  static const std::vector<SwitchCase> cases = {
      {"line15Missing", [](auto& l) { l.resize(14); },
       [](auto&, auto&, const QuestionnaireState& q, auto&) { EXPECT_TRUE(q.logComments); }},
      {"line15Empty", [](auto& l) { l[14] = ""; },
       [](auto&, auto&, const QuestionnaireState& q, auto&) { EXPECT_TRUE(q.logComments); }},
      {"line15N", [](auto& l) { l[14] = "N"; },
       [](auto&, auto&, const QuestionnaireState& q, auto&) { EXPECT_FALSE(q.logComments); }},
      {"line10Empty", [](auto& l) { l[9] = ""; },
       [](auto&, const DoorState& s, auto&, auto&) { EXPECT_EQ(s.maxUpgradeLevel, 0); }},
      {"line10Blank", [](auto& l) { l[9] = " 50"; },
       [](auto&, const DoorState& s, auto&, auto&) { EXPECT_EQ(s.maxUpgradeLevel, 20); }},
      {"line10Tilde", [](auto& l) { l[9] = "~"; },
       [](auto&, const DoorState& s, auto&, auto&) { EXPECT_EQ(s.maxUpgradeLevel, 20); }},
      {"line10Digits", [](auto& l) { l[9] = "1,5"; },
       [](auto&, const DoorState& s, auto&, auto&) { EXPECT_EQ(s.maxUpgradeLevel, 15); }},
      {"line19TildeTakesTheLevel", [](auto& l) { l[18] = "1~"; },
       [](const ConfigLoaderTest& t, auto&, auto&, auto&) { EXPECT_EQ(t.config_.Line(19), "20"); }},
      {"line19KeptWhenGiven", [](auto& l) { l[18] = "+10"; },
       [](const ConfigLoaderTest& t, auto&, auto&, auto&) {
         EXPECT_EQ(t.config_.Line(19), "+10");
       }},
      {"introQuestionTaken", [](auto& l) { l[10] = "Register now?"; },
       [](auto&, const DoorState& s, auto&, auto&) {
         EXPECT_EQ(s.introPrompt.str(), "Register now?");
         EXPECT_FALSE(s.skipIntro);
       }},
      {"introQuestionBlankKeepsTheDefault", [](auto& l) { l[10] = " "; },
       [](auto&, const DoorState& s, auto&, auto&) {
         EXPECT_EQ(s.introPrompt.str(), "Would you like to continue with registration? ");
         EXPECT_FALSE(s.skipIntro);
       }},
      {"noQuestionNoFileSkipsTheIntro",
       [](auto& l) {
         // Both edits are needed: with either the question or the file present, skipIntro would
         // stay false.
         l[10] = "";
         l[5] = " ";
       },
       [](auto&, const DoorState& s, auto&, auto&) { EXPECT_TRUE(s.skipIntro); }},
      {"noTitleNoConfirmation",
       [](auto& l) {
         l[4] = "N";
         l[11] = "N";
       },
       [](auto&, const DoorState& s, auto&, auto&) {
         EXPECT_FALSE(s.showTitle);
         EXPECT_FALSE(s.showConfirmation);
       }},
      {"lowerCaseIsNotN",
       [](auto& l) {
         // The comparison is with a capital N only, so a lower-case letter leaves the switch on.
         l[4] = "n";
         l[14] = "n";
       },
       [](auto&, const DoorState& s, const QuestionnaireState& q, auto&) {
         EXPECT_TRUE(s.showTitle);
         EXPECT_TRUE(q.logComments);
       }},
      {"aboveMaxTurnedAway",
       [](auto& l) {
         l[9] = "10";
         l[12] = "N";
       },
       [](auto&, const DoorState& s, auto&, auto&) {
         EXPECT_FALSE(s.admitAboveMax);
         EXPECT_TRUE(s.appendToLog);
       }},
      {"withinMaxAdmittedDespiteN",
       [](auto& l) {
         // The level equals the maximum, so the caller is not above it and the N has no effect.
         l[9] = "20";
         l[12] = "N";
       },
       [](auto&, const DoorState& s, auto&, auto&) { EXPECT_TRUE(s.admitAboveMax); }},
      {"aboveMaxAdmittedButNotLogged",
       [](auto& l) {
         l[9] = "10";
         l[2] = "N";
         l[12] = "Y";
       },
       [](auto&, const DoorState& s, auto&, auto&) {
         EXPECT_TRUE(s.admitAboveMax);
         EXPECT_FALSE(s.appendToLog);
       }},
      {"userInfoNotLogged", [](auto& l) { l[15] = "N"; },
       [](auto&, const DoorState& s, auto&, auto&) { EXPECT_FALSE(s.logUserInfo); }},
      {"noUpgradeLogAtAll", [](auto& l) { l[16] = "N"; },
       [](auto&, auto&, const QuestionnaireState& q, auto&) {
         EXPECT_FALSE(q.logAnswers);
         EXPECT_FALSE(q.workLogOpen);
         EXPECT_TRUE(q.logEnabled);
       }},
      {"timeLimitSuspended", [](auto& l) { l[17] = "Y"; },
       [](auto&, const DoorState& s, auto&, const DoorFlags& f) {
         EXPECT_TRUE(s.suspendTimeLimit);
         EXPECT_TRUE(f.timeCheckSuspended);
       }},
      {"noUpgradeLogName", [](auto& l) { l[7] = ""; },
       [](auto&, auto&, const QuestionnaireState& q, auto&) {
         // The reverse of the case before last: an empty name clears logEnabled and leaves
         // logAnswers alone.
         EXPECT_FALSE(q.logEnabled);
         EXPECT_TRUE(q.logAnswers);
       }},
  };
  return cases;
}

TEST_P(ConfigSwitches, LeadToTheirSwitches) {
  const SwitchCase& c = SwitchCases()[static_cast<std::size_t>(GetParam())];
  std::vector<std::string> lines = SampleLines();
  c.edit(lines);
  Load(lines);
  // Without this stop, a failed load would let the cases that expect default values pass.
  ASSERT_TRUE(flags_.configLoaded);
  c.check(*this, state_, quiz_, flags_);
}

// The range ends before the table's size, so a row added to the table becomes a test with no
// change here.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigSwitches,
                         ::testing::Range(0, static_cast<int>(SwitchCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return SwitchCases()[static_cast<std::size_t>(info.param)].name;
                         });

TEST_F(ConfigLoaderTest, ExpiredCallerKeepsATildeInLine19) {
  // Must be set before loading, because the tilde is dealt with while the switches are derived.
  state_.subscriptionExpired = true;
  std::vector<std::string> lines = SampleLines();
  lines[18] = "~";
  Load(lines);
  EXPECT_EQ(config_.Line(19), "~");
}

TEST_F(ConfigLoaderTest, UpgradeLogNameTakesTheNodeNumber) {
  // The last argument makes setenv replace a value that is already there.
  setenv("PCBNODE", "3", 1);
  std::vector<std::string> lines = SampleLines();
  lines[7] = "C:\\LOGS\\%PCBNODE%.LOG";
  Load(lines);
  EXPECT_EQ(config_.Line(8), "C:\\LOGS\\3.LOG");
  EXPECT_TRUE(flags_.noFailure);
  EXPECT_TRUE(reporter_.reports.empty());
}

TEST_F(ConfigLoaderTest, UpgradeLogNameWithoutItsNodeIsReported) {
  std::vector<std::string> lines = SampleLines();
  lines[7] = "C:\\LOGS\\%PCBNODE%.LOG";
  Load(lines);
  // The name stays unexpanded in the config when its variable is not set; the fixture's
  // constructor has removed it.
  EXPECT_EQ(config_.Line(8), "C:\\LOGS\\%PCBNODE%.LOG");
  // The failed expansion also clears noFailure, although the configuration itself was read.
  EXPECT_FALSE(flags_.noFailure);
  ASSERT_EQ(reporter_.reports.size(), 1u);
  EXPECT_EQ(reporter_.reports[0].code, 105);
  EXPECT_EQ(reporter_.reports[0].file, "C:\\LOGS\\%PCBNODE%.LOG");
  EXPECT_EQ(reporter_.reports[0].operation, '2');
}

TEST_F(ConfigLoaderTest, ExpandedUpgradeLogNameIsCutToForty) {
  // The expanded name would be 61 characters, the L and sixty sevens. The 40-character width
  // applies after expansion too, leaving the L and 39 sevens.
  setenv("PCBNODE", std::string(60, '7').c_str(), 1);
  std::vector<std::string> lines = SampleLines();
  lines[7] = "L%PCBNODE%";
  Load(lines);
  EXPECT_EQ(config_.Line(8), "L" + std::string(39, '7'));
}

}  // namespace
}  // namespace qg
