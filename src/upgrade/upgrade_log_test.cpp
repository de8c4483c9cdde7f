// The caller's work log and its append to the shared upgrade log: one whole block per caller,
// under the lock, with the closing line left out; a busy or failing upgrade log keeps the work
// log and is reported.

#include "upgrade/upgrade_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/file_layer.h"
#include "dosfile/file_locks.h"
#include "dosfile/scratch_board_test.h"
#include "host/board_settings.h"
#include "host/door_state.h"
#include "questionnaire/append_file.h"
#include "questionnaire/questionnaire_state.h"
#include "support/case_name.h"
#include "upgrade/upgrade_fixtures_test.h"
#include "util/clock.h"

namespace qg {
namespace {

using namespace upgradetest;

// One node's door around its work log.
struct Node {
  explicit Node(int lockWaitMs = kBlockLockWaitMs,
                std::function<void(HandOverStep)> afterStep = nullptr)
      : log(Links(lockWaitMs, std::move(afterStep))) {}

  UpgradeLogLinks Links(int lockWaitMs, std::function<void(HandOverStep)> afterStep) {
    UpgradeLogLinks l{flags, quiz, workLog, files, reporter, board, state};
    l.lockWaitMs = lockWaitMs;
    l.afterStep = std::move(afterStep);
    return l;
  }
  // The work log written as the call writes it: its lines, then the closing line of one blank.
  void WriteWorkLog(const std::vector<std::string>& lines) {
    log.OpenWorkLog();
    for (const std::string& line : lines) workLog.WriteLine(line);
    workLog.WriteLine(" ");
    workLog.Close();
  }
  // The exit flow's steps on the upgrade log.
  void EndOfCall(std::string_view upgradeLog) {
    flags.errorLogged = false;
    if (log.WaitForLogFile(upgradeLog)) log.AppendWorkLog(upgradeLog);
    if (!flags.errorLogged && quiz.workLogOpen) log.DeleteWorkLog();
  }

  ManualClock clock;
  FileLayer files{clock};
  DoorFlags flags;
  QuestionnaireState quiz;
  WorkLog workLog{files};
  RecordingReporter reporter{flags};
  BoardSettings board;
  DoorState state;  // the work log named LOG.TMP
  UpgradeLog log;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

const std::vector<std::string> kBlock{
    "",      std::string(62, '*'), "From: JOHN DOE, 12-01-92 (10:00)", "Q: Your age?",
    "A: 42", "C: a comment line"};

const std::vector<std::string> kNextBlock{
    "", std::string(62, '*'), "From: MARY ROE, 12-01-92 (10:05)", "Q: Your age?", "A: 37"};

// The names in the scratch directory.
std::vector<std::string> Names(const ScratchWorkDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(UpgradeLog, TheBlockIsAppendedWithoutItsClosingLineAndTheWorkLogDeleted) {
  ScratchWorkDir dir{"upgrade"};
  WriteFile(dir.File("UPGRADE.LOG"), "earlier caller\r\n");
  Node node;
  node.WriteWorkLog(kBlock);
  EXPECT_TRUE(node.quiz.workLogOpen);
  EXPECT_EQ(ReadFile(dir.File("LOG.TMP")), Lines(kBlock) + " \r\n");
  node.EndOfCall("UPGRADE.LOG");
  EXPECT_EQ(ReadFile(dir.File("UPGRADE.LOG")), "earlier caller\r\n" + Lines(kBlock));
  EXPECT_FALSE(Exists(dir.File("LOG.TMP")));
  EXPECT_TRUE(node.reporter.reports.empty());
  EXPECT_TRUE(node.flags.noFailure);
}

TEST(UpgradeLog, WorkLogsWithNothingBeforeTheirLastLineAppendNothing) {
  for (const std::string& workLog : {std::string(" \r\n"), std::string(""), std::string("A: x")}) {
    ScratchWorkDir dir{"upgrade"};
    Node node;
    WriteFile(dir.File("LOG.TMP"), workLog);
    node.log.AppendWorkLog("UPGRADE.LOG");
    EXPECT_EQ(ReadFile(dir.File("UPGRADE.LOG")), "") << workLog;
    EXPECT_TRUE(node.reporter.reports.empty()) << workLog;
  }
}

// The lines as they stand, however long, and whatever their line ends; the data ends at Ctrl-Z.
TEST(UpgradeLog, LinesAreCopiedWholeWithCrLf) {
  ScratchWorkDir dir{"upgrade"};
  Node node;
  const std::string longAnswer = "A: " + std::string(255, 'x');
  WriteFile(dir.File("LOG.TMP"), longAnswer + "\r\nQ: lf\nQ: cr\rlast \r\n\x1Anot data\r\n");
  node.log.AppendWorkLog("UPGRADE.LOG");
  EXPECT_EQ(ReadFile(dir.File("UPGRADE.LOG")), Lines({longAnswer, "Q: lf", "Q: cr"}));
}

TEST(UpgradeLog, TheWorkLogOfANodeIsNamedByItsNumber) {
  ScratchWorkDir dir{"upgrade"};
  Node node;
  node.board.multiNode = true;
  node.board.nodeNumber = "3";
  node.quiz.workLogOpen = false;
  node.log.OpenWorkLog();
  EXPECT_EQ(node.state.workLogName, "LOG3.TMP");
  EXPECT_TRUE(node.quiz.workLogOpen);
  EXPECT_TRUE(node.workLog.isOpen());
  EXPECT_TRUE(Exists(dir.File("LOG3.TMP")));
  EXPECT_EQ(WorkLogNameOf(false, "3"), "LOG.TMP");
  EXPECT_EQ(WorkLogNameOf(true, "12"), "LOG12.TMP");
}

TEST(UpgradeLog, TheWorkLogIsNotOpenedOnceTheDialogIsOverOrLogoffRequested) {
  for (int which = 0; which < 2; ++which) {
    ScratchWorkDir dir{"upgrade"};
    Node node;
    node.quiz.workLogOpen = false;
    (which == 0 ? node.flags.dialogFinished : node.flags.logoffRequested) = true;
    node.log.OpenWorkLog();
    EXPECT_FALSE(node.workLog.isOpen());
    EXPECT_FALSE(node.quiz.workLogOpen);
    EXPECT_FALSE(Exists(dir.File("LOG.TMP")));
  }
}

TEST(UpgradeLog, AWorkLogThatCannotBeOpenedIsReported) {
  ScratchWorkDir dir{"upgrade"};
  std::filesystem::create_directory(dir.File("LOG.TMP"));
  Node node;
  node.quiz.workLogOpen = false;
  node.log.OpenWorkLog();
  EXPECT_FALSE(node.quiz.workLogOpen);
  ASSERT_EQ(node.reporter.reports.size(), 1u);
  EXPECT_EQ(node.reporter.reports[0].file, "LOG.TMP");
  EXPECT_EQ(node.reporter.reports[0].operation, '2');
  EXPECT_NE(node.reporter.reports[0].code, 0);
  EXPECT_TRUE(node.flags.errorLogged);
}

// Another node holds the upgrade log beyond the wait: nothing is appended, the failure is
// reported with the upgrade log's name, and the work log stays for the sysop.
TEST(UpgradeLog, ABusyUpgradeLogKeepsTheWorkLogAndIsReported) {
  ScratchWorkDir dir{"upgrade"};
  WriteFile(dir.File("UPGRADE.LOG"), "other node\r\n");
  const int holder = ::open(dir.File("UPGRADE.LOG").c_str(), O_WRONLY);
  ASSERT_NE(holder, -1);
  ASSERT_EQ(LockWholeFile(holder, true, 0), 0);

  Node node(200);
  node.WriteWorkLog(kBlock);
  node.EndOfCall("UPGRADE.LOG");
  EXPECT_EQ(ReadFile(dir.File("UPGRADE.LOG")), "other node\r\n");
  EXPECT_EQ(ReadFile(dir.File("LOG.TMP")), Lines(kBlock) + " \r\n");
  EXPECT_TRUE(node.flags.errorLogged);
  ASSERT_EQ(node.reporter.reports.size(), 1u);
  EXPECT_EQ(node.reporter.reports[0].code, 32);
  EXPECT_EQ(node.reporter.reports[0].file, "UPGRADE.LOG");
  EXPECT_EQ(node.reporter.reports[0].operation, '2');

  // The append itself waits and reports in the same way when the log is taken in between.
  node.flags.errorLogged = false;
  node.log.AppendWorkLog("UPGRADE.LOG");
  EXPECT_TRUE(node.flags.errorLogged);
  EXPECT_EQ(node.reporter.reports.size(), 2u);
  EXPECT_EQ(ReadFile(dir.File("UPGRADE.LOG")), "other node\r\n");

  UnlockWholeFile(holder);
  ::close(holder);
  node.EndOfCall("UPGRADE.LOG");
  EXPECT_EQ(ReadFile(dir.File("UPGRADE.LOG")), "other node\r\n" + Lines(kBlock));
  EXPECT_FALSE(Exists(dir.File("LOG.TMP")));
}

// Another node's append in progress is waited for, not given up on.
TEST(UpgradeLog, AnAppendOfAnotherNodeIsWaitedFor) {
  ScratchWorkDir dir{"upgrade"};
  WriteFile(dir.File("UPGRADE.LOG"), "");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  ASSERT_NE(other, -1);
  if (other == 0) {
    const int fd = ::open("UPGRADE.LOG", O_WRONLY | O_APPEND);
    LockWholeFile(fd, true, 0);
    (void)!::write(ready[1], "x", 1);
    ::usleep(300 * 1000);
    (void)!::write(fd, "other node\r\n", 12);
    UnlockWholeFile(fd);
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  Node node;
  node.WriteWorkLog(kBlock);
  node.EndOfCall("UPGRADE.LOG");
  int status = 0;
  ::waitpid(other, &status, 0);
  EXPECT_EQ(ReadFile(dir.File("UPGRADE.LOG")), "other node\r\n" + Lines(kBlock));
  EXPECT_TRUE(node.reporter.reports.empty());
  EXPECT_FALSE(Exists(dir.File("LOG.TMP")));
}

TEST(UpgradeLog, AnUpgradeLogThatCannotBeWrittenKeepsTheWorkLogAndIsReported) {
  ScratchWorkDir dir{"upgrade"};
  Node node;
  node.WriteWorkLog(kBlock);
  node.EndOfCall("NODIR\\UPGRADE.LOG");
  EXPECT_TRUE(node.flags.errorLogged);
  ASSERT_EQ(node.reporter.reports.size(), 1u);
  EXPECT_EQ(node.reporter.reports[0].code, 3);
  EXPECT_EQ(node.reporter.reports[0].file, "NODIR\\UPGRADE.LOG");
  EXPECT_EQ(node.reporter.reports[0].operation, '2');
  EXPECT_EQ(ReadFile(dir.File("LOG.TMP")), Lines(kBlock) + " \r\n");
}

// A disk with room for part of the block: the log is cut back to where it ended, and the work
// log stays under its own name, for the sysop and for the next caller's block to follow.
TEST(UpgradeLog, ABlockThatDoesNotFitLeavesTheLogAsItWasAndKeepsTheWorkLog) {
  ScratchWorkDir dir{"upgrade"};
  WriteFile(dir.File("UPGRADE.LOG"), "earlier caller\r\n");
  Node node;
  node.WriteWorkLog(kBlock);
  {
    scratch::FileSizeLimit full(40);
    node.EndOfCall("UPGRADE.LOG");
  }
  EXPECT_EQ(ReadFile(dir.File("UPGRADE.LOG")), "earlier caller\r\n");
  EXPECT_EQ(ReadFile(dir.File("LOG.TMP")), Lines(kBlock) + " \r\n");
  EXPECT_TRUE(node.flags.errorLogged);
  ASSERT_EQ(node.reporter.reports.size(), 1u);
  EXPECT_EQ(node.reporter.reports[0].file, "UPGRADE.LOG");
  EXPECT_EQ(node.reporter.reports[0].code, 39);
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"LOG.TMP", "UPGRADE.LOG"}));

  Node next;
  next.WriteWorkLog(kNextBlock);
  next.EndOfCall("UPGRADE.LOG");
  EXPECT_EQ(ReadFile(dir.File("UPGRADE.LOG")),
            "earlier caller\r\n" + Lines(kBlock) + " \r\n" + Lines(kNextBlock));
  EXPECT_EQ(Names(dir), std::vector<std::string>{"UPGRADE.LOG"});
}

TEST(UpgradeLog, AMissingWorkLogLeavesTheUpgradeLogUntouched) {
  ScratchWorkDir dir{"upgrade"};
  Node node;
  node.log.AppendWorkLog("UPGRADE.LOG");
  EXPECT_FALSE(Exists(dir.File("UPGRADE.LOG")));
  ASSERT_EQ(node.reporter.reports.size(), 1u);
  EXPECT_EQ(node.reporter.reports[0].code, 2);
  EXPECT_EQ(node.reporter.reports[0].file, "UPGRADE.LOG");
}

TEST(UpgradeLog, DeletingSetsTheErrorCodeAndReportsNothing) {
  ScratchWorkDir dir{"upgrade"};
  Node node;
  node.log.DeleteWorkLog();
  EXPECT_EQ(node.reporter.errorCode, 2);
  WriteFile(dir.File("LOG.TMP"), "x");
  node.log.DeleteWorkLog();
  EXPECT_EQ(node.reporter.errorCode, 0);
  EXPECT_FALSE(Exists(dir.File("LOG.TMP")));
  EXPECT_TRUE(node.reporter.reports.empty());
}

TEST(UpgradeLog, FileExistsOnlyForOrdinaryFiles) {
  ScratchWorkDir dir{"upgrade"};
  Node node;
  WriteFile(dir.File("A.LOG"), "x");
  std::filesystem::create_directory(dir.File("D"));
  EXPECT_TRUE(node.log.FileExists("a.log"));
  EXPECT_EQ(node.files.currentFileName(), "a.log");
  EXPECT_FALSE(node.log.FileExists("D"));
  EXPECT_FALSE(node.log.FileExists("B.LOG"));
  EXPECT_FALSE(node.log.FileExists("NODIR\\B.LOG"));
}

// ---- a door killed while it hands its work log over ----

// The pieces an upgrade log is made of in these cases.
enum class Piece {
  kEarlier,    // an earlier caller's block
  kHalfOfA,    // the first half of the killed door's block
  kA,          // the killed door's block
  kKeptLine,   // the closing line of a work log that was kept for the next caller
  kOtherNode,  // another node's block
  kB,          // the next caller's block on the killed door's node
};

struct KillCase {
  const char* name;
  HandOverStep step;    // the door is killed once this step is done
  bool halfWritten;     // its write was cut short after half of its block
  bool otherNodeAfter;  // another node appended between the kill and the next call
  std::vector<Piece> log;
};

void PrintTo(const KillCase& c, std::ostream* os) {
  *os << c.name;
}

class KilledHandOver : public ::testing::TestWithParam<KillCase> {};

// The door on the same node at the next call finishes what the killed one began: each block
// is in the log once, and no work file is left.
TEST_P(KilledHandOver, LeavesEachBlockInTheLogOnce) {
  const KillCase& c = GetParam();
  ScratchWorkDir dir{"upgrade"};
  const std::map<Piece, std::string> pieces = {
      {Piece::kEarlier, "earlier caller\r\n"},
      {Piece::kHalfOfA, Lines(kBlock).substr(0, Lines(kBlock).size() / 2)},
      {Piece::kA, Lines(kBlock)},
      {Piece::kKeptLine, " \r\n"},
      {Piece::kOtherNode, "other node\r\n"},
      {Piece::kB, Lines(kNextBlock)}};
  WriteFile(dir.File("UPGRADE.LOG"), pieces.at(Piece::kEarlier));
  const pid_t killed = ::fork();
  ASSERT_NE(killed, -1);
  if (killed == 0) {
    Node node(kBlockLockWaitMs, [&c, &pieces](HandOverStep step) {
      if (step != c.step) return;
      if (c.halfWritten) {
        const int fd = ::open("UPGRADE.LOG", O_WRONLY | O_APPEND);
        const std::string& half = pieces.at(Piece::kHalfOfA);
        (void)!::write(fd, half.data(), half.size());
      }
      ::raise(SIGKILL);
    });
    node.WriteWorkLog(kBlock);
    node.EndOfCall("UPGRADE.LOG");
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(killed, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the door was to be killed";
  if (c.otherNodeAfter) {
    Node other;
    other.state.workLogName = "LOG2.TMP";
    other.WriteWorkLog({"other node"});
    other.EndOfCall("UPGRADE.LOG");
  }

  Node next;
  next.WriteWorkLog(kNextBlock);
  next.EndOfCall("UPGRADE.LOG");
  EXPECT_TRUE(next.reporter.reports.empty());
  std::string expected;
  for (Piece p : c.log) expected += pieces.at(p);
  EXPECT_EQ(ReadFile(dir.File("UPGRADE.LOG")), expected);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"UPGRADE.LOG"});
}

using P = Piece;
INSTANTIATE_TEST_SUITE_P(
    Steps, KilledHandOver,
    ::testing::Values(
        // Not handed over yet: the work log is the next caller's to add to, as a kept one is.
        KillCase{"OnceTheLogIsHeld",
                 HandOverStep::kLocked,
                 false,
                 false,
                 {P::kEarlier, P::kA, P::kKeptLine, P::kB}},
        KillCase{"OnceTheWorkLogIsRenamed",
                 HandOverStep::kRenamed,
                 false,
                 false,
                 {P::kEarlier, P::kA, P::kB}},
        // The half that went in is the end of the log: it is cut off before the whole block.
        KillCase{"InsideTheWriteOfItsBlock",
                 HandOverStep::kRenamed,
                 true,
                 false,
                 {P::kEarlier, P::kA, P::kB}},
        // Another node wrote after the half, which cannot be taken out without its block.
        KillCase{"InsideTheWriteWithAnotherNodeAfterIt",
                 HandOverStep::kRenamed,
                 true,
                 true,
                 {P::kEarlier, P::kHalfOfA, P::kOtherNode, P::kA, P::kB}},
        KillCase{
            "OnceTheBlockIsIn", HandOverStep::kAppended, false, false, {P::kEarlier, P::kA, P::kB}},
        KillCase{"OnceTheBlockIsInWithAnotherNodeAfterIt",
                 HandOverStep::kAppended,
                 false,
                 true,
                 {P::kEarlier, P::kA, P::kOtherNode, P::kB}},
        KillCase{"OnceTheHandOverIsDone",
                 HandOverStep::kDone,
                 false,
                 false,
                 {P::kEarlier, P::kA, P::kB}}),
    test::CaseName());

// Twenty nodes end their calls at the same moment: the upgrade log holds twenty whole blocks,
// none inside another, and no work log is left.
TEST(UpgradeLog, TwentyNodesAppendingAtOnceLeaveTwentyWholeBlocks) {
  constexpr int kNodes = 20;
  constexpr int kLinesPerBlock = 300;
  ScratchWorkDir dir{"upgrade"};
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int n = 1; n <= kNodes; ++n) {
    const pid_t pid = ::fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      ::close(start[1]);
      Node node;
      node.board.multiNode = true;
      node.board.nodeNumber = std::to_string(n);
      std::vector<std::string> lines{"From: NODE " + std::to_string(n)};
      for (int i = 0; i < kLinesPerBlock; ++i)
        lines.push_back("A: node " + std::to_string(n) + " line " + std::to_string(i));
      node.WriteWorkLog(lines);
      char c;
      (void)!::read(start[0], &c, 1);  // every node goes at once
      node.EndOfCall("UPGRADE.LOG");
      ::_exit(node.flags.errorLogged ? 1 : 0);
    }
    children.push_back(pid);
  }
  ::close(start[0]);
  ::close(start[1]);
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::istringstream log(ReadFile(dir.File("UPGRADE.LOG")));
  std::map<int, int> blocks;
  std::string line;
  while (std::getline(log, line)) {
    ASSERT_EQ(line.rfind("From: NODE ", 0), 0u) << "a block begins inside another: " << line;
    const int n = std::stoi(line.substr(11, line.size() - 12));
    ++blocks[n];
    for (int i = 0; i < kLinesPerBlock; ++i) {
      ASSERT_TRUE(std::getline(log, line));
      ASSERT_EQ(line, "A: node " + std::to_string(n) + " line " + std::to_string(i) + "\r");
    }
  }
  EXPECT_EQ(blocks.size(), static_cast<std::size_t>(kNodes));
  for (const auto& [n, count] : blocks) EXPECT_EQ(count, 1) << "node " << n;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().extension(), ".LOG") << entry.path();
}

}  // namespace
}  // namespace qg
