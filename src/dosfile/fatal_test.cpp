/*
 * Checks the fatal path and the checked file operations against real files in a scratch directory,
 * with a manual clock so that pauses take no real time. RecordingHooks stands in for the display,
 * line and log and keeps every request as a text event, which lets tests compare order as well as
 * content. ExitCodeOf turns the thrown Halt into a number, with -1 for code that returned. Reports
 * are appended to "$door.err", so tests that loop over cases remove the file or use separate
 * outputs.
 */
#include "dosfile/fatal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/file_layer.h"
#include "support/board_fixtures.h"
#include "support/scratch_dir.h"
#include "util/halt.h"
#include "util/strings.h"

namespace qg {
namespace {

// The expanded form of the header with the default door name and version; the date, time, node and
// user match the fixed texts of RecordingHooks.
constexpr std::string_view kHeader = "03-15-92 14:05 (3) JOHN DOE in QuizGate 3.40 of 04-01-91";

// Records what the fatal path asks of the display, the line and the logs, and expands the
// macros of the report header to fixed texts.
class RecordingHooks : public FatalHooks {
 public:
  explicit RecordingHooks(const MessageParams& params) : params_(params) {}

  std::string ExpandMacros(std::string_view text) override {
    // The parameters are read through a reference at this moment, so values that the fatal path
    // sets just before its report are the ones expanded.
    std::string line = ExpandMessageParams(text, params_);
    ReplaceAll(line, "@SYSDATE@", "03-15-92");
    ReplaceAll(line, "@SYSTIME@", "14:05");
    ReplaceAll(line, "$NODE$", "3");
    ReplaceAll(line, "@USER@", "JOHN DOE");
    return line;
  }
  void NewLine() override { events.push_back("newline"); }
  void WriteLocal(std::string_view text) override {
    events.push_back("local:" + std::string(text));
  }
  void LocalBeep() override { events.push_back("beep"); }
  void ShowAndLog(std::string_view text, bool show) override {
    events.push_back(std::string(show ? "shown+logged:" : "logged:") + std::string(text));
  }
  void ShowRawLine(std::string_view text) override { events.push_back("raw:" + std::string(text)); }
  bool LocalMode() override { return localMode; }
  void ClosePort() override { events.push_back("close port"); }
  void CloseCapture() override { events.push_back("close capture"); }
  // With keyAfterWaits at 30 the key shows up once 30 waits are counted; at 0 it is there from the
  // first question.
  bool LocalKeyWaiting() override { return keyAfterWaits >= 0 && waits >= keyAfterWaits; }
  bool LocalScreenWatched() override { return watched; }
  bool StandardErrorIsCallerLine() override { return standardErrorIsLine; }
  void WaitForLocalKey(Clock& clock, std::int64_t ms) override {
    ++waits;
    // Sleeping on the clock passed in lets a test read the length of the pause from sleptMs.
    clock.Sleep(ms);
  }

  bool Saw(std::string_view event) const {
    // Compares whole events, prefix included, so a text with anything added to it does not match.
    return std::find(events.begin(), events.end(), event) != events.end();
  }

  std::vector<std::string> events;
  bool localMode = true;
  int keyAfterWaits = -1;  // a local key waits once this many waits have passed; -1 never
  int waits = 0;
  bool watched = true;
  bool standardErrorIsLine = false;

 private:
  const MessageParams& params_;
};

// Standard error sent to a file for the life of the object.
class StandardErrorCapture {
 public:
  StandardErrorCapture(const test::ScratchDir& dir, std::string name)
      : dir_(dir), name_(std::move(name)) {
    // Keeps a duplicate of the real standard error, which Restore later puts back.
    saved_ = dup(STDERR_FILENO);
    int fd = open(dir_.File(name_).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDERR_FILENO);
    // Standard error now has its own descriptor for the file, so this one is no longer needed.
    close(fd);
  }
  ~StandardErrorCapture() { Restore(); }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
  // What was written, standard error given back.
  std::string Text() {
    // Restored first, so nothing more reaches the file while it is read; the destructor then finds
    // saved_ at -1 and does nothing.
    Restore();
    return dir_.Read(name_);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  const test::ScratchDir& dir_;
  std::string name_;
  int saved_ = -1;
};

// Takes the file layer's debug lines into memory, so they do not mix with the standard error that
// some tests capture.
class QuietDebugText : public DebugText {
 public:
  void WriteLine(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  // readdir gives names in no fixed order, so they are sorted to make comparison possible.
  std::sort(names.begin(), names.end());
  return names;
}

// A USERS-like file: count records of 400 bytes, record n filled with the letter 'A' + n.
std::string UsersFile(int count) {
  std::string bytes;
  for (int n = 0; n < count; ++n) bytes.append(400, static_cast<char>('A' + n));
  return bytes;
}

// Each test gets its own directory, clock, parameters and hooks. The order of the members matters:
// fatal_ keeps references to the ones declared above it, so it is built last and destroyed first.
class FatalPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(oldDir_, sizeof oldDir_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    // Makes drive C: lead to the scratch directory, so DOS names such as C:\PCB\USERS reach files
    // made by the test.
    setenv("DOSDRIVE_C", dir_.path().c_str(), 1);
  }
  // Leaves the scratch directory before dir_ is destroyed, since members outlive TearDown.
  void TearDown() override { ASSERT_EQ(chdir(oldDir_), 0); }

  // Runs what must end the door; the exit code it ended with, or -1 when it returned.
  static int ExitCodeOf(const std::function<void()>& run) {
    // Only Halt is caught. Any other exception that escapes the fatal path, such as its internal
    // nested one, fails the test.
    try {
      run();
    } catch (const Halt& halt) {
      return halt.exitCode;
    }
    return -1;
  }

  std::string ErrorFile() const { return dir_.Read("$door.err"); }
  std::string ReportOf(std::string_view message) const {
    return std::string(kHeader) + "\r\n " + std::string(message) + "\r\n";
  }

  test::ScratchDir dir_;
  char oldDir_[4096] = {};
  ManualClock clock_{{1992, 3, 15, 14, 5, 0, 0}};
  QuietDebugText debug_;
  FileLayer files_{clock_, &debug_};
  MessageParams params_;
  DoorFlags doorFlags_;
  RecordingHooks hooks_{params_};
  FatalPath fatal_{files_, params_, clock_, doorFlags_, &hooks_};
};

TEST_F(FatalPathTest, ReportGoesToTheErrorFileAndTheDoorEndsWith99) {
  EXPECT_EQ(ExitCodeOf([&] { fatal_.FatalError("Something broke"); }), 99);
  EXPECT_EQ(ErrorFile(), ReportOf("Something broke"));
  // The error file is the only thing left behind; the report leaves no helper file in the
  // directory.
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"$door.err"});
}

TEST_F(FatalPathTest, ReportsAreAppendedToAnExistingErrorFile) {
  dir_.Write("$door.err", "earlier line\r\n");
  EXPECT_EQ(ExitCodeOf([&] { fatal_.FatalError("first"); }), 99);
  EXPECT_EQ(ExitCodeOf([&] { fatal_.FatalError("second"); }), 99);
  EXPECT_EQ(ErrorFile(), "earlier line\r\n" + ReportOf("first") + ReportOf("second"));
}

TEST_F(FatalPathTest, ScreenCallerAndLogSeeTheReportInOrder) {
  struct Case {
    bool localMode;
    std::vector<std::string> events;
  };
  const std::string header(kHeader);
  const std::vector<std::string> tail = {"close port", "close capture",
                                         "local:(15 second delay) Press (Enter): ", "beep", "beep"};
  std::vector<std::string> local = {"newline", "local:" + header, "local:\r\n",
                                    "shown+logged:Disk gone", "local:\r\n"};
  // Copied before the tail is added, so that the extra line for a remote caller falls between the
  // report and the closing of the port.
  std::vector<std::string> remote = local;
  remote.push_back("raw:Fatal Error!  Returning to system...");
  local.insert(local.end(), tail.begin(), tail.end());
  remote.insert(remote.end(), tail.begin(), tail.end());
  for (const Case& c : {Case{true, local}, Case{false, remote}}) {
    hooks_.events.clear();
    hooks_.localMode = c.localMode;
    EXPECT_EQ(ExitCodeOf([&] { fatal_.FatalError("Disk gone"); }), 99);
    EXPECT_EQ(hooks_.events, c.events) << "localMode " << c.localMode;
  }
}

TEST_F(FatalPathTest, PauseLastsFifteenSecondsUnlessALocalKeyEndsIt) {
  EXPECT_EQ(ExitCodeOf([&] { fatal_.FatalError("x"); }), 99);
  EXPECT_EQ(clock_.sleptMs(), 15000);
  // 150 waits of 100 ms add up to the 15,000 ms above.
  EXPECT_EQ(hooks_.waits, 150);

  ManualClock clock;
  FileLayer files(clock, &debug_);
  RecordingHooks hooks(params_);
  // 30 waits of 100 ms give the 3,000 ms expected below.
  hooks.keyAfterWaits = 30;
  FatalPath fatal(files, params_, clock, doorFlags_, &hooks);
  EXPECT_EQ(ExitCodeOf([&] { fatal.FatalError("x"); }), 99);
  EXPECT_EQ(clock.sleptMs(), 3000);

  hooks.waits = 0;
  hooks.keyAfterWaits = 0;  // a key already waits: no pause at all
  EXPECT_EQ(ExitCodeOf([&] { fatal.FatalError("x"); }), 99);
  // The clock keeps its total from the report before, so an unchanged 3,000 means that no wait
  // took place.
  EXPECT_EQ(clock.sleptMs(), 3000);
}

TEST_F(FatalPathTest, TheReportIsCopiedToStandardErrorAndPausesOnlyForAWatchedScreen) {
  struct Case {
    const char* what;
    bool watched;
    bool standardErrorIsLine;
    bool paused;
    bool copied;
  };
  // The copy has plain LF line ends and includes the host path, unlike the text that the caller
  // sees.
  const std::string copy = std::string(kHeader) + "\n Error: [108] Can't open: PCBOARD.DAT (" +
                           dir_.File("PCBOARD.DAT") + ")\n";
  for (const Case& c : {Case{"a sysop at the screen", true, false, true, true},
                        Case{"nobody at the screen", false, false, false, true},
                        Case{"standard error is the caller's", true, true, true, false},
                        Case{"a door on the caller's stdio", false, true, false, false}}) {
    // A new clock for each case, because sleptMs adds up over the life of a clock.
    ManualClock clock;
    FileLayer files(clock, &debug_);
    RecordingHooks hooks(params_);
    hooks.watched = c.watched;
    hooks.standardErrorIsLine = c.standardErrorIsLine;
    FatalPath fatal(files, params_, clock, doorFlags_, &hooks);
    // Each case reopens the same file with O_TRUNC, so text from the case before cannot be taken
    // for this one's.
    StandardErrorCapture err(dir_, "stderr.txt");
    EXPECT_EQ(ExitCodeOf([&] { fatal.OpenOrFail("PCBOARD.DAT", kOpenRead, 108); }), 99) << c.what;
    EXPECT_EQ(err.Text(), c.copied ? copy : "") << c.what;
    EXPECT_EQ(clock.sleptMs(), c.paused ? 15000 : 0) << c.what;
    EXPECT_EQ(hooks.Saw("local:(15 second delay) Press (Enter): "), c.paused) << c.what;
    // An exact match, which shows that the caller's text ends at the file name and carries no host
    // path.
    EXPECT_TRUE(hooks.Saw("shown+logged:Error: [108] Can't open: PCBOARD.DAT")) << c.what;
  }
}

TEST_F(FatalPathTest, BeepVariantRingsTwiceAndPrefixesTheCutMessage) {
  std::string longMessage(200, 'm');
  EXPECT_EQ(ExitCodeOf([&] { fatal_.FatalErrorBeep(longMessage); }), 99);
  ASSERT_GE(hooks_.events.size(), 3u);
  EXPECT_EQ(hooks_.events[0], "beep");
  EXPECT_EQ(hooks_.events[1], "beep");
  EXPECT_EQ(hooks_.events[2], "local:\r\n");
  // 200 letters are cut to 128 before "Error: " is put in front, so the prefix takes nothing from
  // the message.
  EXPECT_EQ(ErrorFile(), ReportOf("Error: " + std::string(128, 'm')));
}

TEST_F(FatalPathTest, CantOpenNamesTheFileAsTheBoardWroteIt) {
  struct Case {
    std::string name;
    std::uint16_t code;
    std::string message;
    std::string hostPath;  // where the name leads, for the sysop only
  };
  // The cases cover a bare name, trailing blanks that are dropped, a mapped drive, a drive without
  // a variable, and a name that is already a host path and so gets no note. Codes of four digits
  // are shown with a comma, as in 9,990.
  const std::vector<Case> cases = {
      {"PCBOARD.DAT", 108, "Error: [108] Can't open: PCBOARD.DAT", dir_.File("PCBOARD.DAT")},
      {"C:\\PCB\\PCBOARD.DAT  ", 108, "Error: [108] Can't open: C:\\PCB\\PCBOARD.DAT",
       dir_.File("PCB/PCBOARD.DAT")},
      {"C:\\PCBOARD.SYS", 9990, "Error: [9,990] Can't open: C:\\PCBOARD.SYS",
       dir_.File("PCBOARD.SYS")},
      {"D:\\PCBOARD.SYS", 9990, "Error: [9,990] Can't open: D:\\PCBOARD.SYS",
       "drive D: has no DOSDRIVE_D variable"},
      {dir_.File("USERS"), 9999, "Error: [9,999] Can't open: " + dir_.File("USERS"), ""},
  };
  // The D: case needs the variable to be absent, whatever the environment of the test run holds.
  unsetenv("DOSDRIVE_D");
  for (const Case& c : cases) {
    hooks_.events.clear();
    std::remove("$door.err");
    EXPECT_EQ(ExitCodeOf([&] { fatal_.OpenOrFail(c.name, kOpenRead, c.code); }), 99) << c.name;
    const std::string note = c.hostPath.empty() ? "" : " (" + c.hostPath + ")";
    EXPECT_EQ(ErrorFile(), ReportOf(c.message + note)) << c.name;
    EXPECT_TRUE(hooks_.Saw("shown+logged:" + c.message)) << c.name;
    // The note has a line of its own on the local screen, without the blank that precedes it in
    // the error file.
    EXPECT_EQ(hooks_.Saw("local:(" + c.hostPath + ")\r\n"), !c.hostPath.empty()) << c.name;
  }
}

TEST_F(FatalPathTest, OpenOrFailGivesTheHandleOfAnExistingFile) {
  dir_.Write("PCBOARD.DAT", "x");
  int handle = -1;
  // -1 means that OpenOrFail returned normally, so the handle can be used and the test has to
  // close it.
  EXPECT_EQ(ExitCodeOf([&] { handle = fatal_.OpenOrFail("PCBOARD.DAT", kOpenRead, 108); }), -1);
  EXPECT_GE(handle, 0);
  files_.dos_close(handle);
  EXPECT_FALSE(dir_.Exists("$door.err"));
}

class RecordFileTest : public FatalPathTest {
 protected:
  void SetUp() override {
    FatalPathTest::SetUp();
    ASSERT_EQ(mkdir(dir_.File("PCB").c_str(), 0755), 0);
    // Ten records of 400 bytes make 4,000 bytes, the base of the positions and counts expected in
    // the tests below.
    dir_.Write("PCB/USERS", UsersFile(10));
  }
  static constexpr const char* kUsers = "C:\\PCB\\USERS";
};

TEST_F(RecordFileTest, RecordsAreReadWholeByIndexFromZero) {
  char record[400];
  // The first, a middle and the last record.
  for (int index : {0, 3, 9}) {
    EXPECT_EQ(ExitCodeOf([&] { fatal_.ReadRecord(kUsers, index, record, sizeof record); }), -1);
    EXPECT_EQ(std::string(record, 400), std::string(400, static_cast<char>('A' + index)));
  }
  EXPECT_FALSE(dir_.Exists("$door.err"));
}

TEST_F(RecordFileTest, ReadingBeyondTheRecordsIsFatal) {
  struct Case {
    std::int32_t index;
    std::string message;
  };
  // Index 11 is past the count of 10 and is stopped at the seek. Index 10 equals the count, so the
  // seek to 10 * 400 = 4,000 is allowed and the read then gets 0 bytes. Index -1 is stopped at the
  // seek too, and its low 16 bits print as 65,535.
  const std::vector<Case> cases = {
      {11, "Error: ATTEMPTED READ BEYOND EOF, FN=C:\\PCB\\USERS N=11 EOF=10"},
      {10, "Error: READ FAILURE, FN=C:\\PCB\\USERS B=400 N=0 P=4,000"},
      {-1, "Error: ATTEMPTED READ BEYOND EOF, FN=C:\\PCB\\USERS N=65,535 EOF=10"},
  };
  char record[400];
  for (const Case& c : cases) {
    std::remove("$door.err");
    EXPECT_EQ(ExitCodeOf([&] { fatal_.ReadRecord(kUsers, c.index, record, sizeof record); }), 99);
    EXPECT_EQ(ErrorFile(), ReportOf(c.message)) << c.index;
  }
}

TEST_F(RecordFileTest, MissingRecordFileIsACantOpenWithItsCode) {
  char record[400];
  EXPECT_EQ(ExitCodeOf([&] { fatal_.ReadRecord("C:\\PCB\\NOUSERS", 0, record, 400); }), 99);
  const std::string note = " (" + dir_.File("PCB/NOUSERS") + ")";
  EXPECT_EQ(ErrorFile(), ReportOf("Error: [9,999] Can't open: C:\\PCB\\NOUSERS" + note));
  std::remove("$door.err");
  // Writing does not create the missing file; it fails with its own code, 9,998 where reading
  // gives 9,999.
  EXPECT_EQ(ExitCodeOf([&] { fatal_.WriteRecord("C:\\PCB\\NOUSERS", 0, record, 400); }), 99);
  EXPECT_EQ(ErrorFile(), ReportOf("Error: [9,998] Can't open: C:\\PCB\\NOUSERS" + note));
}

TEST_F(RecordFileTest, WritingReplacesOneRecordOrAppendsAtTheEnd) {
  std::string record(400, 'z');
  EXPECT_EQ(ExitCodeOf([&] { fatal_.WriteRecord(kUsers, 4, record.data(), 400); }), -1);
  std::string expected = UsersFile(10);
  // Record 4 covers bytes 1,600 to 1,999; everything around it must stay as it was.
  expected.replace(4 * 400, 400, record);
  EXPECT_EQ(dir_.Read("PCB/USERS"), expected);

  // Index 10 equals the number of records, so the write lands at the end and the file grows to
  // 4,400 bytes.
  EXPECT_EQ(ExitCodeOf([&] { fatal_.WriteRecord(kUsers, 10, record.data(), 400); }), -1);
  EXPECT_EQ(dir_.Read("PCB/USERS"), expected + record);
  EXPECT_FALSE(dir_.Exists("$door.err"));
}

TEST_F(RecordFileTest, WritingBeyondTheEndPlusOneIsFatalAndChangesNothing) {
  std::string record(400, 'z');
  EXPECT_EQ(ExitCodeOf([&] { fatal_.WriteRecord(kUsers, 11, record.data(), 400); }), 99);
  EXPECT_EQ(ErrorFile(),
            ReportOf("Error: ATTEMPTED WRITE BEYOND EOF, FN=C:\\PCB\\USERS N=11 EOF=10"));
  // The index is checked before anything is written, so the file keeps its ten records.
  EXPECT_EQ(dir_.Read("PCB/USERS"), UsersFile(10));
}

TEST_F(RecordFileTest, FailedTransfersReportTheCounts) {
  char buffer[400] = {};
  // Opened for reading only, so the write below fails with -1, which the report shows as
  // AX=65,535.
  int handle = fatal_.OpenOrFail(kUsers, kOpenRead, 9999);
  EXPECT_EQ(ExitCodeOf([&] { fatal_.CheckedWrite(handle, buffer, 400); }), 99);
  EXPECT_EQ(ErrorFile(), ReportOf("Error: WRITE FAILURE, FN=C:\\PCB\\USERS AX=65,535 CX=400"));
  files_.dos_close(handle);

  std::remove("$door.err");
  handle = fatal_.OpenOrFail(kUsers, kOpenRead, 9999);
  // Record 9 starts at 3,600. The first read of 300 bytes succeeds and leaves the position at
  // 3,900, where only 100 bytes remain for the second.
  files_.dos_rseek(handle, 9, 400);
  EXPECT_EQ(ExitCodeOf([&] { fatal_.CheckedRead(handle, buffer, 300); }), -1);
  EXPECT_EQ(ExitCodeOf([&] { fatal_.CheckedRead(handle, buffer, 300); }), 99);
  files_.dos_close(handle);
  EXPECT_EQ(ErrorFile(), ReportOf("Error: READ FAILURE, FN=C:\\PCB\\USERS B=300 N=100 P=3,900"));
}

TEST_F(FatalPathTest, TwentyInvalidAnswersLogTheCallerOff) {
  for (int n = 1; n < 20; ++n) fatal_.CountInputError(20);
  EXPECT_FALSE(doorFlags_.logoffRequested);
  // The first 19 errors leave no trace on the screen or in the log.
  EXPECT_TRUE(hooks_.events.empty());
  fatal_.CountInputError(20);
  EXPECT_TRUE(doorFlags_.logoffRequested);
  EXPECT_EQ(hooks_.events,
            (std::vector<std::string>{"newline", "shown+logged:Excessive Input Errors!"}));
  // Too many input errors end in a logoff request, not in a fatal report, so no error file
  // appears.
  EXPECT_FALSE(dir_.Exists("$door.err"));
}

TEST_F(FatalPathTest, ResetAndRestoreOfTheInvalidAnswerCount) {
  for (int n = 0; n < 15; ++n) fatal_.CountInputError(20);
  std::int16_t saved = fatal_.inputErrorCount();
  EXPECT_EQ(saved, 15);
  fatal_.CountInputError(0);
  EXPECT_EQ(fatal_.inputErrorCount(), 0);
  for (int n = 0; n < 19; ++n) fatal_.CountInputError(20);
  EXPECT_FALSE(doorFlags_.logoffRequested);
  // Replaces the 19 just counted with the saved 15: four more errors make 19, still under the
  // limit, and the fifth reaches 20.
  fatal_.RestoreInputErrorCount(saved);
  for (int n = 0; n < 4; ++n) fatal_.CountInputError(20);
  EXPECT_FALSE(doorFlags_.logoffRequested);
  fatal_.CountInputError(20);
  EXPECT_TRUE(doorFlags_.logoffRequested);
  // A negative limit resets the count just as 0 does.
  fatal_.CountInputError(-3);
  EXPECT_EQ(fatal_.inputErrorCount(), 0);
}

// A hook that fails while the report runs: fatally, or with any exception.
class FailingHooks : public RecordingHooks {
 public:
  // Takes the pointer by reference because the hooks must exist before the FatalPath that receives
  // them; the test fills the pointer in afterwards.
  FailingHooks(const MessageParams& params, FatalPath*& fatal)
      : RecordingHooks(params), fatal_(fatal) {}
  void ShowAndLog(std::string_view text, bool show) override {
    RecordingHooks::ShowAndLog(text, show);
    // Enters the fatal path from inside its own report. The bells are skipped, as a report is
    // active, and the inner call throws, which ends only the ShowAndLog step.
    fatal_->FatalErrorBeep("WRITE FAILURE in the caller log");
  }
  void ClosePort() override {
    RecordingHooks::ClosePort();
    // An ordinary exception must be swallowed in the same way as a nested fatal error.
    throw std::runtime_error("port");
  }

 private:
  FatalPath*& fatal_;
};

TEST_F(FatalPathTest, FailuresInsideTheReportOnlySkipTheirStep) {
  FatalPath* self = nullptr;
  FailingHooks hooks(params_, self);
  FatalPath fatal(files_, params_, clock_, doorFlags_, &hooks);
  self = &fatal;
  EXPECT_EQ(ExitCodeOf([&] { fatal.FatalError("outer"); }), 99);
  // Only the outer message is in the file; the nested one was dropped.
  EXPECT_EQ(ErrorFile(), ReportOf("outer"));
  EXPECT_TRUE(hooks.Saw("close capture"));
  // The pause still ran to its full length after two failed steps.
  EXPECT_EQ(hooks.waits, 150);
  // The path is ready for another report afterwards.
  EXPECT_EQ(ExitCodeOf([&] { fatal.FatalError("again"); }), 99);
  EXPECT_EQ(ErrorFile(), ReportOf("outer") + ReportOf("again"));
}

TEST_F(FatalPathTest, UnwritableErrorFileIsSkipped) {
  // A directory with the error file's name makes it impossible to open that file for writing.
  ASSERT_EQ(mkdir(dir_.File("$door.err").c_str(), 0755), 0);
  EXPECT_EQ(ExitCodeOf([&] { fatal_.FatalError("no file"); }), 99);
  EXPECT_TRUE(hooks_.Saw("shown+logged:no file"));
  EXPECT_TRUE(hooks_.Saw("close port"));
}

TEST_F(FatalPathTest, WithoutHooksTheLocalLinesGoToStandardError) {
  std::string errPath = dir_.File("stderr.txt");
  int saved = dup(STDERR_FILENO);
  int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  dup2(fd, STDERR_FILENO);
  close(fd);

  // No hooks are passed, so the built-in standard error output is used.
  FatalPath headless(files_, params_, clock_, doorFlags_);
  params_.p5W = 1234;
  headless.SetDoorName("TestDoor");
  int code = ExitCodeOf([&] { headless.FatalError("code $5W$"); });

  dup2(saved, STDERR_FILENO);
  close(saved);
  EXPECT_EQ(code, 99);
  // The built-in hooks expand the date, time and parameters only, so $NODE$ and @USER@ stay as
  // written.
  const std::string header = "03-15-92 14:05 ($NODE$) @USER@ in TestDoor 3.40 of 04-01-91";
  EXPECT_EQ(ErrorFile(), header + "\r\n code 1,234\r\n");
  std::string err = dir_.Read("stderr.txt");
  EXPECT_NE(err.find(header + "\r\n"), std::string::npos);
  EXPECT_NE(err.find("code 1,234\r\n"), std::string::npos);
  EXPECT_NE(err.find("(15 second delay) Press (Enter): \a\a"), std::string::npos);
  // The default hooks report a watched screen and no waiting key, so the pause runs its full 15
  // seconds on the manual clock.
  EXPECT_EQ(clock_.sleptMs(), 15000);
}

}  // namespace
}  // namespace qg
