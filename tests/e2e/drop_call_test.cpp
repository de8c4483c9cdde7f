// The same call on three boards: the real quizgate program started from a drop directory
// written byte for byte as Synchronet writes its "PCBoard" type (PCBOARD.SYS and the 258-byte
// USERS.SYS), as a board writes DOOR.SYS, and as one writes DOOR32.SYS with the caller on an
// inherited telnet socket. The caller answers the questionnaire, and then each board's own
// read-back rules are applied to what the door left: the caller's new level and expiry as the
// board would see them, and nothing else changed. Bad drop directories end with a message that
// names the file, exit 99, and leave every file of the board as it was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/call_rig.h"
#include "support/board_fixtures.h"
#include "support/case_name.h"
#include "support/door_board.h"
#include "support/drop_fixtures.h"

namespace qg {
namespace {

using e2e::Outcome;
using e2e::Process;
using e2e::Terminal;

constexpr std::size_t npos = std::string::npos;
const std::string kToday = "@2026-12-02 10:00:00";
constexpr std::uint16_t kTodayDay = 46357;     // 2 December 2026 as a USERS.SYS day number
constexpr std::uint16_t kIn30DaysDay = 46387;  // 1 January 2027
constexpr int kSysopLevel = 90;                // the boards take back only levels below it

// Title and intro off, an upgrade log, the first set FIRST.DTA, a maximum upgrade level of
// 20; the upgrade: +20 to the level, 90 minutes today, 2048 K, 30 days more.
std::vector<std::string> DropConfig() {
  return {" ",         "Drop Test BBS",
          " ",         "2",
          "N",         " ",
          " ",         "UPGRADE.LOG",
          "FIRST.DTA", "20",
          "",          " ",
          "Y",         "Registered already.",
          "N",         "Y",
          "Y",         "N",
          "+20",       "90",
          "2048",      "~",
          "+30",       "~"};
}

const char* const kFirstSet = R"(conferences = 8
[[question]]
display = 'ART'
text = "YOUR CITY?"
min = 1
max = 24
type = "B"
record_question = true
record_answer = true

[[question]]
text = "JOIN THE CLUB?"
min = 1
max = 3
type = "W"
parameter = "YES"
upgrade = true
values = ["~", "~", "~", "~", "~", "~"]
conference_flags = [3]
record_question = true
record_answer = true
)";

// A display file with a byte 255 in it, as ANSI art has.
const std::string kArt = "Art\xffwork\r\n";

const std::vector<std::string> kUpgradedRows = {
    "     Your security level is           :  30", "     Today your time limit is         :  90",
    "     Today you may download           :  2048 K bytes",
    "     Your registration will expire on :  01-01-27"};

class DropCall : public ::testing::Test {
 protected:
  void SetUp() override {
    board.env.Unset("CALLERLOG");
    board.env.Set("TZ", "UTC0");
    board.dir.Write("QUIZ.CFG", e2e::CrLf(DropConfig()));
    board.dir.Write("ART", kArt);
    board.dir.Write("FIRST.toml", kFirstSet);
    ASSERT_EQ(e2e::BuildQuestionFile(board.dir.File("FIRST.toml"), board.dir.File("FIRST.DTA")), 0);
    std::filesystem::create_directories(Drop(""));
  }

  std::string Drop(const std::string& name) const { return board.dir.File("node1/" + name); }
  std::string Read(const std::string& name) const { return board.dir.Read("node1/" + name); }

  // The door as a native program: the caller on standard input and output.
  std::unique_ptr<Process> StartOnStdio(const std::string& fakeTime = kToday) {
    return std::make_unique<Process>(e2e::DoorCommand({"--drop", Drop(""), "QUIZ.CFG"}, fakeTime),
                                     e2e::Stdio{caller.slave(), caller.slave(), err.fd()});
  }

  // The whole questionnaire answered; false when a prompt never came.
  void AnswerTheQuestionnaire() {
    std::size_t at = caller.WaitPast("Art\xffwork");
    ASSERT_NE(at, npos) << caller.Received();
    at = caller.Answer("YOUR CITY?", "Springfield\r", at);
    ASSERT_NE(at, npos) << caller.Received();
    at = caller.Answer("JOIN THE CLUB?", "YES\r", at);
    ASSERT_NE(at, npos) << caller.Received();
    at = caller.WaitPast("Press (Enter) to continue:", at);
    ASSERT_NE(at, npos) << caller.Received();
    confirmation = {caller.Row(10), caller.Row(11), caller.Row(12), caller.Row(13)};
    caller.Type("\r");
    ASSERT_NE(caller.WaitPast("Returning to", at), npos) << caller.Received();
  }

  std::string Result() const { return Read("QGRESULT.TXT"); }

  // The caller on standard input and output answers the whole questionnaire and is upgraded.
  void RunUpgradedCallOnStdio() {
    auto door = StartOnStdio();
    AnswerTheQuestionnaire();
    const Outcome end = door->Wait();
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 30);
    EXPECT_EQ(confirmation, kUpgradedRows);
  }

  test::DoorBoard board;
  Terminal caller{Terminal::kCallersLine};
  e2e::OutputFile err{board.dir.File("stderr.txt")};
  std::vector<std::string> confirmation;
};

const std::string kUpgradedResult =
    "SECURITY_BEFORE=10\nSECURITY=30\nEXPIRY=2027-01-01\nMINUTES=90\nDOWNLOAD_K=2048\n"
    "CONFERENCES=3\nCOMPLETED=yes\n";

// ---- Synchronet, drop-file type PCBoard ----

// What Synchronet takes back from USERS.SYS after the program: nothing unless byte 39 is 1;
// then the level at 145 when below the sysop's level, and the expiry day number at 222.
struct SynchronetUser {
  int level;
  std::uint32_t expiryDay;
};
SynchronetUser SynchronetReadsUsersSys(const std::string& bytes, SynchronetUser before) {
  if (bytes.size() < 224 || bytes[test::kUsersSysUpdatedAt] != 1) return before;
  SynchronetUser after = before;
  const auto level = static_cast<std::int16_t>(test::LeAt(bytes, test::kUsersSysSecurityAt, 2));
  if (level < kSysopLevel) after.level = level;
  after.expiryDay = test::LeAt(bytes, test::kUsersSysExpiryAt, 2);
  return after;
}

TEST_F(DropCall, SynchronetsPcboardTypeGetsTheNewLevelAndExpiryBackFromUsersSys) {
  test::SyncPcboardSys sys;
  sys.password = "CORRECTHORSEBATTERY";  // written whole, as Synchronet does
  const std::string sysBefore = test::SyncPcboardSysBytes(sys);
  const std::string usersBefore = test::SyncUsersSysBytes({});
  board.dir.Write("node1/PCBOARD.SYS", sysBefore);
  board.dir.Write("node1/USERS.SYS", usersBefore);
  RunUpgradedCallOnStdio();

  const std::string users = Read("USERS.SYS");
  const SynchronetUser seen = SynchronetReadsUsersSys(users, {10, 0});
  EXPECT_EQ(seen.level, 30);
  EXPECT_EQ(seen.expiryDay, kIn30DaysDay) << "30 days from " << kTodayDay;
  // Nothing else of the file changed, and it is no longer than Synchronet wrote it.
  std::string expected = usersBefore;
  expected[test::kUsersSysUpdatedAt] = 1;
  test::PutWord(expected, test::kUsersSysSecurityAt, 30);
  test::PutWord(expected, test::kUsersSysExpiryAt, kIn30DaysDay);
  EXPECT_EQ(users, expected);

  // PCBOARD.SYS as the door writes it for PCBoard: the new time and download allowance, its
  // last count of minutes left; the whole password and Synchronet's text tail as they came.
  const std::string back = Read("PCBOARD.SYS");
  ASSERT_EQ(back.size(), sysBefore.size());
  std::string expectedSys = sysBefore;
  const std::size_t shift = sysBefore.size() - 144;
  test::PutWord(expectedSys, 61 + shift, 90);
  test::PutWord(expectedSys, 63 + shift, 2048);
  expectedSys.replace(109 + shift, 2, back.substr(109 + shift, 2));
  EXPECT_EQ(back, expectedSys);

  EXPECT_EQ(Result(), kUpgradedResult);
  EXPECT_NE(board.dir.Read("UPGRADE.LOG").find("A: Springfield"), npos);
  EXPECT_FALSE(board.dir.Exists("LOG1.TMP")) << "the node's work log is appended";
  EXPECT_FALSE(board.dir.Exists("QUIZGATE.ERR")) << board.dir.Read("QUIZGATE.ERR");
}

// ---- DOOR.SYS ----

// What Synchronet takes back from DOOR.SYS with "Program Can Modify User Data": line 15 the
// level when below the sysop's, line 23 the flags, line 25 the expiry when it has the form
// NN/NN/NN or NN-NN-NN, 29 the downloads, 30 the K downloaded today (added), 42 the credits.
struct DoorSysUser {
  int level;
  std::string flags;
  std::string expiry;
  std::string downloads;
  std::string kToday;
  std::string credits;
  friend bool operator==(const DoorSysUser&, const DoorSysUser&) = default;
};
bool DateForm(const std::string& s) {
  if (s.size() != 8 || (s[2] != '/' && s[2] != '-') || s[5] != s[2]) return false;
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}
DoorSysUser BoardReadsDoorSys(const std::vector<std::string>& lines, DoorSysUser before) {
  DoorSysUser after = before;
  if (std::stoi(lines[14]) < kSysopLevel) after.level = std::stoi(lines[14]);
  after.flags = lines[22];
  if (DateForm(lines[24])) after.expiry = lines[24];
  after.downloads = lines[28];
  after.kToday = lines[29];
  after.credits = lines[41];
  return after;
}

TEST_F(DropCall, ADoorSysBoardGetsTheNewLevelAndExpiryBackAndNothingElse) {
  const std::vector<std::string> lines = test::DoorSysLines();
  board.dir.Write("node1/DOOR.SYS", test::JoinLines(lines));
  board.env.Set("CALLERLOG", board.dir.File("CALLER"));
  RunUpgradedCallOnStdio();

  const std::vector<std::string> back = test::SplitTextLines(Read("DOOR.SYS"));
  ASSERT_EQ(back.size(), 52u);
  const DoorSysUser before{10, "ABC", "00/00/00", "7", "0", "0"};
  EXPECT_EQ(BoardReadsDoorSys(back, before), (DoorSysUser{30, "ABC", "01/01/27", "7", "0", "0"}))
      << "line 23 holds flag letters: the door's conference 3 is not written there";
  // Every other line as it came, but the minutes and seconds left the door counted down.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 14 || i == 24 || i == 17 || i == 18) continue;
    EXPECT_EQ(back[i], lines[i]) << "line " << i + 1;
  }
  const int left = std::stoi(back[18]);
  EXPECT_GE(left, 85);
  EXPECT_LE(left, 90);
  EXPECT_EQ(std::stoi(back[17]), left * 60);
  EXPECT_NE(Read("DOOR.SYS").find("\r\n"), npos) << "the board's line ends kept";
  EXPECT_EQ(Result(), kUpgradedResult);
  // CALLERLOG names a caller log, which a drop call has none of otherwise.
  EXPECT_EQ(board.dir.Read("CALLER"),
            test::DoorBoard::LogLine("      Registered by QuizGate 3.12 at 10:00") +
                test::DoorBoard::LogLine("      Old Security    = 10       New Security    = 30"));
}

// LOCAL: the sysop at the node takes the drop file's caller through the questionnaire on the
// door's own terminal; the results go back as for a call, PCBOARD.SYS is left alone.
TEST_F(DropCall, ALocalRunAtTheNodeWritesTheResultsBackButNotPcboardSys) {
  const std::string sysBefore = test::SyncPcboardSysBytes({});
  board.dir.Write("node1/PCBOARD.SYS", sysBefore);
  board.dir.Write("node1/USERS.SYS", test::SyncUsersSysBytes({}));
  Terminal node(Terminal::kNodesTerminal);
  Process door(e2e::DoorCommand({"--drop", Drop(""), "QUIZ.CFG", "LOCAL"}, kToday), node.slave(),
               {"TERM=xterm"});
  ASSERT_TRUE(node.Shows("YOUR CITY?")) << node.Text();
  node.Type("Springfield\r");
  ASSERT_TRUE(node.Shows("JOIN THE CLUB?")) << node.Text();
  node.Type("YES\r");
  ASSERT_TRUE(node.Shows("Your security level is           :  30")) << node.Text();
  node.Type("\r");
  const Outcome end = door.Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 30);
  const std::string users = Read("USERS.SYS");
  EXPECT_EQ(users[test::kUsersSysUpdatedAt], 1);
  EXPECT_EQ(test::LeAt(users, test::kUsersSysSecurityAt, 2), 30u);
  EXPECT_EQ(Read("PCBOARD.SYS"), sysBefore);
  EXPECT_EQ(Result(), kUpgradedResult);
}

// ---- the caller on a socket: DOOR32.SYS's telnet connection, or standard input and output ----

// The caller's client on the other end of a socket the board hands the door: as a telnet client
// it negotiates and sends an Enter as CR NUL, and its screen shows the data bytes of what it
// receives.
using testing::SocketLine;
using Client = e2e::SocketTerminal;

// A native program's standard input and output may be the caller's socket itself.
TEST_F(DropCall, ACallerWhoHangsUpLeavesTheLevelAsItCameAndSaysSo) {
  Client client(Terminal::kCallersLine, SocketLine::kRawClient);
  std::vector<std::string> lines = test::DoorSysLines();
  lines[22] = "1,2";
  board.dir.Write("node1/DOOR.SYS", test::JoinLines(lines, "\n"));
  Process door(e2e::DoorCommand({"--drop", Drop(""), "QUIZ.CFG"}, kToday),
               e2e::Stdio{client.slave(), client.slave(), err.fd()});
  client.line().CloseDoorEnd();
  ASSERT_NE(client.WaitPast("YOUR CITY?"), npos) << client.line().Raw();
  client.HangUp();
  const Outcome end = door.Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 10);
  const std::vector<std::string> back = test::SplitTextLines(Read("DOOR.SYS"));
  EXPECT_EQ(back[14], "10");
  EXPECT_EQ(back[22], "1,2");
  EXPECT_EQ(back[24], "00/00/00");
  EXPECT_EQ(Read("DOOR.SYS").find('\r'), npos) << "LF line ends kept";
  EXPECT_EQ(Result(),
            "SECURITY_BEFORE=10\nSECURITY=10\nEXPIRY=\nMINUTES=60\nDOWNLOAD_K=1024\n"
            "CONFERENCES=1,2\nCOMPLETED=no\n");
}

const std::string kIac = "\xff";

TEST_F(DropCall, ADoor32BoardOnATelnetSocketGetsTheNewValuesInModUserDat) {
  Client client(Terminal::kCallersLine, SocketLine::kTelnetClient);
  ASSERT_TRUE(client.ok());
  const std::vector<std::string> lines = test::Door32Lines(2, client.slave());
  board.dir.Write("node1/door32.sys", test::JoinLines(lines));
  Process door(e2e::DoorCommand({"--drop", Drop(""), "QUIZ.CFG"}, kToday),
               e2e::Stdio{-1, -1, err.fd()});
  client.line().CloseDoorEnd();  // the door holds the connection now, as a board hands it over

  std::size_t at = client.WaitPast("Art\xffwork");
  ASSERT_NE(at, npos) << client.line().Raw();
  EXPECT_NE(client.line().Raw().find("Art\xff\xffwork"), npos) << "a byte 255 goes out doubled";
  at = client.WaitPast("YOUR CITY?", at);
  ASSERT_NE(at, npos) << client.line().Raw();
  // The client negotiates its window size in the middle of typing and ends with CR NUL.
  client.Type("Spring" + kIac + "\xfb\x1f" + kIac + "\xfa\x1f\x00\x50\x00\x19" + kIac + "\xf0" +
              "field" + kIac + "\xf1" + std::string("\r\0", 2));
  at = client.WaitPast("JOIN THE CLUB?", at);
  ASSERT_NE(at, npos) << client.line().Raw();
  client.Type("YES\r\n");
  at = client.WaitPast("Press (Enter) to continue:", at);
  ASSERT_NE(at, npos) << client.line().Raw();
  EXPECT_EQ(client.Row(10), kUpgradedRows[0]);
  EXPECT_EQ(client.Row(13), kUpgradedRows[3]);
  client.Type(std::string("\r\0", 2));
  const Outcome end = door.Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 30);

  // MODUSER.DAT as the board reads it: line 2 the level when below the sysop's, line 8 the
  // expiry as Unix time in hexadecimal; every other line empty, leaving its value.
  const std::vector<std::string> mod = test::SplitTextLines(Read("MODUSER.DAT"));
  ASSERT_EQ(mod.size(), 17u);
  EXPECT_LT(std::stoi(mod[1]), kSysopLevel);
  EXPECT_EQ(std::stoi(mod[1]), 30);
  EXPECT_EQ(std::stoul(mod[7], nullptr, 16), 1798761600u) << "1 January 2027, 00:00 UTC";
  for (std::size_t i = 0; i < mod.size(); ++i) {
    if (i != 1 && i != 7) {
      EXPECT_EQ(mod[i], "") << "line " << i + 1;
    }
  }
  EXPECT_EQ(Read("door32.sys"), test::JoinLines(lines)) << "nothing is read back from it";
  EXPECT_EQ(Result(), kUpgradedResult);
  const std::string log = board.dir.Read("UPGRADE.LOG");
  EXPECT_NE(log.find("A: Springfield\r\n"), npos)
      << "the client's commands are not in the answer" << log;
  EXPECT_NE(log.find("A: YES\r\n"), npos) << log;
}

// ---- bad drop directories ----

struct BadCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // in node1
  std::string message;  // after "Error: Bad drop "; {D} stands for the drop directory
};

class BadDrop : public DropCall, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadDrop, EndsWith99NamingTheFileAndChangesNothing) {
  const BadCase& c = GetParam();
  for (const auto& [name, bytes] : c.files) board.dir.Write("node1/" + name, bytes);
  auto door = StartOnStdio();
  const Outcome end = door->Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 99);
  std::string message = "Error: Bad drop " + c.message;
  message.replace(message.find("{D}"), 3, Drop(""));
  const std::string stderrText = board.dir.Read("stderr.txt");
  EXPECT_NE(stderrText.find(message + "\n"), npos) << stderrText;
  EXPECT_NE(board.dir.Read("$door.err").find(" " + message + "\r\n"), npos)
      << board.dir.Read("$door.err");
  for (const auto& [name, bytes] : c.files) EXPECT_EQ(Read(name), bytes) << name;
  EXPECT_FALSE(std::filesystem::exists(Drop("QGRESULT.TXT")));
  EXPECT_FALSE(std::filesystem::exists(Drop("MODUSER.DAT")));
  EXPECT_FALSE(board.dir.Exists("UPGRADE.LOG"));
}

std::string Cut(const std::vector<std::string>& lines, std::size_t keep) {
  return test::JoinLines(std::vector<std::string>(lines.begin(), lines.begin() + keep));
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BadDrop,
    ::testing::Values(
        BadCase{"Empty",
                {},
                "directory {D}: holds no drop file (PCBOARD.SYS with USERS.SYS, DOOR.SYS or "
                "DOOR32.SYS)"},
        BadCase{
            "DoorSysCutShort",
            {{"DOOR.SYS", Cut(test::DoorSysLines(), 15)}},
            "file {D}DOOR.SYS: is cut short (15 lines; the caller and the minutes left need 19)"},
        BadCase{"BinaryDoor32",
                {{"DOOR32.SYS", std::string("2\r\n\0\0\0\x01", 7)}},
                "file {D}DOOR32.SYS: is not a text file (byte 0 at offset 3)"},
        BadCase{"ContradictoryPair",
                {{"PCBOARD.SYS", test::SyncPcboardSysBytes({})},
                 {"USERS.SYS",
                  [] {
                    test::SyncUsersSys u;
                    u.recordNumber = 9;
                    return test::SyncUsersSysBytes(u);
                  }()}},
                "file {D}USERS.SYS: holds caller 9 but PCBOARD.SYS names caller 5"}),
    test::CaseName());

TEST_F(DropCall, AMissingDropDirectoryIsNamed) {
  std::filesystem::remove(Drop(""));
  auto door = StartOnStdio();
  const Outcome end = door->Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 99);
  EXPECT_NE(
      board.dir.Read("stderr.txt").find("Bad drop directory " + Drop("") + ": cannot be read"),
      npos)
      << board.dir.Read("stderr.txt");
}

// A question set that cannot be read ends the call normally (the caller gets the parting
// screen and the level the board passed); the sysop reads why on standard error, the board's
// log, but never on the caller's line when standard error leads there too.
TEST_F(DropCall, AFailureEnteredInQuizgateErrGoesToStandardErrorButNotToTheCaller) {
  board.dir.Write("node1/DOOR.SYS", test::JoinLines(test::DoorSysLines()));
  std::filesystem::remove(board.dir.File("FIRST.DTA"));
  const std::string failure = " Unable to read FIRST.DTA (" + board.dir.File("FIRST.DTA") +
                              ")\n Error : DOS: File not found\n";
  {
    auto door = StartOnStdio();
    ASSERT_NE(caller.WaitPast("Returning to"), npos) << caller.Received();
    const Outcome end = door->Wait();
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 10);
    EXPECT_EQ(board.dir.Read("stderr.txt"),
              "Entered in QUIZGATE.ERR (" + board.dir.File("QUIZGATE.ERR") + "):\n" + failure);
  }
  Terminal other{Terminal::kCallersLine};
  Process door(e2e::DoorCommand({"--drop", Drop(""), "QUIZ.CFG"}, kToday),
               e2e::Stdio{other.slave(), other.slave(), other.slave()});
  const Outcome end = door.Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 10);
  EXPECT_NE(other.Received().find("Returning to"), npos) << other.Received();
  EXPECT_EQ(other.Received().find("QUIZGATE.ERR"), npos) << other.Received();
  EXPECT_EQ(other.Received().find("Unable to read"), npos) << other.Received();
}

TEST_F(DropCall, AnIncompleteDropCommandShowsItsUsage) {
  e2e::Process door(e2e::DoorCommand({"--drop", Drop("")}, kToday), e2e::Stdio{-1, -1, err.fd()});
  const Outcome end = door.Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 99);
  const std::string shown = board.dir.Read("stderr.txt");
  EXPECT_NE(shown.find("Usage:   QUIZGATE --drop DROP_DIR CONFIG_FILE [LOCAL]"), npos) << shown;
}

// ---- qgset check on the drop directory ----

TEST_F(DropCall, QgsetCheckSaysWhatTheDoorWouldFindAndDo) {
  board.dir.Write("node1/DOOR.SYS", test::JoinLines(test::DoorSysLines()));
  e2e::OutputFile out(board.dir.File("stdout.txt"));
  auto check = [&] {
    e2e::Process qgset({QG_BINARY_DIR "/qgset", "check", "--drop", Drop(""), "QUIZ.CFG"},
                       e2e::Stdio{-1, out.fd(), err.fd()});
    return qgset.Wait();
  };
  Outcome end = check();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0) << out.Text();
  EXPECT_NE(
      out.Text().find("OK " + Drop("DOOR.SYS") +
                      ": DOOR.SYS: John Doe, security level 10, 60 minutes left, no expiry\n"),
      npos)
      << out.Text();
  EXPECT_NE(out.Text().find("OK " + Drop("") + ": the caller's line: standard input and output\n"),
            npos)
      << out.Text();

  std::vector<std::string> bad = test::DoorSysLines();
  bad[18] = "soon";
  board.dir.Write("node1/DOOR.SYS", test::JoinLines(bad));
  ::lseek(out.fd(), 0, SEEK_SET);
  ::ftruncate(out.fd(), 0);
  end = check();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 1);
  EXPECT_NE(out.Text().find("ERROR " + Drop("DOOR.SYS") +
                            ": line 19 (minutes left) is not a number: \"soon\"\n"),
            npos)
      << out.Text();
  EXPECT_EQ(Read("DOOR.SYS"), test::JoinLines(bad)) << "the check changes nothing";
}

// Synchronet's pair: the minutes left are those of PCBOARD.SYS (offset 109), as the board wrote
// them for this call.
TEST_F(DropCall, QgsetCheckTellsTheMinutesLeftOfSynchronetsPair) {
  test::SyncPcboardSys sys;
  sys.minutesLeft = 45;
  board.dir.Write("node1/PCBOARD.SYS", test::SyncPcboardSysBytes(sys));
  board.dir.Write("node1/USERS.SYS", test::SyncUsersSysBytes({}));
  e2e::OutputFile out(board.dir.File("stdout.txt"));
  e2e::Process qgset({QG_BINARY_DIR "/qgset", "check", "--drop", Drop(""), "QUIZ.CFG"},
                     e2e::Stdio{-1, out.fd(), err.fd()});
  const Outcome end = qgset.Wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0) << out.Text();
  EXPECT_NE(out.Text().find("OK " + Drop("PCBOARD.SYS") +
                            ": PCBOARD.SYS with USERS.SYS: JOHN DOE, security level 10, 45 "
                            "minutes left, no expiry\n"),
            npos)
      << out.Text();
}

}  // namespace
}  // namespace qg
