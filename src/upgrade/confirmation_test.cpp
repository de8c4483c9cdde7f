// The confirmation at the end of a call: the caller-log lines, the screen of new values, the
// closing display file, the credit line, and the user-record section of the caller's block,
// which reaches the upgrade log without the password.

#include "upgrade/confirmation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/board_settings.h"
#include "host/caller_log.h"
#include "host/door_info.h"
#include "host/door_state.h"
#include "host/start_fields.h"
#include "host/user_record.h"
#include "questionnaire/questionnaire_state.h"
#include "support/door_board.h"
#include "support/input_rig.h"
#include "terminal/display_files.h"
#include "upgrade/upgrade_fixtures_test.h"
#include "upgrade/upgrade_log.h"

namespace qg {
namespace {

using upgradetest::ReadFile;
using upgradetest::WriteFile;

// A text put into a record at its documented offset, blank-padded to its width.
void Put(std::uint8_t* record, std::size_t at, std::size_t width, std::string_view text) {
  // A text longer than the width is cut, so it cannot run into the next field.
  for (std::size_t i = 0; i < width; ++i)
    record[at + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
}

// What the caller's terminal was told to write where: each cursor position (ESC [ row ; col f)
// with the text that follows it up to the next escape or line end, colour escapes left out.
struct Placed {
  int row, col;
  std::string text;
  // Comparing whole vectors of Placed with EXPECT_EQ needs this equality.
  friend bool operator==(const Placed&, const Placed&) = default;
};
// GoogleTest finds this operator through the namespace of Placed and prints readable positions
// when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Placed& p) {
  return os << "(" << p.row << "," << p.col << ") \"" << p.text << "\"";
}

// The screens the caller saw, split where the screen was cleared (ESC [ 2 J).
std::vector<std::vector<Placed>> Screens(const std::string& stream) {
  std::vector<std::vector<Placed>> screens;
  std::size_t at = 0;
  // Points into the newest screen's vector. A push_back may move the elements, so the pointer is
  // taken anew after each one, and it is dropped at each clear.
  Placed* current = nullptr;
  while (at < stream.size()) {
    // The clear is tested before the general escape branch, which would otherwise swallow it
    // without starting a new screen.
    if (stream.compare(at, 4, "\x1b[2J") == 0) {
      screens.emplace_back();
      current = nullptr;
      at += 4;
    } else if (stream[at] == '\x1b') {
      // The search starts past ESC and the bracket and stops at the letter that ends the sequence.
      // For ESC [ 13;6f the body is "13;6", giving row 13 and column 6.
      const std::size_t end = stream.find_first_of("fmHJK", at + 2);
      const std::string body = stream.substr(at + 2, end - at - 2);
      // Positions sent before the first clear belong to no screen and are left out. A colour
      // escape passes through here without touching current, so the text after it still joins the
      // same entry.
      if (stream[end] == 'f' && !screens.empty()) {
        const std::size_t semi = body.find(';');
        screens.back().push_back(
            {std::stoi(body.substr(0, semi)), std::stoi(body.substr(semi + 1)), ""});
        current = &screens.back().back();
      }
      at = end + 1;
    } else {
      // A line end closes the entry; text after it is ignored until the next cursor position.
      if (stream[at] == '\r' || stream[at] == '\n') {
        current = nullptr;
      } else if (current != nullptr) {
        current->text += stream[at];
      }
      ++at;
    }
  }
  return screens;
}

// A caller who came at level 10 with a registration to 12-15-92.
DoorState CallerOnEntry() {
  // Only the two values on entry are set; the other members keep the defaults of DoorState.
  DoorState s;
  s.securityOnEntry = 10;
  s.expiryOnEntry = "921215";
  return s;
}

// Sets up a remote caller in classic mode whose record already holds the upgraded values: level 20
// and expiry 930114, against level 10 and 921215 on entry. Old and new differ, so a test can tell
// which source a line came from. Tests change single members before calling Confirm.
struct ConfirmationTest : ::testing::Test {
  ConfirmationTest() {
    std::uint8_t* u = user.data();
    Put(u, 0, 25, "JOHN DOE");
    Put(u, 25, 24, "SPRINGFIELD, IL");
    // The password lies between the city and the phone numbers, all of which are logged, so the
    // tests can show that it is passed over.
    Put(u, 49, 12, "SECRET");
    Put(u, 61, 13, "217-555-0100");
    Put(u, 74, 13, "217-555-0199");
    u[107] = 20;
    Put(u, 123, 30, "Via QuizGate 3.12 on  12-31-92");
    Put(u, 153, 30, "PAID BY CHECK");
    Put(u, 185, 6, "930114");
    // The limits are 16-bit numbers with the low byte first: 90 and 0 give 90, and 0x00 then 0x08
    // give 0x0800, which is 2048.
    info.head()[61] = 90;  // timeLimit
    info.head()[62] = 0;
    info.head()[63] = 0x00;  // downloadLimitK 2048
    info.head()[64] = 0x08;
    board.callerLogPath = r.dir.path() + "/CALLER";
    // In this mode the new expiry comes from the record at offset 185, not from
    // state.newExpiryText.
    r.flags.classicUserMode = true;
    workLog.Open("LOG.TMP");
  }

  void Confirm() {
    // Enter is typed ahead because ShowConfirmation does not return until the prompt on the values
    // screen is answered.
    r.Type("\r");
    confirmation.ShowConfirmation(closingFile);
  }
  std::string WorkLog() { return ReadFile("LOG.TMP"); }
  static std::string LogLine(std::string_view text) { return test::DoorBoard::LogLine(text); }

  // Members are built in the order of declaration, and those below take references to the ones
  // above. Confirmation therefore comes last, and the rig first.
  inputrig::InputRig r;
  DisplayFiles displayFiles{r.display, r.input, r.files, r.flags, r.settings};
  DoorInfo info;
  UserRecord user;
  BoardSettings board;
  CallerLog callerLog{r.files, r.display, info, board, ""};
  QuestionnaireState quiz;
  qg::WorkLog workLog{r.files};
  upgradetest::RecordingReporter reporter{r.flags};
  StartFields start;  // a remote call
  DoorState state = CallerOnEntry();
  // A blank name has no percent sign and goes to ShowFile as it stands; no text of a closing file
  // is expected on the second screen.
  std::string closingFile = " ";
  Confirmation confirmation{ConfirmationLinks{r.flags, quiz, user, info, r.display, r.input,
                                              displayFiles, callerLog, workLog, reporter, r.clock,
                                              start, state}};
};

TEST_F(ConfirmationTest, TheNewValuesOnTheirRowsThenTheCreditLine) {
  const std::int64_t start = r.clock.MonotonicMs();
  Confirm();
  const std::string seen = r.Caller();
  const auto screens = Screens(seen);
  // ShowConfirmation clears the screen twice, so the values and the credit line fall on separate
  // screens.
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0], (std::vector<Placed>{
                            {8, 2, "That's it.  All done!"},
                            {10, 6, "Your security level is           :  20"},
                            {11, 6, "Today your time limit is         :  90"},
                            {12, 6, "Today you may download           :  2048 K bytes"},
                            {13, 6, "Your registration will expire on :  01-14-93"},
                            {15, 6, ""},
                        }));
  EXPECT_NE(seen.find("Press (Enter) to continue:"), std::string::npos);
  // The prompt must come before the last clear, or the values would be gone before the caller
  // could read them.
  EXPECT_LT(seen.find("Press (Enter) to continue:"), seen.rfind("\x1b[2J"));
  EXPECT_EQ(screens[1],
            (std::vector<Placed>{{18, 2, "QuizGate 3.12 - questionnaire and registration door"}}));
  EXPECT_EQ(seen.substr(seen.size() - 2), "\r\n");  // the credit line ends the line
  // The two pauses, 2000 ms after the closing file and 150 ms after the credit line, pass on the
  // rig's clock.
  EXPECT_GE(r.clock.MonotonicMs() - start, 2000 + 150);
}

TEST_F(ConfirmationTest, TheCreditLineIsMagentaForAColourCaller) {
  // The colour switch belongs to the rig's own state, which is a different object from the state
  // member handed to Confirmation.
  r.state.ansiColor = true;
  Confirm();
  const std::string seen = r.Caller();
  EXPECT_NE(seen.find("\x1b[18;2f\x1b[0;1;35mQuizGate 3.12 - questionnaire and registration door"),
            std::string::npos);
  // The colour goes out before the cursor move: bright white for the final message, then bright
  // cyan for the rows below it.
  EXPECT_NE(seen.find("\x1b[0;1;37m\x1b[8;2fThat's it.  All done!\x1b[0;1;36m"), std::string::npos);
}

TEST_F(ConfirmationTest, TwoCallerLogLinesExceptInALocalCall) {
  r.clock.Set({1992, 12, 31, 14, 7, 0, 0});
  Confirm();
  EXPECT_EQ(ReadFile(board.callerLogPath->c_str()),
            LogLine("      Registered by QuizGate 3.12 at 14:07") +
                LogLine("      Old Security    = 10       New Security    = 20"));
  const std::string seen = r.Caller();
  EXPECT_EQ(seen.find("Registered"), std::string::npos);  // not shown to the caller

  // The first call's log is removed, so a file found afterwards could only come from the local
  // call.
  std::filesystem::remove(*board.callerLogPath);
  start.localCall = true;
  Confirm();
  EXPECT_FALSE(upgradetest::Exists(*board.callerLogPath));
}

TEST_F(ConfirmationTest, WithoutTheConfirmationScreenOnlyTheCreditLineIsShown) {
  state.showConfirmation = false;
  // Called directly instead of through Confirm, so no Enter is waiting that could hide an unwanted
  // prompt.
  confirmation.ShowConfirmation(closingFile);  // no Enter is asked for
  const std::string seen = r.Caller();
  const auto screens = Screens(seen);
  ASSERT_EQ(screens.size(), 2u);
  // The first clear still happens, which leaves an empty screen ahead of the one with the credit
  // line.
  EXPECT_TRUE(screens[0].empty());
  EXPECT_EQ(screens[1],
            (std::vector<Placed>{{18, 2, "QuizGate 3.12 - questionnaire and registration door"}}));
  EXPECT_EQ(seen.find("Press (Enter)"), std::string::npos);
  EXPECT_FALSE(WorkLog().empty());  // the section of the log does not depend on the screen
}

struct ExpiryRow {
  bool usersSys, classic;
  std::string expirationDate, newExpiry;
  std::string shown;  // MM-DD-YY on row 13 and in the log; empty for none
  const char* what;
};

TEST_F(ConfirmationTest, TheNewExpiryDateOfTheModeOnRow13AndInTheLog) {
  // The record and the state hold different dates in most rows, so the date shown tells which of
  // the two was read. The last row has both dates but neither mode, and must show nothing.
  const std::vector<ExpiryRow> cases{
      {true, false, "930114", "940301", "03-01-94", "USERS.SYS: its day number's date"},
      {true, false, "930114", "000000", "", "USERS.SYS without an expiry"},
      {false, true, "930114", "940301", "01-14-93", "older form: the caller's record"},
      {false, true, "000000", "940301", "", "older form without an expiry"},
      {false, false, "930114", "940301", "", "an unknown version shows none"},
  };
  for (const ExpiryRow& c : cases) {
    r.flags.usersSysMode = c.usersSys;
    r.flags.classicUserMode = c.classic;
    Put(user.data(), 185, 6, c.expirationDate);
    state.newExpiryText = c.newExpiry;
    // The work log is closed, deleted and opened again for each case; otherwise a date line from
    // an earlier case would still be found.
    workLog.Close();
    std::filesystem::remove("LOG.TMP");
    workLog.Open("LOG.TMP");
    Confirm();
    const auto screens = Screens(r.Caller());
    ASSERT_FALSE(screens.empty()) << c.what;
    // Stays empty when no entry was placed on row 13, which is the expected result for the cases
    // without a date.
    std::string row13;
    for (const Placed& p : screens[0])
      if (p.row == 13) row13 = p.text;
    EXPECT_EQ(row13, c.shown.empty() ? "" : "Your registration will expire on :  " + c.shown)
        << c.what;
    const bool logged =
        WorkLog().find("C: New expire date = " + c.shown + "\r\n") != std::string::npos;
    EXPECT_EQ(logged, !c.shown.empty()) << c.what;
    // The check above looks for one exact line; this one also catches a line with a wrong date
    // where none belongs.
    EXPECT_EQ(WorkLog().find("New expire date") != std::string::npos, !c.shown.empty()) << c.what;
  }
}

TEST_F(ConfirmationTest, TheClosingFileNamedByNodeIsExpandedStoredBackAndShown) {
  test::ScopedEnv env;
  env.Set("PCBNODE", "3");
  WriteFile("CLOSE3.TXT", "Thank you for registering!\r\n");
  // With the node set to 3 the name becomes CLOSE3.TXT, the only closing file that this test
  // creates.
  closingFile = "CLOSE%PCBNODE%.TXT";
  Confirm();
  EXPECT_EQ(closingFile, "CLOSE3.TXT");
  EXPECT_NE(r.Caller().find("Thank you for registering!"), std::string::npos);
}

TEST_F(ConfirmationTest, AnUnsetNodeNameIsReportedAndTheFileNotShown) {
  test::ScopedEnv env;
  env.Unset("PCBNODE");
  // A file with the unexpanded name does exist, so its missing text proves that ShowFile was
  // skipped, not that the file could not be found.
  WriteFile("CLOSE%PCBNODE%.TXT", "Thank you for registering!\r\n");
  closingFile = "CLOSE%PCBNODE%.TXT";
  Confirm();
  EXPECT_EQ(closingFile, "CLOSE%PCBNODE%.TXT");
  EXPECT_FALSE(r.flags.noFailure);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].file, "CLOSE%PCBNODE%.TXT");
  const std::string seen = r.Caller();
  EXPECT_EQ(seen.find("Thank you"), std::string::npos);
  // The failed name stops only the closing file; the credit line still appears.
  EXPECT_NE(seen.find("QuizGate 3.12 - questionnaire and registration door"), std::string::npos);
}

// The user-record section, each fixed-width field as stored, trailing blanks included.
TEST_F(ConfirmationTest, TheUserRecordSectionOfTheWorkLogWithoutThePassword) {
  Confirm();
  EXPECT_EQ(WorkLog(),
            "===  Information contained in the User record  ===\r\n"
            "C: Old expire date = 12-15-92\r\n"
            "C: New expire date = 01-14-93\r\n"
            "C: Old Security = 10\r\n"
            "C: New Security = 20\r\n"
            "C: City, State = SPRINGFIELD, IL         \r\n"
            "C: Business Phone = 217-555-0100 \r\n"
            "C: Home Phone = 217-555-0199 \r\n"
            "C: SysOp defined comment 1 = Via QuizGate 3.12 on  12-31-92\r\n"
            "C: SysOp defined comment 2 = PAID BY CHECK                 \r\n");
  // States the password rule on its own, so it still holds if the expected section above is ever
  // changed.
  EXPECT_EQ(WorkLog().find("SECRET"), std::string::npos);
}

TEST_F(ConfirmationTest, NoOldExpiryLineForACallerWhoHadNone) {
  // Both sources must be emptied: the old date is read from the state, the new one from the record
  // in this mode.
  state.expiryOnEntry = "000000";
  Put(user.data(), 185, 6, "000000");
  Confirm();
  EXPECT_EQ(WorkLog().find("expire date"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this tests that the log
  // begins with the title and goes straight on to the security line.
  EXPECT_EQ(WorkLog().rfind("===  Information contained in the User record  ===\r\n"
                            "C: Old Security = 10\r\n",
                            0),
            0u);
}

TEST_F(ConfirmationTest, TheSectionNeedsEveryLogSwitchAndAnOpenDialog) {
  struct Case {
    bool userInfo, enabled, answers, finished;
  };
  // Each case breaks one of the four conditions and keeps the other three, so none of them can be
  // dropped unnoticed.
  for (const Case& c : std::vector<Case>{{false, true, true, false},
                                         {true, false, true, false},
                                         {true, true, false, false},
                                         {true, true, true, true}}) {
    state.logUserInfo = c.userInfo;
    quiz.logEnabled = c.enabled;
    quiz.logAnswers = c.answers;
    r.flags.dialogFinished = c.finished;
    Confirm();
    // Nothing may be written in any case, so one open log serves them all without a reset.
    EXPECT_EQ(WorkLog(), "");
  }
}

TEST_F(ConfirmationTest, NothingOnceLogoffIsRequested) {
  r.flags.logoffRequested = true;
  // No Enter is typed: the flag must end the call before the prompt is reached.
  confirmation.ShowConfirmation(closingFile);
  EXPECT_EQ(r.Caller(), "");
  EXPECT_EQ(WorkLog(), "");
  EXPECT_FALSE(upgradetest::Exists(*board.callerLogPath));
}

// The caller's whole block as the upgrade log receives it: the questionnaire's header and
// lines, then the confirmation's section; the work log's closing line stays out.
TEST_F(ConfirmationTest, TheCallersBlockInTheUpgradeLog) {
  // The upgrade log shares the fixture's flags, switches and work log, so it copies the very file
  // that Confirm writes to.
  UpgradeLog log{UpgradeLogLinks{r.flags, quiz, workLog, r.files, reporter, board, state}};
  workLog.WriteLine("");
  workLog.WriteLine(std::string(62, '*'));
  workLog.WriteLine("From: JOHN DOE, 12-31-92 (12:00)");
  workLog.WriteLine("Q: What is your age?");
  workLog.WriteLine("A: 42");
  Confirm();
  // This stands for the closing line of the work log, which the expected text below does not
  // contain.
  workLog.WriteLine(" ");
  // The work log is closed before it is appended, so its lines are complete in the file.
  workLog.Close();
  ASSERT_TRUE(log.WaitForLogFile("UPGRADE.LOG"));
  log.AppendWorkLog("UPGRADE.LOG");
  const std::string stars(62, '*');
  EXPECT_EQ(ReadFile("UPGRADE.LOG"),
            "\r\n" + stars +
                "\r\n"
                "From: JOHN DOE, 12-31-92 (12:00)\r\n"
                "Q: What is your age?\r\n"
                "A: 42\r\n"
                "===  Information contained in the User record  ===\r\n"
                "C: Old expire date = 12-15-92\r\n"
                "C: New expire date = 01-14-93\r\n"
                "C: Old Security = 10\r\n"
                "C: New Security = 20\r\n"
                "C: City, State = SPRINGFIELD, IL         \r\n"
                "C: Business Phone = 217-555-0100 \r\n"
                "C: Home Phone = 217-555-0199 \r\n"
                "C: SysOp defined comment 1 = Via QuizGate 3.12 on  12-31-92\r\n"
                "C: SysOp defined comment 2 = PAID BY CHECK                 \r\n");
  EXPECT_EQ(ReadFile("UPGRADE.LOG").find("SECRET"), std::string::npos);
  EXPECT_TRUE(reporter.reports.empty());
}

}  // namespace
}  // namespace qg
