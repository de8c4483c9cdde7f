/*
 * Drives CallerLog against a scratch log file, with an ordinary file in place of the printer, and
 * checks the exact bytes that arrive in each. The fixture owns the board settings and door info
 * that CallerLog refers to, so a test can change a path, port or switch between two calls and see
 * it take effect. Besides layout and macros, the tests cover a log that is missing, locked or
 * shared by two processes, and a printer that fails.
 */
#include "host/caller_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "dosfile/file_layer.h"
#include "host/board_settings.h"
#include "host/door_info.h"
#include "support/board_fixtures.h"
#include "support/display_rig.h"
#include "support/scratch_dir.h"
#include "util/saved.h"

namespace qg {
namespace {

class CallerLogTest : public ::testing::Test {
 protected:
  // The path can be set after log_ was built, because CallerLog keeps a reference to board_ and
  // looks the path up for each line.
  void SetUp() override {
    savestr(board_.callerLogPath, dir_.File("CALLER"));
    info_.FromFileBytes(test::PcboardSys({}));  // printer off
    rig_.source.values[Macro::FullName] = "JOHN DOE";
  }

  // The caller log's lines, each with its CR LF.
  std::vector<std::string> LogLines() const {
    // Cuts the file into 64-byte pieces, 62 characters plus CR LF. The remainder is checked too,
    // since a partial last line would otherwise just be one more, shorter entry.
    std::string log = dir_.Read("CALLER");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < log.size(); at += 64) lines.push_back(log.substr(at, 64));
    EXPECT_EQ(log.size() % 64, 0u) << "every line is 64 bytes";
    return lines;
  }
  // The device name is fixed when a CallerLog is built, so a new one replaces the old. A time-out
  // handler set earlier is lost with it: call this first. The port must not be 0, or PrintText
  // returns without writing.
  void PrinterOn(const std::string& device) {
    info_.Set(DoorInfo::kPrinterOn, true);
    board_.printerPort = 1;
    log_.emplace(files_, rig_.display, info_, board_, device);
  }
  CallerLog& log() { return *log_; }

  test::ScratchDir dir_;
  testing::DisplayRig rig_;
  FileLayer files_{rig_.clock};
  DoorInfo info_;
  BoardSettings board_;
  // Declared last because it refers to the members above, which must exist before it and outlive
  // it.
  std::optional<CallerLog> log_{std::in_place, files_, rig_.display, info_, board_, ""};
};

TEST_F(CallerLogTest, EveryLineIs62CharactersAndCrLf) {
  struct Case {
    std::string text;
    std::string line;
  };
  // "@USER@ logged" has 13 characters but 15 once expanded, hence 47 blanks. Padding before
  // expansion would add 49 and end at 64, too wide for the log.
  const std::vector<Case> cases = {
      {"", std::string(62, ' ')},
      {"Hello", "Hello" + std::string(57, ' ')},
      {std::string(70, 'x'), std::string(62, 'x')},
      {std::string(62, 'y'), std::string(62, 'y')},
      {"@USER@ logged", "JOHN DOE logged" + std::string(47, ' ')},  // macros expanded
  };
  for (const Case& c : cases) log().LogLine(c.text);
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines[i], cases[i].line + "\r\n");
}

TEST_F(CallerLogTest, LinesAreAppendedToWhatTheLogHolds) {
  dir_.Write("CALLER", std::string(62, 'o') + "\r\n");
  log().LogLine("new");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{std::string(62, 'o') + "\r\n",
                                                  "new" + std::string(59, ' ') + "\r\n"}));
}

TEST_F(CallerLogTest, ShowAndLogShowsInWhiteAndLogsWithSixBlanks) {
  rig_.state.ansiColor = true;
  log().ShowAndLog("Carrier Lost ...", true);
  // $WHITE$ reaches the caller as an escape sequence because colour was switched on above. The log
  // line below has no trace of it, as the colour is added only to the shown text.
  EXPECT_EQ(rig_.caller(), "\x1b[0;1;37mCarrier Lost ...\r\n");
  log().ShowAndLog("Quietly", false);
  EXPECT_EQ(rig_.caller(), "") << "not shown";
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"      Carrier Lost ..." + std::string(40, ' ') + "\r\n",
                                      "      Quietly" + std::string(49, ' ') + "\r\n"}));
}

TEST_F(CallerLogTest, WithoutALogOrWithAnUnopenableOneTheLineIsDropped) {
  // With no path LogLine returns before touching a file. The second path lies in a directory that
  // does not exist, and the log must not create it.
  board_.callerLogPath.reset();
  log().LogLine("nowhere");
  EXPECT_FALSE(dir_.Exists("CALLER"));
  savestr(board_.callerLogPath, dir_.File("MISSING/CALLER"));
  log().LogLine("nowhere either");  // no throw, no fatal report
  EXPECT_FALSE(dir_.Exists("MISSING"));
}

// Another program holding the whole log locked (a write lock over it from offset 0): a door
// briefly holding it is waited for, one that keeps it costs the line and not the call.
TEST_F(CallerLogTest, ALockedLogIsWaitedForBrieflyThenTheLineIsDropped) {
  dir_.Write("CALLER", "");
  const int holder = ::open(dir_.File("CALLER").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_NE(holder, -1);
  // The zeroed start and length cover the file from its first byte to its end, however far it
  // grows, so appended bytes are locked as well.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // An open-file-description lock belongs to this descriptor, not to the process, so it also shuts
  // out the door's own open of the log in this same process. A plain F_SETLK lock would not
  // conflict there.
  ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);

  // Returns after about half a second, the longest LogLine waits for the lock.
  log().LogLine("while it is held");
  EXPECT_EQ(dir_.Read("CALLER"), "") << "nothing written under another's lock";
  EXPECT_EQ(files_.lastFailure(), 32);
  EXPECT_FALSE(files_.lastFailureReported()) << "no trace and no pause of three seconds";

  // 50 ms is well inside the 500 ms wait, so the next LogLine meets the lock at first and still
  // gets its line written.
  std::thread release([holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    struct flock unlock {};
    unlock.l_type = F_UNLCK;
    unlock.l_whence = SEEK_SET;
    ::fcntl(holder, F_OFD_SETLK, &unlock);
  });
  log().LogLine("once it is let go");
  // The thread must have finished before the descriptor is closed, as it unlocks through it.
  release.join();
  ::close(holder);
  // Only the second line is there: a dropped line is not kept for a later write.
  EXPECT_EQ(LogLines(),
            std::vector<std::string>{"once it is let go" + std::string(45, ' ') + "\r\n"});
}

TEST_F(CallerLogTest, TwoNodesAppendingNeverTearEachOthersLines) {
  constexpr int kLinesEach = 300;
  std::vector<pid_t> children;
  for (char letter : {'A', 'B'}) {
    pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0; i < kLinesEach; ++i) log().LogLine(std::string(62, letter));
      // Ends the child at once, without the fixture's destructors or the remaining tests, which
      // belong to the parent alone.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::map<char, int> counts;
  for (const std::string& line : LogLines()) {
    // Each writer uses a single letter, so a line mixing both, or one out of step with the 64-byte
    // grid, differs from 62 copies of its first character. The counts below then show that no line
    // was dropped while the two competed for the lock.
    ASSERT_EQ(line, std::string(62, line[0]) + "\r\n") << "a torn line";
    ++counts[line[0]];
  }
  EXPECT_EQ(counts['A'], kLinesEach);
  EXPECT_EQ(counts['B'], kLinesEach);
}

TEST_F(CallerLogTest, ThePrinterEchoesTheLogWhenItsSwitchIsOn) {
  // The printer is opened without being created, so the file has to exist beforehand.
  dir_.Write("LPT", "");
  PrinterOn(dir_.File("LPT"));
  log().LogLine("@USER@ printed");
  // LogLine prints after expanding but before padding to the log's width.
  EXPECT_EQ(dir_.Read("LPT"), "JOHN DOE printed\r\n") << "expanded, not padded";
  info_.Set(DoorInfo::kPrinterOn, false);
  log().LogLine("not printed");
  EXPECT_EQ(dir_.Read("LPT"), "JOHN DOE printed\r\n");
  EXPECT_EQ(LogLines().size(), 2u);
}

TEST_F(CallerLogTest, PrintingSendsAtMost128CharactersAndNothingWithoutAPrinter) {
  dir_.Write("LPT", "");
  PrinterOn(dir_.File("LPT"));
  log().PrintText(std::string(200, 'p'));
  EXPECT_EQ(dir_.Read("LPT"), std::string(128, 'p'));
  board_.printerPort = 0;
  log().PrintText("more");
  EXPECT_EQ(dir_.Read("LPT"), std::string(128, 'p'));
}

TEST_F(CallerLogTest, AnUnwritablePrinterIsTheTimeOutThatTurnsPrintingOff) {
  // The directory is missing, so opening the device fails, which PrintText treats just like a
  // time-out.
  PrinterOn(dir_.File("NO/SUCH/LPT"));
  int timeouts = 0;
  log().SetPrinterTimeoutHandler([&timeouts] { ++timeouts; });
  log().LogLine("lost on paper");
  EXPECT_EQ(info_.Get(DoorInfo::kPrinterOn.text()), " 0");
  EXPECT_EQ(timeouts, 1);
  EXPECT_EQ(LogLines().size(), 1u) << "the caller log still gets the line";
  // The first failure set the switch to " 0", so LogLine no longer calls PrintText and the handler
  // cannot run again.
  log().LogLine("again");
  EXPECT_EQ(timeouts, 1) << "printing stays off";
}

TEST(PrinterDevicePath, LptdevElseTheLinePrinterDevice) {
  // Ports count from 1 and the devices from 0, so port 3 is lp2. A given device name wins whatever
  // the port.
  EXPECT_EQ(PrinterDevicePath(1, ""), "/dev/lp0");
  EXPECT_EQ(PrinterDevicePath(3, ""), "/dev/lp2");
  EXPECT_EQ(PrinterDevicePath(2, "/var/spool/lpt"), "/var/spool/lpt");
}

}  // namespace
}  // namespace qg
