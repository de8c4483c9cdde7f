/*
 * Runs the error report in a scratch directory made the current one, so that QUIZGATE.ERR is a
 * real file whose bytes are compared with the expected text. The fixture joins one report to a
 * clock set by hand, the door's flags and hooks that keep what the fatal path logs. A test sets a
 * code, reports it and then looks at the file, the errorLogged flag or the sysop's copy. Further
 * tests keep the file from opening, make its write fail at a size limit, and let two processes
 * append at the same time.
 */
#include "control/error_report.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/fatal.h"
#include "dosfile/file_layer.h"
#include "dosfile/runtime_error.h"
#include "dosfile/text_file.h"
#include "support/scratch_dir.h"
#include "util/halt.h"

namespace qg {
namespace {

class LoggingHooks : public FatalHooks {
 public:
  void ShowAndLog(std::string_view text, bool) override { logged.emplace_back(text); }
  std::vector<std::string> logged;
};

// Members are built in the order they are declared, and the later ones are given the earlier ones:
// fatal_ needs files_, params_, clock_, doorFlags_ and hooks_, and report_ needs fatal_ as well.
// Keep that order when adding a member.
class ErrorReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The report opens its file by a bare name, so the process has to stand in the scratch
    // directory. The current directory belongs to the whole process, so TearDown goes back to the
    // old one for the tests that follow.
    ASSERT_NE(getcwd(oldDir_, sizeof oldDir_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    // One case expects the note that drive Q: has no variable; a value inherited from the
    // environment would change that text.
    unsetenv("DOSDRIVE_Q");
  }
  void TearDown() override { ASSERT_EQ(chdir(oldDir_), 0); }

  bool Report(std::int16_t code, std::string_view name, char operation) {
    // The code is a field of the report and not an argument, and ReportError can replace it, so it
    // is set afresh before each call.
    report_.errorCode = code;
    return report_.ReportError(name, operation);
  }

  test::ScratchDir dir_;
  char oldDir_[4096] = {};
  ManualClock clock_{{1992, 7, 4, 9, 3, 0, 0}};
  SilentText debug_;
  FileLayer files_{clock_, &debug_};
  MessageParams params_;
  DoorFlags doorFlags_;
  LoggingHooks hooks_;
  FatalPath fatal_{files_, params_, clock_, doorFlags_, &hooks_};
  std::string name_ = "JOHN Q PUBLIC";
  ErrorReport report_{files_, fatal_, clock_, doorFlags_, [this] { return name_; }};
};

TEST_F(ErrorReportTest, EntriesReadAsTheSysopExpectsThem) {
  struct Case {
    std::int16_t code;
    const char* fileName;
    char operation;
    std::string entry;
  };
  const std::string head =
      "\r\n"
      "Online at the time of the error : JOHN Q PUBLIC\r\n"
      "Time of the error : 07-04-92 (09:03)\r\n";
  // Operation '1' gives the "Unable to read" line and '2' the "Unable to write" line. '3' is
  // neither, so that entry has no line for the file and is four lines long instead of five.
  const std::vector<Case> cases = {
      {2, "QUIZGATE.CFG", '1',
       head + "Unable to read QUIZGATE.CFG (" + dir_.File("QUIZGATE.CFG") +
           ")\r\nError : DOS: File not found\r\n"},
      {3, "Q:\\QUIZ\\SURVEY.DTA", '1',
       head + "Unable to read Q:\\QUIZ\\SURVEY.DTA (drive Q: has no DOSDRIVE_Q variable)\r\n"
              "Error : DOS: Path not found\r\n"},
      // The name was never looked for: the variable is what is missing.
      {105, "C:\\PCB\\UPG%PCBNODE%.LOG", '2',
       head + "Unable to write C:\\PCB\\UPG%PCBNODE%.LOG\r\nError : I/O: File not open for "
              "output\r\n"},
      {300, "ANY.FILE", '3', head + "Error : UNKNOWN: 300\r\n"},
  };
  for (const Case& c : cases) {
    // Entries are appended and errorLogged stays up once set, so each case starts without either;
    // otherwise an earlier case could satisfy the checks of a later one.
    std::remove("QUIZGATE.ERR");
    doorFlags_.errorLogged = false;
    EXPECT_FALSE(Report(c.code, c.fileName, c.operation)) << c.code;
    EXPECT_TRUE(doorFlags_.errorLogged) << c.code;
    EXPECT_EQ(dir_.Read("QUIZGATE.ERR"), c.entry) << c.code;
  }
  EXPECT_FALSE(dir_.Exists("$door.err"));
}

// A text file whose opening failed with a reported error gives 65535 as its result; the entry
// names the failure the file layer met, never UNKNOWN: -1.
TEST_F(ErrorReportTest, TheResultOfAReportedOpenFailureIsNamedByItsDosError) {
  const std::string head =
      "\r\n"
      "Online at the time of the error : JOHN Q PUBLIC\r\n"
      "Time of the error : 07-04-92 (09:03)\r\n";
  // NODIR does not exist, so the opening fails and answers 65535. Cast to 16 bits that is -1, the
  // value ReportError looks for before it takes the file layer's last failure, here 3.
  // UPGRADE.LOG, the name reported, plays no part in finding the code.
  TextFile nowhere = files_.dos_assign("NODIR\\LOG.TMP");
  const int result = nowhere.OpenForReading();
  ASSERT_EQ(result, TextFile::kReportedOpenFailure);
  EXPECT_FALSE(Report(static_cast<std::int16_t>(result), "UPGRADE.LOG", '2'));
  const std::string entry = dir_.Read("QUIZGATE.ERR");
  // The search is for a capital E, so the two heading lines with "error : " do not match, and the
  // comparison runs to the end of the file.
  EXPECT_EQ(entry.substr(entry.rfind("Error : ")), "Error : DOS: Path not found\r\n") << entry;
  EXPECT_EQ(entry.find("UNKNOWN"), std::string::npos) << entry;
}

TEST_F(ErrorReportTest, CodeZeroWritesNothing) {
  EXPECT_TRUE(Report(0, "QUIZGATE.CFG", '1'));
  EXPECT_FALSE(doorFlags_.errorLogged);
  EXPECT_FALSE(dir_.Exists("QUIZGATE.ERR"));
}

TEST_F(ErrorReportTest, EntriesAreAppendedAndTheFileNeverShrinks) {
  dir_.Write("QUIZGATE.ERR", "older entries\r\n");
  EXPECT_FALSE(Report(2, "A.LST", '1'));
  // The report asks for the name and the time when it writes, so the second entry must show SYSOP
  // and, one minute on, 09:04, while the first keeps its own.
  name_ = "SYSOP";
  clock_.Advance(60 * 1000);
  EXPECT_FALSE(Report(5, "B.ANS", '2'));
  EXPECT_EQ(dir_.Read("QUIZGATE.ERR"),
            "older entries\r\n"
            "\r\nOnline at the time of the error : JOHN Q PUBLIC\r\n"
            "Time of the error : 07-04-92 (09:03)\r\n"
            "Unable to read A.LST (" +
                dir_.File("A.LST") +
                ")\r\nError : DOS: File not found\r\n"
                "\r\nOnline at the time of the error : SYSOP\r\n"
                "Time of the error : 07-04-92 (09:04)\r\n"
                "Unable to write B.ANS (" +
                dir_.File("B.ANS") + ")\r\nError : DOS: File access denied\r\n");
}

TEST_F(ErrorReportTest, AnUnopenableErrorFileStillCountsTheFailure) {
  // A directory of that name cannot be opened for writing, even by root, whom permission bits
  // would not stop. No write is begun, so the failure is not fatal.
  ASSERT_EQ(mkdir(dir_.File("QUIZGATE.ERR").c_str(), 0755), 0);
  EXPECT_FALSE(Report(2, "QUIZGATE.CFG", '1'));
  EXPECT_TRUE(doorFlags_.errorLogged);
  EXPECT_FALSE(dir_.Exists("$door.err"));
  // The sysop's copy of the failure says that the file did not get it.
  EXPECT_EQ(report_.EnteredThisCall(),
            "Could not be entered in QUIZGATE.ERR (" + dir_.File("QUIZGATE.ERR") +
                "):\n Unable to read QUIZGATE.CFG (" + dir_.File("QUIZGATE.CFG") +
                ")\n Error : DOS: File not found\n");
}

TEST_F(ErrorReportTest, AFailedWriteOfAnOpenedErrorFileIsFatal) {
  // The file already holds as many bytes as the limit set below allows: it opens, but the first
  // byte appended fails.
  dir_.Write("QUIZGATE.ERR", std::string(100, 'x'));
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  // Only the soft limit is lowered; with the hard limit untouched, the old value can be put back
  // without privileges.
  small.rlim_cur = 100;
  // Past the limit the default action of SIGXFSZ ends the process; ignored, it lets the write
  // return an error that the report can see.
  auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int exitCode = -1;
  try {
    Report(2, "QUIZGATE.CFG", '1');
  } catch (const Halt& halt) {
    exitCode = halt.exitCode;
  }
  // Put back before the checks, because the limit also binds whatever the test program itself
  // writes to a file.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldSignal);

  EXPECT_EQ(exitCode, 99);
  // The address in the message is the hash of the file's name, split into its upper and lower 16
  // bits; 101 is the code for a disk write error.
  std::uint32_t address = Fnv1a("QUIZGATE.ERR");
  char expected[64];
  std::snprintf(expected, sizeof expected, "Runtime error: 101 PC=%04X:%04X", address >> 16,
                address & 0xFFFF);
  EXPECT_EQ(hooks_.logged, std::vector<std::string>{expected});
}

// Each process writes its entries; every entry must come out whole.
TEST_F(ErrorReportTest, EntriesOfTwoNodesNeverInterleave) {
  constexpr int kEntries = 300;
  std::vector<pid_t> children;
  for (int node = 1; node <= 2; ++node) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Each child builds its own report and file layer, as two nodes would, so only the lock on
      // the file keeps their entries apart.
      ManualClock clock{{1992, 7, 4, 9, 3, 0, 0}};
      SilentText debug;
      FileLayer files(clock, &debug);
      MessageParams params;
      DoorFlags flags;
      FatalPath fatal(files, params, clock, flags);
      std::string caller = "CALLER ON NODE " + std::to_string(node);
      ErrorReport report(files, fatal, clock, flags, [&] { return caller; });
      for (int n = 0; n < kEntries; ++n) {
        report.errorCode = 5;
        report.ReportError("NODE" + std::to_string(node) + ".LOG", '2');
      }
      // Leaves at once, so that the child neither runs on into the parent's checks nor flushes
      // output buffers copied by the fork.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::istringstream in(dir_.Read("QUIZGATE.ERR"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Two nodes with 300 entries of five lines make 3000 lines. Splitting at the line feed leaves
  // the carriage return on each line.
  ASSERT_EQ(lines.size(), 2u * kEntries * 5);
  int perNode[3] = {0, 0, 0};
  for (std::size_t i = 0; i < lines.size(); i += 5) {
    ASSERT_EQ(lines[i], "\r") << "entry at line " << i;
    ASSERT_EQ(lines[i + 1].rfind("Online at the time of the error : CALLER ON NODE ", 0), 0u);
    // The carriage return is the last character, so the node's digit is the one before it. The
    // file line must carry the same digit, which shows that both lines came from one entry.
    char node = lines[i + 1][lines[i + 1].size() - 2];
    ASSERT_TRUE(node == '1' || node == '2');
    ASSERT_EQ(lines[i + 2], "Time of the error : 07-04-92 (09:03)\r");
    ASSERT_EQ(lines[i + 3], std::string("Unable to write NODE") + node + ".LOG (" +
                                dir_.File(std::string("NODE") + node + ".LOG") + ")\r");
    ASSERT_EQ(lines[i + 4], "Error : DOS: File access denied\r");
    ++perNode[node - '0'];
  }
  EXPECT_EQ(perNode[1], kEntries);
  EXPECT_EQ(perNode[2], kEntries);
}

}  // namespace
}  // namespace qg
