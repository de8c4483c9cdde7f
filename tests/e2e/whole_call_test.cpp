// Whole calls of the quizgate program on a board on disk: the caller on a pseudo-terminal
// answers the title, the intro and the question sets, and the files the door leaves behind
// (the caller's USERS record, PCBOARD.SYS, USERS.SYS, the answer files, the upgrade log, the
// caller log) are compared with what the upgrade and the logoff must make of them. Expected
// bytes are built from the documented offsets, never from the door's own records.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/file_layer.h"
#include "e2e/call_rig.h"
#include "host/board_settings.h"
#include "host/door_state.h"
#include "questionnaire/append_file.h"
#include "questionnaire/questionnaire_state.h"
#include "support/board_fixtures.h"
#include "support/case_name.h"
#include "support/door_board.h"
#include "support/recording_reporter.h"
#include "upgrade/upgrade_fixtures_test.h"
#include "upgrade/upgrade_log.h"
#include "util/clock.h"

namespace qg {
namespace {

using e2e::CrLf;
using e2e::kStars;
using e2e::Outcome;
using e2e::Process;
using e2e::Terminal;

constexpr std::size_t npos = std::string::npos;
const std::string kToday = "@1992-12-02 10:00:00";
const std::string kStamp = "Via QuizGate 3.12 on  12-02-92";

// The board's sample configuration: title and intro, the first set FIRST.DTA, an upgrade log,
// a maximum upgrade level of 20, and the six upgrade settings.
std::vector<std::string> SampleConfig() {
  return {"I",           "Test Board", " ",  "2",         " ",   "INTRO", " ",
          "UPGRADE.LOG", "FIRST.DTA",  "20", "Continue?", " ",   "Y",     "Registered already.",
          "Y",           "Y",          "Y",  "N",         "+10", "90",    "2048",
          "+100",        "+30",        "3"};
}

const char* const kFirstSet = R"(conferences = 9
[[question]]
comment = "About you"
text = "YOUR NAME?"
min = 1
max = 20
type = "B"
record_question = true
record_answer = true
answer_file = 'FIRST.ANS'
answer_kind = "ANS"

[[question]]
text = "FAVOURITE COLOUR?"
min = 1
max = 10
type = "W"
parameter = "BLUE"
branch = "SECOND.DTA"
return = true
record_question = true
record_answer = true

[[question]]
text = "YOUR CITY?"
min = 1
max = 24
type = "B"
record_question = true
record_answer = true
)";

const char* const kCardSet = R"(conferences = 9
[[question]]
text = "CARD NUMBER?"
min = 13
max = 20
type = "V"
parameter = "VM"
upgrade = true
values = ["+20", "~", "~", "~", "~", "~"]
record_question = true
record_answer = true
answer_file = 'SECOND.ANS'
answer_kind = "ANS"
conference_flags = [3]
)";

const char* const kNameSet = R"(conferences = 9
[[question]]
text = "YOUR NAME?"
min = 1
max = 20
type = "B"
)";

class WholeCall : public ::testing::Test {
 protected:
  WholeCall() {
    board.users[1].securityLevel = 10;
    board.users[1].expirationDate = "921215";
    board.datLines[0] = "PCBoard version 14.1";
  }

  // Writes the board, the configuration, the intro file and the question sets.
  void WriteBoard() {
    board.Write();
    board.dir.Write("QUIZ.CFG", CrLf(config));
    board.dir.Write("INTRO", "Welcome to the questionnaire.\r\n");
    board.dir.Write("CARD.CAN", "4000-0000-0000-0002\r\n");
    for (const auto& [name, source] : sets) {
      board.dir.Write(name + ".toml", source);
      ASSERT_EQ(e2e::BuildQuestionFile(board.dir.File(name + ".toml"), board.dir.File(name)), 0)
          << name;
    }
  }

  // The name question alone: no title, no intro file or question, no confirmation screen.
  void StraightToTheQuestion() {
    sets = {{"FIRST.DTA", kNameSet}};
    config[4] = "N";
    config[5] = " ";
    config[10] = "";
    config[11] = "N";
  }

  // The door for a remote caller on the terminal's line.
  std::unique_ptr<Process> StartRemote(const std::string& fakeTime = kToday) {
    return std::make_unique<Process>(e2e::DoorCommand({"QUIZ.CFG", "C:\\PCB"}, fakeTime), -1,
                                     std::vector<std::string>{"COMDEV=" + caller.SlaveName()});
  }

  // Title and intro answered: the position after the intro's question.
  std::size_t PassTitleAndIntro() {
    std::size_t at = caller.Answer("] to continue...", "\r");
    EXPECT_NE(at, npos) << caller.Received();
    at = caller.WaitPast("Welcome to the questionnaire.", at);
    EXPECT_NE(at, npos) << caller.Received();
    at = caller.Answer("Continue? ", "Y\r", at);
    EXPECT_NE(at, npos) << caller.Received();
    return at;
  }

  std::string UserRecord(int index = 1) const {
    return board.dir.Read("PCB/MAIN/USERS").substr(static_cast<std::size_t>(index) * 400, 400);
  }
  std::string Sys() const { return board.dir.Read("PCB/PCBOARD.SYS"); }

  test::DoorBoard board;
  Terminal caller{Terminal::kCallersLine};
  std::vector<std::string> config = SampleConfig();
  std::vector<std::pair<std::string, std::string>> sets = {{"FIRST.DTA", kFirstSet},
                                                           {"SECOND.DTA", kCardSet}};
};

TEST_F(WholeCall, ARemoteCallThroughBranchReturnAndCardIsUpgradedAndRecorded) {
  WriteBoard();
  const std::string usersBefore = board.dir.Read("PCB/MAIN/USERS");
  const std::string sysBefore = Sys();
  auto door = StartRemote();

  std::size_t at = PassTitleAndIntro();
  at = caller.WaitPast("About you", at);
  ASSERT_NE(at, npos) << caller.Received();
  at = caller.Answer("YOUR NAME?", "John\r", at);
  at = caller.Answer("FAVOURITE COLOUR?", "blue\r", at);
  at = caller.Answer("CARD NUMBER?", "4539 1488 0343 6467\r", at);
  ASSERT_NE(at, npos) << caller.Received();
  at = caller.WaitPast("Please Wait ... Verifying", at);
  at = caller.WaitPast("Card was verified as a valid VISA Card Number.", at);
  ASSERT_NE(at, npos) << caller.Received();
  at = caller.Answer("YOUR CITY?", "Springfield\r", at);
  ASSERT_NE(at, npos) << caller.Received();

  at = caller.WaitPast("Press (Enter) to continue:", at);
  ASSERT_NE(at, npos) << caller.Received();
  EXPECT_EQ(caller.Row(8), " That's it.  All done!");
  EXPECT_EQ(caller.Row(10), "     Your security level is           :  30");
  EXPECT_EQ(caller.Row(11), "     Today your time limit is         :  90");
  EXPECT_EQ(caller.Row(12), "     Today you may download           :  2048 K bytes");
  // +30 days from an expiry date still ahead (12-15-92), over the year's end.
  EXPECT_EQ(caller.Row(13), "     Your registration will expire on :  01-14-93");
  caller.Type("\r");
  ASSERT_NE(caller.WaitPast("Returning to", at), npos) << caller.Received();
  const Outcome end = door->Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 30) << "10, +20 from the verified card's upgrade values";
  EXPECT_EQ(caller.Row(20).find("Returning to  Test Board"), 28u) << caller.Row(20);

  // The caller's record: only the fields of the upgrade and the stamp differ.
  test::UserFields after = board.users[1];
  after.securityLevel = 30;
  after.expiredSecurityLevel = 3;
  after.extraDownloadK = 100;
  after.expirationDate = "930114";
  after.comment2 = kStamp;
  std::string expected = test::UserRecordBytes(after);
  expected[193] = 0x01 | 0x08;  // conference 3 registered by the card question
  expected[203] = 0x01 | 0x08;  // and selected
  EXPECT_EQ(UserRecord(1), expected);
  EXPECT_EQ(board.dir.Read("PCB/MAIN/USERS").substr(0, 400), usersBefore.substr(0, 400));

  // PCBOARD.SYS: the same length, the new time limit and download allowance; the minutes
  // left (109) are the door's last count.
  const std::string sys = Sys();
  ASSERT_EQ(sys.size(), sysBefore.size());
  test::CallerSys newCaller = board.caller;
  newCaller.timeLimit = 90;
  newCaller.downloadLimitK = 2048;
  std::string expectedSys = test::PcboardSys(newCaller);
  expectedSys.replace(109, 2, sys.substr(109, 2));
  EXPECT_EQ(sys, expectedSys);
  const int left = static_cast<unsigned char>(sys[109]) | static_cast<unsigned char>(sys[110]) << 8;
  EXPECT_GE(left, 50);
  EXPECT_LE(left, 90);

  const std::string header = CrLf({"", kStars, "From: JOHN DOE, 12-02-92 (10:00)"});
  const std::string cardAnswer =
      "A: 4539 14** **** 6467 -- Card was verified as a valid VISA Card Number.";
  // The calling set's answer file goes on after the return, without a second header.
  EXPECT_EQ(board.dir.Read("FIRST.ANS"),
            header + CrLf({"C: About you", "Q: YOUR NAME?", "A: John", "Q: FAVOURITE COLOUR?",
                           "A: blue", " ", "Q: YOUR CITY?", "A: Springfield", " "}));
  EXPECT_EQ(board.dir.Read("SECOND.ANS"), header + CrLf({"Q: CARD NUMBER?", cardAnswer, " "}));

  EXPECT_EQ(board.dir.Read("UPGRADE.LOG"),
            header + CrLf({"C: About you", "Q: YOUR NAME?", "A: John", "Q: FAVOURITE COLOUR?",
                           "A: blue", "Q: CARD NUMBER?", cardAnswer, "Q: YOUR CITY?",
                           "A: Springfield", "===  Information contained in the User record  ===",
                           "C: Old expire date = 12-15-92", "C: New expire date = 01-14-93",
                           "C: Old Security = 10", "C: New Security = 30",
                           "C: City, State = SPRINGFIELD, IL         ",
                           "C: Business Phone = 555-123-4567 ", "C: Home Phone = 555-765-4321 ",
                           "C: SysOp defined comment 1 = " + std::string(30, ' '),
                           "C: SysOp defined comment 2 = " + kStamp}));
  EXPECT_FALSE(board.dir.Exists("LOG.TMP")) << "the work log is deleted once appended";
  EXPECT_FALSE(board.dir.Exists("QUIZGATE.ERR")) << board.dir.Read("QUIZGATE.ERR");

  EXPECT_EQ(board.CallerLog(),
            test::DoorBoard::LogLine("      Registered by QuizGate 3.12 at 10:00") +
                test::DoorBoard::LogLine("      Old Security    = 10       New Security    = 30"));
}

// The caller's terminal is a VT100 kind (a telnet or SSH client) whose screen clear leaves the
// cursor where it was: what follows each clear of the door still starts at the top of the
// screen, and the closing display file is not overwritten by the parting screen.
TEST_F(WholeCall, WhatFollowsAClearStartsAtTheTopOfTheCallersScreen) {
  config[6] = "THANKS";
  WriteBoard();
  board.dir.Write("THANKS", "Thank you for registering.\r\n");
  auto door = StartRemote();
  std::size_t at = caller.WaitPast("] to continue...");
  ASSERT_NE(at, npos) << caller.Received();
  ASSERT_EQ(caller.Cursor().row, 21) << "the title screen's prompt, low on the screen";
  caller.Type("\r");
  at = caller.Answer("Continue? ", "Y\r", at);
  ASSERT_NE(at, npos) << caller.Received();
  EXPECT_EQ(caller.Row(1), "Welcome to the questionnaire.") << caller.Text();

  at = caller.Answer("YOUR NAME?", "John\r", at);
  at = caller.Answer("FAVOURITE COLOUR?", "red\r", at);
  at = caller.Answer("YOUR CITY?", "Springfield\r", at);
  at = caller.Answer("Press (Enter) to continue:", "\r", at);
  ASSERT_NE(at, npos) << caller.Received();
  ASSERT_TRUE(door->Wait().exited);
  EXPECT_EQ(caller.Row(1), "Thank you for registering.") << caller.Text();
  EXPECT_EQ(caller.Row(20).find("Returning to  Test Board"), 28u) << caller.Text();
}

TEST_F(WholeCall, AMissingPcboardDatEndsWith99AndChangesNoFileOfTheBoard) {
  WriteBoard();
  std::filesystem::remove(board.dir.File("PCB/PCBOARD.DAT"));
  const std::string usersBefore = board.dir.Read("PCB/MAIN/USERS");
  const std::string sysBefore = Sys();
  // Ten times the speed, so the fatal path's fifteen seconds pass quickly.
  auto door = StartRemote("@1992-12-02 10:00:00 x10");
  const Outcome end = door->Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 99);
  const std::string report = board.dir.Read("$door.err");
  EXPECT_NE(report.find("PCBOARD.DAT"), npos) << report;
  EXPECT_NE(report.find(" in QuizGate 3.40 of 04-01-91\r\n"), npos) << report;
  EXPECT_EQ(board.dir.Read("PCB/MAIN/USERS"), usersBefore);
  EXPECT_EQ(Sys(), sysBefore);
  EXPECT_FALSE(board.dir.Exists("PCB/MAIN/CALLER"));
  EXPECT_FALSE(board.dir.Exists("UPGRADE.LOG"));
  EXPECT_FALSE(board.dir.Exists("LOG.TMP"));
  EXPECT_FALSE(board.dir.Exists("FIRST.ANS"));
}

TEST_F(WholeCall, AHangUpInTheMiddleLogsTheCallerOffWithoutUpgrade) {
  board.users[1].lastDateOn = "921201";
  board.users[1].lastTimeOn = "09:30";
  board.users[1].minutesUsedToday = 30;
  WriteBoard();
  const std::string sysBefore = Sys();
  auto door = StartRemote();
  std::size_t at = PassTitleAndIntro();
  at = caller.Answer("YOUR NAME?", "John\r", at);
  ASSERT_NE(caller.WaitPast("FAVOURITE COLOUR?", at), npos) << caller.Received();
  caller.HangUp();
  const Outcome end = door->Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 10) << "the level the caller came with";

  // Logoff accounting: a new day, so today's minutes start again from the one minute used.
  test::UserFields after = board.users[1];
  after.lastDateOn = "921202";
  after.lastTimeOn = "10:00";
  after.minutesUsedToday = 1;
  after.comment2 = kStamp;
  EXPECT_EQ(UserRecord(1), test::UserRecordBytes(after));

  // The logged-off PCBOARD.SYS: bytes 9 to 127 blank, the rest as it was.
  std::string expectedSys = sysBefore;
  expectedSys.replace(9, 119, std::string(119, ' '));
  EXPECT_EQ(Sys(), expectedSys);

  EXPECT_EQ(board.CallerLog(),
            test::DoorBoard::LogLine("      Carrier Lost ...") +
                test::DoorBoard::LogLine("      Minutes Used: 1") +
                test::DoorBoard::LogLine("12-02-92 (10:00)  JOHN DOE Off Thru QuizGate") +
                test::DoorBoard::LogLine(kStars));
  const std::string log = board.dir.Read("UPGRADE.LOG");
  EXPECT_EQ(log.find("==="), npos) << log;
  EXPECT_EQ(log.find("FAVOURITE"), npos) << log;
}

// The caller's Ctrl-K while typing an answer: the line "^K" once, then the answer's line again
// with what was typed so far, which the caller finishes.
TEST_F(WholeCall, ACtrlKAtAPromptIsMarkedOnceAndThePromptComesBack) {
  WriteBoard();
  auto door = StartRemote();
  std::size_t at = PassTitleAndIntro();
  at = caller.Answer("YOUR NAME?", "Jo", at);
  ASSERT_TRUE(caller.Shows("\n  Jo\n")) << caller.Text();
  caller.Type("\x0b");
  ASSERT_TRUE(caller.WaitUntil([&] {
    const std::string shown = caller.Text();
    const std::size_t mark = shown.find("^K\n");
    return mark != npos && shown.find("\n  Jo\n", mark) != npos;
  })) << caller.Text();
  caller.Type("hn\r");
  ASSERT_NE(caller.WaitPast("FAVOURITE COLOUR?", at), npos) << caller.Received();

  int marked = 0;
  int markRow = 0;
  for (int row = 1; row <= Terminal::kRows; ++row) {
    if (caller.Row(row).find("^K") == npos) continue;
    ++marked;
    markRow = row;
  }
  EXPECT_EQ(marked, 1) << caller.Text();
  ASSERT_GT(markRow, 0) << caller.Text();
  EXPECT_EQ(caller.Row(markRow), "  Jo^K") << caller.Text();
  int answerRow = markRow + 1;
  while (answerRow < Terminal::kRows && caller.Row(answerRow).empty()) ++answerRow;
  EXPECT_EQ(caller.Row(answerRow), "  John") << caller.Text();
  caller.HangUp();
  EXPECT_TRUE(door->Wait().exited);
}

// ---- calls that end before the upgrade, or upgrade differently ----

struct EndingCase {
  std::string name;
  std::function<void(test::DoorBoard&, std::vector<std::string>&)> arrange;
  std::string fakeTime;
  std::vector<std::pair<std::string, std::string>> script;  // prompt, keys
  std::string shown;                                        // the caller sees it
  int exitCode;
  std::vector<std::string> callerLog;  // each a caller-log line
  bool loggedOff;                      // PCBOARD.SYS written in its logged-off form
  bool upgradeLogged;                  // the caller's block reached the upgrade log
};

std::string LogLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += test::DoorBoard::LogLine(l);
  return out;
}

class EndingCall : public WholeCall, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingCall, EndsAsTheCallRequires) {
  const EndingCase& c = GetParam();
  sets = {{"FIRST.DTA", kNameSet}};
  board.users[1].lastDateOn = "921201";
  c.arrange(board, config);
  WriteBoard();
  const std::string sysBefore = Sys();
  auto door = StartRemote(c.fakeTime);
  std::size_t at = 0;
  for (const auto& [prompt, keys] : c.script) {
    at = caller.Answer(prompt, keys, at);
    ASSERT_NE(at, npos) << prompt << "\n" << caller.Received();
  }
  ASSERT_NE(caller.WaitPast(c.shown, at), npos) << caller.Received();
  const Outcome end = door->Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, c.exitCode);
  EXPECT_EQ(board.CallerLog(), LogLines(c.callerLog));
  std::string loggedOffSys = sysBefore;
  loggedOffSys.replace(9, 119, std::string(119, ' '));
  EXPECT_EQ(Sys() == loggedOffSys, c.loggedOff);
  EXPECT_EQ(board.dir.Read("UPGRADE.LOG").find("===  Information") != npos, c.upgradeLogged)
      << board.dir.Read("UPGRADE.LOG");
  EXPECT_EQ(UserRecord(1)[107], static_cast<char>(c.exitCode)) << "the exit code is the level";
}

const std::string kOffThru = "12-02-92 (10:00)  JOHN DOE Off Thru QuizGate";
// The intro answered, the one question and the confirmation.
const std::vector<std::pair<std::string, std::string>> kAnsweredToTheEnd = {
    {"] to continue...", "\r"},
    {"Continue? ", "\r"},
    {"YOUR NAME?", "John\r"},
    {"Press (Enter) to continue:", "\r"}};

// The caller-log lines of an upgrade confirmed at 10:00.
std::vector<std::string> RegisteredAtTen(int oldLevel, int newLevel) {
  return {"      Registered by QuizGate 3.12 at 10:00",
          "      Old Security    = " + std::to_string(oldLevel) +
              "       New Security    = " + std::to_string(newLevel)};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndingCall,
    ::testing::Values(EndingCase{"GoodbyeAtTheIntro",
                                 [](test::DoorBoard&, std::vector<std::string>&) {},
                                 kToday,
                                 {{"] to continue...", "\r"}, {"Continue? ", "g\r"}},
                                 "Returning to",
                                 10,
                                 {"      Minutes Used: 1", kOffThru, kStars},
                                 true,
                                 false},
                      // On at 10:00 with five minutes, and it is 10:05 now.
                      EndingCase{"TimeRunsOut",
                                 [](test::DoorBoard& b, std::vector<std::string>&) {
                                   b.caller.timeLimit = 5;
                                 },
                                 "@1992-12-02 10:05:00",
                                 {},
                                 "Time Limit Exceeded!",
                                 10,
                                 {"      Time Limit Exceeded!", "      Minutes Used: 6",
                                  "12-02-92 (10:05)  JOHN DOE Off Thru QuizGate", kStars},
                                 true,
                                 false},
                      EndingCase{"AboveTheMaximumWithoutTheQuestionnaire",
                                 [](test::DoorBoard& b, std::vector<std::string>& cfg) {
                                   b.users[1].securityLevel = 30;
                                   cfg[12] = "N";
                                 },
                                 kToday,
                                 {},
                                 "Registered already.",
                                 30,
                                 {},
                                 false,
                                 false},
                      // Expired yesterday: the questionnaire runs at the expired level, and the
                      // upgrade gives back the level the caller came with, not that plus 10.
                      EndingCase{"ExpiredCallerGetsTheEntryLevelBack",
                                 [](test::DoorBoard& b, std::vector<std::string>&) {
                                   b.users[1].expirationDate = "921201";
                                 },
                                 kToday, kAnsweredToTheEnd, "Returning to", 10,
                                 RegisteredAtTen(10, 10), false, true},
                      // Dates are compared across the century: a 1990s expiry kept in an old
                      // record has passed in 2026 ...
                      EndingCase{"ANineteenNinetiesExpiryHasPassedIn2026",
                                 [](test::DoorBoard& b, std::vector<std::string>&) {
                                   b.users[1].expirationDate = "951201";
                                 },
                                 "@2026-03-02 10:00:00", kAnsweredToTheEnd, "Returning to", 10,
                                 RegisteredAtTen(10, 10), false, true},
                      // ... and one of January 2000 still lies ahead in December 1999.
                      EndingCase{"AnExpiryOf2000IsAheadIn1999",
                                 [](test::DoorBoard& b, std::vector<std::string>&) {
                                   b.users[1].expirationDate = "000119";
                                 },
                                 "@1999-12-20 10:00:00", kAnsweredToTheEnd, "Returning to", 20,
                                 RegisteredAtTen(10, 20), false, true}),
    test::CaseName());

// ---- the logoff screen ----

// "G" at the intro logs the caller off: the board's logoff screen (PCBOARD.DAT line 47) is
// shown whole while the logoff is pending, a leading ";" as a blank, macros expanded, and
// no page pause although it is longer than the caller's page.
TEST_F(WholeCall, ACallerLoggedOffByTheDoorSeesTheBoardsLogoffScreenToItsEnd) {
  board.users[1].pageLength = 6;
  board.datLines[46] = "C:\\PCB\\LOGOFF";
  std::vector<std::string> logoff = {";Goodbye, @USER@."};
  for (int i = 1; i <= 10; ++i) logoff.push_back("Line " + std::to_string(i));
  WriteBoard();
  board.dir.Write("PCB/LOGOFF", CrLf(logoff));
  auto door = StartRemote();
  std::size_t at = caller.Answer("] to continue...", "\r");
  at = caller.Answer("Continue? ", "g\r", at);
  ASSERT_NE(at, npos) << caller.Received();
  const Outcome end = door->Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 10);

  // The screen goes on from the parting screen's last dot; its ";" became a blank.
  int first = 1;
  while (first <= 25 && caller.Row(first).find("Goodbye") == npos) ++first;
  ASSERT_LE(first, 13) << caller.Received();
  const std::string top = caller.Row(first);
  EXPECT_EQ(top.substr(top.find("Goodbye") - 3), ".  Goodbye, JOHN DOE.") << top;
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(caller.Row(first + i), "Line " + std::to_string(i));
  EXPECT_EQ(caller.Row(first + 11), "");
  EXPECT_EQ(caller.Row(first + 12), "Minutes Used: 1") << "the caller-log lines follow it";
  EXPECT_EQ(caller.Received().find("More:", at), npos) << caller.Received();
}

// ---- a 7-bit line ----

// The caller's modem sends 7 bits with odd parity: the eighth bit is the parity, and every
// letter with an even count of ones arrives with it set ("c" as 0xE3).
std::string WithOddParity(std::string_view text) {
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    out += static_cast<char>(std::popcount(c) % 2 == 0 ? c | 0x80 : c);
  }
  return out;
}

TEST_F(WholeCall, ACallerOnASevenBitLineWithOddParityIsReadWhole) {
  board.caller.graphicsMode = '7';
  sets = {{"FIRST.DTA", kNameSet}};
  WriteBoard();
  auto door = StartRemote();
  std::size_t at = caller.Answer("] to continue...", WithOddParity("\r"));
  at = caller.Answer("Continue? ", WithOddParity("Y\r"), at);
  ASSERT_NE(at, npos) << caller.Received();
  ASSERT_EQ(WithOddParity("c")[0], '\xE3');
  at = caller.Answer("YOUR NAME?", WithOddParity("Chuck Cobb\r"), at);
  ASSERT_NE(at, npos) << caller.Received();
  ASSERT_NE(caller.WaitFor("Press (Enter) to continue:", at), npos) << caller.Received();
  caller.Type(WithOddParity("\r"));
  const Outcome end = door->Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_NE(board.dir.Read("UPGRADE.LOG").find("\r\nA: Chuck Cobb\r\n"), npos)
      << board.dir.Read("UPGRADE.LOG");
  // The echo, every letter (the screen is cleared since, so it is looked for in what came).
  EXPECT_NE(caller.Received().find("]\r\n  Chuck Cobb"), npos) << caller.Received();
}

// ---- the caller's figures ----

// A caller who has downloaded nearly 2 GB today (the counter's largest value) against an
// allowance PCBoard passed as -1 K: the allowance left is none, not the most there is.
TEST_F(WholeCall, TheDownloadAllowanceLeftOfAFullCounterIsNone) {
  board.caller.downloadLimitK = -1;
  sets = {{"FIRST.DTA", kNameSet}};
  WriteBoard();
  board.dir.Write("INTRO", "You may still download @BYTESLEFT@ today.\r\n");
  std::string users = board.dir.Read("PCB/MAIN/USERS");
  // 2^31 - 1 bytes as an 8-byte MBF number: 31 one bits, exponent 128 + 31.
  const char mostBytes[8] = {0, 0, 0, '\xFE', '\xFF', '\xFF', '\x7F', '\x9F'};
  users.replace(400 + 115, 8, mostBytes, 8);
  board.dir.Write("PCB/MAIN/USERS", users);
  auto door = StartRemote();
  std::size_t at = caller.Answer("] to continue...", "\r");
  at = caller.WaitFor("Continue? ", at);
  ASSERT_NE(at, npos) << caller.Received();
  std::string shown;
  for (int row = 1; row <= 25 && shown.empty(); ++row) {
    if (caller.Row(row).find("You may") != npos) shown = caller.Row(row);
  }
  EXPECT_EQ(shown, "You may still download 0k today.") << caller.Received();
  caller.Type("n\r");
  EXPECT_TRUE(door->Wait().exited);
}

// ---- the caller log ----

// With PRODEBUG on, the file layer's trace goes to the capture file. A caller log in a
// directory that is not there would be created: the trace names the create.
TEST_F(WholeCall, ACallerLogInAMissingDirectoryIsTracedAsACreate) {
  board.caller.timeLimit = 5;  // on at 10:00 with five minutes, and it is 10:05
  board.datLines[29] = "C:\\PCB\\NOLOG\\CALLER";
  board.env.Set("PRODEBUG", "ON");
  sets = {{"FIRST.DTA", kNameSet}};
  WriteBoard();
  // Ten times the speed: each trace is followed by its three-second pause.
  auto door = StartRemote("@1992-12-02 10:05:00 x10");
  ASSERT_NE(caller.WaitFor("Time Limit Exceeded!"), npos) << caller.Received();
  const Outcome end = door->Wait();
  ASSERT_TRUE(end.exited);
  const std::string trace = board.dir.Read("DEBUG.OUT");
  const std::string line = " DOS error [DIR NOT FOUND] on file [C:\\PCB\\NOLOG\\CALLER] during [";
  const std::size_t at = trace.find(line);
  ASSERT_NE(at, npos) << trace;
  EXPECT_EQ(trace.substr(at + line.size(), 6), "CREAT]") << trace;
  EXPECT_EQ(trace.find("during [OPEN]"), npos) << trace;
}

// Another program keeps the caller log locked while the caller hangs up: the door waits for it
// only a moment for each line, drops the lines it cannot write, and still writes the caller's
// record back.
TEST_F(WholeCall, ACallerLogLockedByAnotherProgramCostsItsLinesNotTheHangUp) {
  WriteBoard();
  board.dir.Write("PCB/MAIN/CALLER", "");
  const int holder = ::open(board.dir.File("PCB/MAIN/CALLER").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_NE(holder, -1);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);
  auto door = StartRemote();
  std::size_t at = PassTitleAndIntro();
  ASSERT_NE(caller.WaitFor("YOUR NAME?", at), npos) << caller.Received();
  caller.HangUp();
  const Outcome end = door->Wait();
  ::close(holder);
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 10);
  EXPECT_EQ(board.CallerLog(), "");
  EXPECT_EQ(UserRecord(1).substr(87, 6), "921202") << "the logoff accounting went on";
}

// ---- failures of the door's own files ----

// The entries of QUIZGATE.ERR: the texts of their "Error : " lines, in order.
std::vector<std::string> ErrorTexts(const std::string& file) {
  std::vector<std::string> texts;
  for (std::size_t at = file.find("Error : "); at != npos; at = file.find("Error : ", at + 1)) {
    texts.push_back(file.substr(at + 8, file.find("\r\n", at) - at - 8));
  }
  return texts;
}

// The upgrade log names the node by %PCBNODE%, which the node's batch file did not set: one
// entry says so, and nothing else is reported of a work log that was never opened.
TEST_F(WholeCall, AnUnsetNodeVariableGivesOneEntryAndTheErrorNotice) {
  config[7] = "UPG%PCBNODE%.LOG";
  sets = {{"FIRST.DTA", kNameSet}};
  WriteBoard();
  auto door = StartRemote();
  ASSERT_NE(caller.WaitFor("Errors encounter!!"), npos) << caller.Received();
  const Outcome end = door->Wait();
  ASSERT_TRUE(end.exited);
  const std::string errors = board.dir.Read("QUIZGATE.ERR");
  EXPECT_EQ(ErrorTexts(errors), std::vector<std::string>{"I/O: File not open for output"})
      << errors;
  EXPECT_NE(errors.find("Unable to write UPG%PCBNODE%.LOG\r\n"), npos) << errors;
  EXPECT_EQ(caller.Received().find("That's it."), npos);
  EXPECT_EQ(board.CallerLog(), "");
}

// A caller with no minutes left (a door mode that does not log off for time) is asked nothing
// and sees only the parting screen: no confirmation, no entry, nothing in the caller log.
TEST_F(WholeCall, ACallerWithNoMinutesLeftGoesStraightToThePartingScreen) {
  board.caller.timeLimit = 0;
  sets = {{"FIRST.DTA", kNameSet}};
  WriteBoard();
  auto door = std::make_unique<Process>(e2e::DoorCommand({"QUIZ.CFG", "C:\\PCB", "R"}, kToday), -1,
                                        std::vector<std::string>{"COMDEV=" + caller.SlaveName()});
  std::size_t at = caller.Answer("] to continue...", "\r");
  at = caller.Answer("Continue? ", "Y\r", at);
  ASSERT_NE(at, npos) << caller.Received();
  const Outcome end = door->Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 10);
  EXPECT_EQ(caller.Row(20).find("Returning to  Test Board"), 28u) << caller.Row(20);
  EXPECT_EQ(caller.Received().find("That's it.", at), npos) << caller.Received();
  EXPECT_EQ(caller.Received().find("YOUR NAME?", at), npos);
  EXPECT_FALSE(board.dir.Exists("QUIZGATE.ERR")) << board.dir.Read("QUIZGATE.ERR");
  EXPECT_EQ(board.CallerLog(), "");
  EXPECT_EQ(board.dir.Read("UPGRADE.LOG"), "");
}

// The work log cannot be made (a directory is in its place): the caller is asked nothing and
// told of the error, and no upgrade is confirmed or logged.
TEST_F(WholeCall, AWorkLogThatCannotBeCreatedEndsTheCallThroughTheErrorNotice) {
  sets = {{"FIRST.DTA", kNameSet}};
  WriteBoard();
  std::filesystem::create_directory(board.dir.File("LOG.TMP"));
  auto door = StartRemote();
  const std::size_t at = PassTitleAndIntro();
  ASSERT_NE(caller.WaitFor("Errors encounter!!", at), npos) << caller.Received();
  const Outcome end = door->Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 10) << "the level the caller came with";
  const std::string shown = caller.Received().substr(at);
  EXPECT_EQ(shown.find("YOUR NAME?"), npos) << shown;
  EXPECT_EQ(shown.find("That's it."), npos) << shown;
  const std::string errors = board.dir.Read("QUIZGATE.ERR");
  EXPECT_EQ(ErrorTexts(errors), std::vector<std::string>{"DOS: File access denied"}) << errors;
  EXPECT_NE(errors.find("Unable to write LOG.TMP"), npos) << errors;
  EXPECT_EQ(board.CallerLog(), "") << "no \"Registered by\"";
  EXPECT_EQ(UserRecord(1)[107], 10);
}

// The disk has room for part of the caller's block only: the upgrade log keeps its size from
// before (no fragment), the work log stays, and the next caller's hand-over brings both
// blocks whole.
TEST_F(WholeCall, AFullDiskLeavesNoFragmentAndTheNextCallBringsTheBlockWhole) {
  StraightToTheQuestion();
  WriteBoard();
  const std::string earlier = CrLf({"", kStars, std::string(500, 'e')});
  board.dir.Write("UPGRADE.LOG", earlier);
  // The second call upgrades the record the first one wrote back.
  auto callerBlock = [](const std::string& answer, const std::string& expiry,
                        const std::string& newExpiry, int security) {
    return CrLf(
        {"", kStars, "From: JOHN DOE, 12-02-92 (10:00)", "Q: YOUR NAME?", "A: " + answer,
         "===  Information contained in the User record  ===", "C: Old expire date = " + expiry,
         "C: New expire date = " + newExpiry, "C: Old Security = " + std::to_string(security),
         "C: New Security = " + std::to_string(security + 10),
         "C: City, State = SPRINGFIELD, IL         ", "C: Business Phone = 555-123-4567 ",
         "C: Home Phone = 555-765-4321 ", "C: SysOp defined comment 1 = " + std::string(30, ' '),
         "C: SysOp defined comment 2 = " + kStamp});
  };
  {
    // Files of at most 1000 bytes for this door: the USERS file (800) and the work log fit,
    // the upgrade log with the block does not. The signal of the limit is ignored, as the
    // door's write then fails instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto door = StartRemote();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    caller.Answer("YOUR NAME?", "First\r");
    const Outcome end = door->Wait();
    ASSERT_TRUE(end.exited);
  }
  EXPECT_EQ(board.dir.Read("UPGRADE.LOG"), earlier) << "no fragment";
  EXPECT_EQ(board.dir.Read("LOG.TMP"), callerBlock("First", "12-15-92", "01-14-93", 10) + " \r\n");
  EXPECT_EQ(ErrorTexts(board.dir.Read("QUIZGATE.ERR")).size(), 1u)
      << board.dir.Read("QUIZGATE.ERR");

  Terminal next{Terminal::kCallersLine};
  auto door = std::make_unique<Process>(e2e::DoorCommand({"QUIZ.CFG", "C:\\PCB"}, kToday), -1,
                                        std::vector<std::string>{"COMDEV=" + next.SlaveName()});
  next.Answer("YOUR NAME?", "Second\r");
  ASSERT_TRUE(door->Wait().exited);
  EXPECT_EQ(board.dir.Read("UPGRADE.LOG"),
            earlier + callerBlock("First", "12-15-92", "01-14-93", 10) + " \r\n" +
                callerBlock("Second", "01-14-93", "02-13-93", 20));
  EXPECT_FALSE(board.dir.Exists("LOG.TMP"));
}

// A door killed after its block went into the upgrade log, before it could delete its work
// log: the next call on the node does not append that block a second time, and leaves no
// work file behind.
TEST_F(WholeCall, ABlockHandedOverByAKilledDoorIsNotAppendedAgain) {
  StraightToTheQuestion();
  WriteBoard();
  const std::string killedBlock =
      CrLf({"", kStars, "From: MARY ROE, 12-02-92 (09:40)", "Q: YOUR NAME?", "A: Mary"});
  const pid_t killed = ::fork();
  ASSERT_NE(killed, -1);
  if (killed == 0) {
    // The hand-over as the door makes it, killed once its block is in.
    ManualClock clock;
    FileLayer files(clock);
    DoorFlags flags;
    QuestionnaireState quiz;
    WorkLog workLog(files);
    test::RecordingReporter reporter(flags);
    BoardSettings settings;
    DoorState state;  // the work log named LOG.TMP
    UpgradeLogLinks links{flags, quiz, workLog, files, reporter, settings, state};
    links.afterStep = [](HandOverStep step) {
      if (step == HandOverStep::kAppended) ::raise(SIGKILL);
    };
    UpgradeLog log(links);
    log.OpenWorkLog();
    for (const char* line : {"", kStars.c_str(), "From: MARY ROE, 12-02-92 (09:40)",
                             "Q: YOUR NAME?", "A: Mary", " "}) {
      workLog.WriteLine(line);
    }
    workLog.Close();
    if (log.WaitForLogFile("UPGRADE.LOG")) log.AppendWorkLog("UPGRADE.LOG");
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(killed, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(board.dir.Read("UPGRADE.LOG"), killedBlock);

  auto door = StartRemote();
  caller.Answer("YOUR NAME?", "John\r");
  const Outcome end = door->Wait();
  ASSERT_TRUE(end.exited);
  const std::string log = board.dir.Read("UPGRADE.LOG");
  EXPECT_EQ(log.substr(0, killedBlock.size()), killedBlock);
  EXPECT_EQ(log.find("From: MARY ROE", killedBlock.size()), npos) << log;
  EXPECT_NE(log.find("From: JOHN DOE, 12-02-92 (10:00)\r\nQ: YOUR NAME?\r\nA: John\r\n"), npos)
      << log;
  for (const auto& entry : std::filesystem::directory_iterator(board.dir.path())) {
    EXPECT_EQ(entry.path().filename().string().rfind("LOG.TMP", 0), std::string::npos)
        << entry.path();
  }
}

// ---- twenty nodes ----

TEST_F(WholeCall, TwentyNodesFinishingTogetherLeaveTwentyWholeBlocksInOneUpgradeLog) {
  constexpr int kNodes = 20;
  StraightToTheQuestion();
  board.users.resize(kNodes + 1);
  board.users[1].expirationDate = "000000";
  WriteBoard();
  std::vector<std::unique_ptr<Terminal>> callers;
  std::vector<std::unique_ptr<Process>> doors;
  for (int k = 1; k <= kNodes; ++k) {
    const std::string node = "NODE" + std::to_string(k);
    std::vector<std::string> dat = board.datLines;
    dat[0] = "PCBoard version 14.1";
    dat[89] = "-1";  // a multi-node board
    dat[90] = std::to_string(k);
    board.dir.Write(node + "/PCBOARD.DAT", test::PcboardDat(dat));
    test::CallerSys sys = board.caller;
    sys.userRecordNumber = static_cast<std::uint16_t>(k + 1);
    sys.fullName = "CALLER " + std::to_string(k);
    board.dir.Write(node + "/PCBOARD.SYS", test::PcboardSys(sys));
    callers.push_back(std::make_unique<Terminal>(Terminal::kCallersLine));
    doors.push_back(std::make_unique<Process>(
        e2e::DoorCommand({"QUIZ.CFG", "C:\\" + node}, kToday), -1,
        std::vector<std::string>{"COMDEV=" + callers.back()->SlaveName()}));
  }
  // Every caller is asked before any answers, so that all twenty finish together.
  for (auto& c : callers) ASSERT_NE(c->WaitPast("YOUR NAME?"), npos) << c->Received();
  for (int k = 1; k <= kNodes; ++k) callers[k - 1]->Type("answer " + std::to_string(k) + "\r");
  for (int k = 1; k <= kNodes; ++k) {
    const Outcome end = doors[k - 1]->Wait(90);
    ASSERT_TRUE(end.exited) << "node " << k;
    EXPECT_EQ(end.code, 20) << "node " << k;
  }

  const std::string log = board.dir.Read("UPGRADE.LOG");
  std::size_t total = 0;
  for (int k = 1; k <= kNodes; ++k) {
    const std::string block = CrLf(
        {"", kStars, "From: CALLER " + std::to_string(k) + ", 12-02-92 (10:00)", "Q: YOUR NAME?",
         "A: answer " + std::to_string(k), "===  Information contained in the User record  ===",
         "C: New expire date = 01-01-93", "C: Old Security = 10", "C: New Security = 20",
         "C: City, State = SPRINGFIELD, IL         ", "C: Business Phone = 555-123-4567 ",
         "C: Home Phone = 555-765-4321 ", "C: SysOp defined comment 1 = " + std::string(30, ' '),
         "C: SysOp defined comment 2 = " + kStamp});
    EXPECT_NE(log.find(block), npos) << "node " << k << "\n" << log;
    total += block.size();
    EXPECT_FALSE(board.dir.Exists("LOG" + std::to_string(k) + ".TMP")) << "node " << k;
  }
  EXPECT_EQ(log.size(), total) << "nothing but the twenty blocks";
  EXPECT_FALSE(board.dir.Exists("QUIZGATE.ERR")) << board.dir.Read("QUIZGATE.ERR");
}

// ---- PCBoard 14.5 ----

class UsersSysCall : public WholeCall {
 protected:
  UsersSysCall() {
    board.datLines[0] = "PCBoard version 14.5";
    board.users[1].expirationDate = "000000";
    config[22] = "30";  // thirty days from today
    sets = {{"FIRST.DTA", R"(conferences = 9
[[question]]
text = "REGISTER?"
min = 1
max = 3
type = "W"
parameter = "YES"
upgrade = true
values = ["~", "~", "~", "~", "~", "~"]
conference_flags = [2, 5]
)"}};
    usersSys.security = 10;
    usersSys.bitFieldBytes = std::string("\x01\x00\x40", 3);
  }
  upgradetest::UsersSysFile usersSys;
};

TEST_F(UsersSysCall, TheRecordAndConferenceFieldOneChangeAndTheRestStaysByteForByte) {
  WriteBoard();
  board.dir.Write("PCB/USERS.SYS", usersSys.Bytes());
  auto door = StartRemote();
  std::size_t at = PassTitleAndIntro();
  at = caller.Answer("REGISTER?", "yes\r", at);
  at = caller.WaitPast("Press (Enter) to continue:", at);
  ASSERT_NE(at, npos) << caller.Received();
  EXPECT_EQ(caller.Row(13), "     Your registration will expire on :  01-01-93");
  caller.Type("\r");
  const Outcome end = door->Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 20);

  upgradetest::UsersSysFile want = usersSys;
  want.security = 20;         // +10
  want.expiredSecurity = 3;   // 3
  want.download188 = 2048;    // 2048
  want.extra192 = 300 + 100;  // +100
  want.extra208 = 100 + 100;  // +100
  want.expiryDay = 33969;     // 1 January 1993, thirty days after 2 December 1992
  want.comment2 = kStamp + " ";
  // Field 1: conference 0 always, 2 and 5 from the answer, bit 14 as it was; fields 2 and 3
  // untouched.
  want.bitFieldBytes = std::string("\x25\x00\x40", 3);
  std::string expected = want.Bytes();
  expected[39] = 1;  // the updated flag
  EXPECT_EQ(board.dir.Read("PCB/USERS.SYS"), expected);

  // The caller's USERS record gets the levels, but its expiry date stays in this form, and
  // its conference maps are left to USERS.SYS.
  test::UserFields after = board.users[1];
  after.securityLevel = 20;
  after.expiredSecurityLevel = 3;
  after.extraDownloadK = 100;
  after.comment2 = kStamp;
  EXPECT_EQ(UserRecord(1), test::UserRecordBytes(after));
}

}  // namespace
}  // namespace qg
