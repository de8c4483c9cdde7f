// The whole call in one process: a board on disk, the caller on a scripted line and a test
// clock, the real door with its main flow and close-down, and an access upgrade that records
// what it is asked to do (the upgrade layer has tests of its own).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control/control_rig_test.h"
#include "control/door.h"
#include "questionnaire/quiz_rig_test.h"
#include "support/board_fixtures.h"
#include "support/door_board.h"
#include "support/input_rig.h"
#include "util/halt.h"

namespace qg {
namespace {

using QuestionSpec = quiztest::QuestionFixture;
using quiztest::WriteQuestionSet;

// Stands in for the access upgrade: each step adds its name to calls, in order, and a few also
// change the door as far as the rest of the call needs it.
class RecordingUpgrade final : public UpgradeSteps {
 public:
  explicit RecordingUpgrade(Door& door) : door_(door) {}
  void LocateUserFile() override {
    calls.push_back("LocateUserFile");
    // With this flag set the first test expects StampComment and ComputeExpiry, and neither of the
    // steps named for USERS.SYS.
    door_.host().flags().classicUserMode = true;
  }
  void StampComment() override { calls.push_back("StampComment"); }
  void StampUsersSysComment() override { calls.push_back("StampUsersSysComment"); }
  void OpenWorkLog() override {
    calls.push_back("OpenWorkLog");
    // Opens a real file, so that tests can read what the questionnaire logged; the flag is set
    // only when Open returns 0.
    if (door_.workLog().Open("LOG.TMP") == 0) door_.quiz().workLogOpen = true;
  }
  void ComputeUsersSysExpiry() override { calls.push_back("ComputeUsersSysExpiry"); }
  void ComputeExpiry() override { calls.push_back("ComputeExpiry"); }
  void ApplyTimeAndDownload() override { calls.push_back("ApplyTimeAndDownload"); }
  void ApplyUpgrade() override {
    calls.push_back("ApplyUpgrade");
    // Level 30 differs from the caller's 10 and the maximum of 20, so an exit code of 30 shows
    // that this step ran.
    door_.host().userRecord().Set(UserRecord::kSecurityLevel, 30);
  }
  void ShowConfirmation() override {
    calls.push_back("ShowConfirmation");
    // Copied at the moment of the confirmation, so the tests see the message as it stood then.
    finalMessage = door_.state().finalMessage.str();
  }
  bool WaitForLogFile(std::string_view name) override {
    calls.push_back("WaitForLogFile " + std::string(name));
    return true;
  }
  void AppendWorkLog() override { calls.push_back("AppendWorkLog"); }
  void DeleteWorkLog() override { calls.push_back("DeleteWorkLog"); }
  int WriteUsersSys(std::string_view name) override {
    calls.push_back("WriteUsersSys " + std::string(name));
    return 0;
  }

  std::vector<std::string> calls;
  std::string finalMessage;

 private:
  Door& door_;
};

// The sample configuration: no title, the intro question, the first set FIRST.DTA, a maximum
// upgrade level of 20, an upgrade log.
std::vector<std::string> ConfigLines() {
  return {"I",           "Test Board", " ",  "2",      "N", " ", " ",
          "UPGRADE.LOG", "FIRST.DTA",  "20", "Go on?", "Y", "Y", "Registered already.",
          "N",           "Y",          "Y",  "N",      "~", "~", "~",
          "~",           "~",          "~"};
}

// Holds the board, clock, line and questions of one call. A test changes these first and then
// calls Run, which writes them to disk and builds the door.
class DoorFlow : public ::testing::Test {
 protected:
  DoorFlow() {
    // users[1] is the caller's record: level 10, below the maximum of 20, last on the day before
    // the test clock's date, with 30 minutes used.
    board.users[1].securityLevel = 10;
    board.users[1].lastDateOn = "921201";
    board.users[1].minutesUsedToday = 30;
    QuestionSpec q;
    q.question = "YOUR NAME?";
    q.type = "B";
    q.min = "1";
    q.max = "20";
    questions = {q};
  }

  // Runs the call to its end; the exit code.
  int Run(std::vector<std::string> params = {"QUIZ.CFG", "C:\\PCB"}) {
    board.Write();
    board.dir.Write("QUIZ.CFG", controltest::CrLfLines(config));
    // With no questions the file is not written, which is how a test gets a missing question set.
    if (!questions.empty()) WriteQuestionSet(board.dir.File("FIRST.DTA"), questions);
    DoorOptions options;
    options.localTerminal = -1;
    options.installSignals = false;
    options.lineDevice = std::make_unique<inputrig::ScriptedLineDevice>(traffic);
    options.waiter = &waiter;
    // The door owns the recorder; the fixture keeps a plain pointer to it, valid as long as this
    // door lives.
    door = std::make_unique<Door>(std::move(params), clock, std::move(options), [this](Door& d) {
      auto u = std::make_unique<RecordingUpgrade>(d);
      upgrade = u.get();
      return u;
    });
    // RunDoor never returns normally: the call ends by throwing Halt, whose exit code is the
    // result that the tests check.
    try {
      door->RunDoor();
    } catch (const Halt& h) {
      return h.exitCode;
    }
    return -1;
  }
  // The caller types each answer in turn, then hangs up an hour later.
  void Answers(const std::vector<std::string>& answers) {
    // Each answer ends in a carriage return, so an empty string is a bare Enter. The whole text is
    // queued at time 0, and the later hang-up, at 3,600,000 ms, ends a call that would otherwise
    // wait for more input.
    std::string all;
    for (const std::string& a : answers) all += a + "\r";
    waiter.CallerTypesAt(0, all);
    waiter.HangUpAt(3'600'000);
  }
  std::string Caller() const { return traffic->sent; }
  // Records in USERS are 400 bytes long, so offset 400 is the second one, that of users[1].
  std::string UserBytes() const { return board.dir.Read("PCB/MAIN/USERS").substr(400, 400); }
  bool Called(std::string_view name) const {
    // Names must match in full, so a step recorded with a file name is asked for as
    // "WaitForLogFile UPGRADE.LOG".
    for (const std::string& c : upgrade->calls)
      if (c == name) return true;
    return false;
  }

  test::DoorBoard board;
  ManualClock clock{{1992, 12, 2, 10, 5, 0, 0}};
  std::shared_ptr<inputrig::LineTraffic> traffic = std::make_shared<inputrig::LineTraffic>();
  // Declared after the clock and traffic it is built from and before the door that holds its
  // address, so the door is destroyed first.
  inputrig::ScriptedWaiter waiter{clock, traffic};
  std::vector<std::string> config = ConfigLines();
  std::vector<QuestionSpec> questions;
  std::unique_ptr<Door> door;
  RecordingUpgrade* upgrade = nullptr;
};

// Dates are YYMMDD with two-digit years, so comparing them as text is not enough: "991231" is
// greater than "000101" as text, yet 1999 lies before 2000 and the date has expired.
TEST(ExpiredBy, TodayCountsAsExpiredAndZerosNever) {
  struct Case {
    std::string expiry, today;
    bool expired;
  };
  // Years 80 to 99 are the 1900s, 00 to 79 the 2000s.
  const std::vector<Case> cases{{"921202", "921202", true},  {"921201", "921202", true},
                                {"921203", "921202", false}, {"000000", "921202", false},
                                {"000000", "000000", false}, {"010101", "991231", false},
                                {"991231", "000101", true},  {"000119", "991220", false},
                                {"950601", "260115", true},  {"260116", "260115", false}};
  for (const Case& c : cases) EXPECT_EQ(ExpiredBy(c.expiry, c.today), c.expired) << c.expiry;
}

TEST_F(DoorFlow, AnsweredQuestionnaireUpgradesAndLogsInItsOrder) {
  board.env.Set("LINEMODE", "EXACT");  // the parting screen's bytes are pinned
  // The bare Enter accepts the intro question and JOHN answers the only question of the set.
  Answers({"", "JOHN"});
  EXPECT_EQ(Run(), 30);
  const std::vector<std::string> expected{
      "LocateUserFile",       "StampComment", "OpenWorkLog",      "ComputeExpiry",
      "ApplyTimeAndDownload", "ApplyUpgrade", "ShowConfirmation", "WaitForLogFile UPGRADE.LOG",
      "AppendWorkLog",        "DeleteWorkLog"};
  // The whole list is compared, so an extra, missing or reordered step fails: the confirmation
  // comes before the wait for the upgrade log, and the work log is appended before it is deleted.
  EXPECT_EQ(upgrade->calls, expected);
  EXPECT_EQ(upgrade->finalMessage, "That's it.  All done!");
  // The work log's last line holds one blank.
  const std::string log = board.dir.Read("LOG.TMP");
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.substr(log.size() - 3), " \r\n");
  EXPECT_NE(log.find("A: JOHN"), std::string::npos);
  // A call that ends normally leaves the last-on figures to PCBoard.
  EXPECT_EQ(UserBytes().substr(87, 6), "921201");
  EXPECT_EQ(board.CallerLog().find("Off Thru"), std::string::npos);
  const std::string sys = board.dir.Read("PCB/PCBOARD.SYS");
  ASSERT_EQ(sys.size(), 144u);
  EXPECT_EQ(sys[12], 'A') << "the node chat status is given back";
  EXPECT_NE(Caller().find("Returning to\x1b[0;1;36m  Test Board"), std::string::npos);
}

TEST_F(DoorFlow, CallerAboveTheMaximumIsToldAndLeaves) {
  // Level 50 is above the configured maximum of 20.
  board.users[1].securityLevel = 50;
  config[12] = "N";
  Answers({});
  EXPECT_EQ(Run(), 50);
  EXPECT_NE(Caller().find("\x1b[11;31f\x1b[0;1;35mRegistered already."), std::string::npos);
  EXPECT_FALSE(Called("OpenWorkLog"));
  EXPECT_FALSE(Called("ShowConfirmation"));
  EXPECT_FALSE(Called("WaitForLogFile UPGRADE.LOG"));
  EXPECT_NE(Caller().find("Returning to"), std::string::npos);
}

TEST_F(DoorFlow, CallerAboveTheMaximumAdmittedIsNotUpgraded) {
  board.users[1].securityLevel = 50;
  Answers({"", "JOHN"});
  // The level stays 50: the questionnaire is answered, but the upgrade steps are left out.
  EXPECT_EQ(Run(), 50);
  EXPECT_FALSE(Called("ComputeExpiry"));
  EXPECT_FALSE(Called("ApplyUpgrade"));
  EXPECT_EQ(upgrade->finalMessage,
            "Your security level is above the maximum upgrade level - Unchanged.");
}

TEST_F(DoorFlow, ExpiredCallerFallsToTheExpiredLevel) {
  // The expiry date equals the clock's date, the boundary case that already counts as expired.
  board.users[1].expirationDate = "921202";
  board.users[1].expiredSecurityLevel = 5;
  Answers({"N"});
  EXPECT_EQ(Run(), 5);
  EXPECT_TRUE(door->state().subscriptionExpired);
  // The level on entry keeps the 10 from before the fall to 5, while the exit code gives the new
  // level.
  EXPECT_EQ(door->state().securityOnEntry, 10);
  EXPECT_EQ(door->config().Line(19), "~");
}

TEST_F(DoorFlow, DecliningAtTheIntroSkipsQuestionnaireConfirmationAndLog) {
  // Declining leaves the level at 10, and the question text is never sent to the caller.
  Answers({"N"});
  EXPECT_EQ(Run(), 10);
  EXPECT_FALSE(Called("OpenWorkLog"));
  EXPECT_FALSE(Called("ShowConfirmation"));
  EXPECT_FALSE(Called("WaitForLogFile UPGRADE.LOG"));
  EXPECT_EQ(Caller().find("YOUR NAME?"), std::string::npos);
}

// The failed set is reported for the sysop; the caller sees neither the confirmation nor the
// error notice, only the parting screen.
TEST_F(DoorFlow, MissingQuestionSetIsReportedAndEndsTheDialog) {
  questions.clear();
  Answers({""});
  EXPECT_EQ(Run(), 10);
  EXPECT_EQ(Caller().find("Errors encounter!! "), std::string::npos);
  EXPECT_NE(Caller().find("Returning to"), std::string::npos);
  EXPECT_FALSE(Called("ShowConfirmation"));
  EXPECT_FALSE(Called("ApplyUpgrade"));
  const std::string err = board.dir.Read("QUIZGATE.ERR");
  EXPECT_NE(err.find("Unable to read FIRST.DTA"), std::string::npos) << err;
}

TEST_F(DoorFlow, GoodbyeAtTheIntroLogsOffAcrossMidnight) {
  // Logged on at 23:50 on December 2, with the clock at 00:10 on the 3rd: 20 minutes apart,
  // counted as 21 because both the first and the last minute count.
  board.caller.logonMinute = 23 * 60 + 50;
  board.caller.logonTime = "23:50";
  clock.Set({1992, 12, 3, 0, 10, 0, 0});
  Answers({"G"});
  EXPECT_EQ(Run(), 10);
  const std::string user = UserBytes();
  EXPECT_EQ(user.substr(87, 6), "921203");
  EXPECT_EQ(user.substr(93, 5), "23:50");
  // A 16-bit count, low byte first. Only the minutes since midnight belong to the new day, 00:00
  // to 00:10 counted inclusively as 11, and the 30 from the earlier date are dropped.
  EXPECT_EQ(static_cast<unsigned char>(user[183]) | (static_cast<unsigned char>(user[184]) << 8),
            11);
  const std::string log = board.CallerLog();
  EXPECT_NE(log.find(test::DoorBoard::LogLine("      Minutes Used: 21")), std::string::npos) << log;
  EXPECT_NE(log.find(test::DoorBoard::LogLine("12-03-92 (00:10)  JOHN DOE Off Thru QuizGate")),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(test::DoorBoard::LogLine(std::string(62, '*'))), std::string::npos);
  // A logoff blanks 119 bytes from offset 9, whereas the normal return in the first test leaves an
  // 'A' at offset 12.
  const std::string sys = board.dir.Read("PCB/PCBOARD.SYS");
  ASSERT_EQ(sys.size(), 144u);
  EXPECT_EQ(sys.substr(9, 119), std::string(119, ' '));
}

TEST_F(DoorFlow, LogoffSubtractsCreditMinutesAndKeepsTodaysCount) {
  // The last date on is now the clock's own date, so the 30 minutes already used are kept and
  // added to, unlike in the midnight test.
  board.users[1].lastDateOn = "921202";
  board.caller.creditMinutes = 2;
  Answers({"G"});
  Run();
  // 10:00 to 10:05 is 6 minutes today, less 2 of credit, on top of 30.
  const std::string user = UserBytes();
  EXPECT_EQ(static_cast<unsigned char>(user[183]), 34);
}

TEST_F(DoorFlow, LocalCallNeverWritesPcboardSysNorTheLogoffLines) {
  // Written here to have bytes to compare with; Run writes the same board again before the door
  // starts.
  board.Write();
  const std::string sysBefore = board.dir.Read("PCB/PCBOARD.SYS");
  waiter.LocalKeysAt(0, "G\r");
  waiter.HangUpAt(3'600'000);
  // The level is not at issue here, so any exit code from a Halt passes; only the -1 fails.
  EXPECT_GE(Run({"QUIZ.CFG", "C:\\PCB", "LOCAL"}), 0);
  EXPECT_EQ(board.dir.Read("PCB/PCBOARD.SYS"), sysBefore);
  EXPECT_EQ(board.CallerLog().find("Off Thru"), std::string::npos);
  // Shows that the goodbye was taken as a logoff, so the missing log lines come from the call
  // being local and not from a normal return.
  EXPECT_TRUE(door->host().flags().logoffRequested);
}

TEST_F(DoorFlow, HangUpInTheMiddleLogsOffWithoutUpgrade) {
  QuestionSpec second = questions[0];
  second.question = "YOUR CITY?";
  questions.push_back(second);
  // Enter passes the intro and JOHN answers the first question; the second is still open when the
  // line drops after one minute.
  waiter.CallerTypesAt(0, "\rJOHN\r");
  waiter.HangUpAt(60'000);
  EXPECT_EQ(Run(), 10);
  EXPECT_FALSE(Called("ApplyUpgrade"));
  EXPECT_FALSE(Called("ShowConfirmation"));
  EXPECT_NE(board.CallerLog().find("JOHN DOE Off Thru QuizGate"), std::string::npos);
  EXPECT_EQ(board.dir.Read("PCB/PCBOARD.SYS").substr(9, 119), std::string(119, ' '));
}

TEST_F(DoorFlow, ScheduledEventDueAtLogoffMovesEventSys) {
  board.datLines[111] = "-1";
  // One minute before the test clock's 10:05, so the event is already due when the caller logs
  // off.
  board.datLines[112] = "10:04";
  board.dir.Write("PCB/EVENT.SYS", "@ECHO event\r\n");
  Answers({"G"});
  Run();
  // The file is moved, not copied: the .SYS name is gone and the .BAT holds the same bytes.
  EXPECT_FALSE(board.dir.Exists("PCB/EVENT.SYS"));
  EXPECT_EQ(board.dir.Read("PCB/EVENT.BAT"), "@ECHO event\r\n");
  EXPECT_NE(board.CallerLog().find("Scheduled Event ran at"), std::string::npos);
  EXPECT_TRUE(door->state().eventRan);
}

TEST_F(DoorFlow, UnsetNodeNameInTheUpgradeLogShowsTheErrorNotice) {
  // The test sets no PCBNODE, so the name cannot be resolved. Although every question is answered,
  // the failure keeps the upgrade from being applied and the level stays 10.
  config[7] = "UP%PCBNODE%.LOG";
  Answers({"", "JOHN"});
  EXPECT_EQ(Run(), 10);
  EXPECT_NE(Caller().find("Errors encounter!! "), std::string::npos);
  EXPECT_FALSE(Called("ShowConfirmation"));
  EXPECT_FALSE(Called("ApplyUpgrade"));
  const std::string err = board.dir.Read("QUIZGATE.ERR");
  EXPECT_NE(err.find("Unable to write UP%PCBNODE%.LOG"), std::string::npos) << err;
  // This is the text DescribeError builds for code 105: class "I/O", then the message.
  EXPECT_NE(err.find("Error : I/O: File not open for output"), std::string::npos) << err;
}

}  // namespace
}  // namespace qg
