/*
 * Runs the load and save steps against real files in a scratch directory that stands in for drive
 * C, then compares whole files byte by byte. Fatal endings arrive as a Halt exception, which
 * ExitCodeOf turns into a number, and their text is read from "$door.err". Most tests write both
 * files, load the door file and then the user record, and look at values_ or at what a save left
 * behind. The write failures run in a forked child, so that the lowered process limits do not
 * reach the other tests.
 */
#include "host/door_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/fatal.h"
#include "dosfile/file_layer.h"
#include "dosfile/message_params.h"
#include "host/board_settings.h"
#include "host/door_info.h"
#include "host/user_record.h"
#include "support/board_fixtures.h"
#include "support/scratch_dir.h"
#include "util/clock.h"
#include "util/halt.h"

namespace qg {
namespace {

constexpr const char* kSys = "C:\\PCB\\PCBOARD.SYS";
constexpr const char* kBat = "C:\\PCB\\$DOOR.BAT";

// PCBoard's files on drive C, which is the test's directory; the fatal path writes its
// "$door.err" there too.
class DoorFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // DOS paths such as C:\PCB\PCBOARD.SYS now lead into the scratch directory. The working
    // directory moves there as well, because "$door.err" is written to it.
    setenv("DOSDRIVE_C", dir_.path().c_str(), 1);
    ASSERT_EQ(getcwd(startDir_, sizeof startDir_), startDir_);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    savestr(board_.usersFilePath, "C:\\PCB\\MAIN\\USERS");
    dir_.Write("PCB/$DOOR.BAT", "rem\r\n");
  }
  // Runs before the members are destroyed, so the process has left the scratch directory by the
  // time dir_ goes away.
  void TearDown() override { ASSERT_EQ(chdir(startDir_), 0); }

  void WriteSys(const std::string& bytes) { dir_.Write("PCB/PCBOARD.SYS", bytes); }
  std::string Sys() const { return dir_.Read("PCB/PCBOARD.SYS"); }
  void WriteUsers(const std::vector<test::UserFields>& records) {
    dir_.Write("PCB/MAIN/USERS", test::UsersFile(records));
  }
  std::string Users() const { return dir_.Read("PCB/MAIN/USERS"); }
  std::string ErrorFile() const { return dir_.Read("$door.err"); }

  // The exit code of a step that ends the program, or -1 when it returns.
  static int ExitCodeOf(const std::function<void()>& step) {
    // The fatal path throws instead of exiting, which lets one test go through many fatal cases.
    // Any other exception passes through and fails the test.
    try {
      step();
    } catch (const Halt& h) {
      return h.exitCode;
    }
    return -1;
  }

  // Three callers; the one on the line has record 2.
  static std::vector<test::UserFields> ThreeCallers() {
    // Record 2 is r[1]. Its neighbours on both sides would show a read or write that is off by one
    // record.
    std::vector<test::UserFields> r(3);
    r[0].name = "FIRST CALLER";
    r[1].name = "JOHN DOE";
    r[1].securityLevel = 20;
    r[1].lastConference = 3;
    r[2].name = "THIRD CALLER";
    return r;
  }
  static test::CallerSys Caller() {
    test::CallerSys c;
    // The write-back copies lastConference over this field, so equal values are what make an
    // unchanged round trip possible.
    c.wideConference = 3;  // as lastConference of the caller's record
    return c;
  }

  // Members are built in this order and several take references to earlier ones: files_ needs
  // clock_, fatal_ needs files_ and params_, and doorFiles_ needs nearly all of them. Keep each
  // one below what it uses.
  test::ScratchDir dir_;
  char startDir_[4096] = {};
  ManualClock clock_{{1992, 12, 2, 10, 30, 0, 0}};
  FileLayer files_{clock_};
  MessageParams params_;
  DoorFlags doorFlags_;
  FatalPath fatal_{files_, params_, clock_, doorFlags_};
  DoorInfo info_;
  UserRecord user_;
  BoardSettings board_;
  CallerValues values_;
  DoorFiles doorFiles_{files_, fatal_, params_, clock_, info_, user_, board_, values_};
};

TEST_F(DoorFilesTest, ARoundTripThatChangesNothingLeavesBothFilesByteIdentical) {
  // 144 bytes fill the first part only, 600 add 456 bytes of the second, and 1144 fill both.
  for (std::size_t size : {144u, 600u, 1144u}) {
    SCOPED_TRACE(size);
    const std::string sys = test::PcboardSys(Caller(), size);
    WriteSys(sys);
    WriteUsers(ThreeCallers());
    const std::string users = Users();
    doorFiles_.LoadDoorInfo(kSys, kBat, '-');
    doorFiles_.LoadUserRecord(false);
    doorFiles_.SaveUserRecord();
    doorFiles_.SaveDoorInfo(kSys);
    EXPECT_EQ(Sys(), sys);
    EXPECT_EQ(Users(), users);
  }
}

TEST_F(DoorFilesTest, WritingBackKeepsTheCountsRead) {
  struct Case {
    std::size_t fileSize;
    std::size_t written;
    bool wideConferenceWritten;
  };
  // At 143 bytes the two-byte conference field at offset 142 is cut in half, so it is left alone;
  // one byte more and it is written. The 1300-byte file loses its last 156 bytes, since no more
  // than 1144 are kept.
  for (Case c : {Case{128, 128, false}, Case{143, 143, false}, Case{144, 144, true},
                 Case{1144, 1144, true}, Case{1300, 1144, true}}) {
    SCOPED_TRACE(c.fileSize);
    test::CallerSys caller;
    // Both bytes are 5, unlike the 3 and 0 of the caller's record, so a write of either byte
    // shows.
    caller.wideConference = 0x0505;
    const std::string sys = test::PcboardSys(caller, c.fileSize);
    WriteSys(sys);
    WriteUsers(ThreeCallers());
    doorFiles_.LoadDoorInfo(kSys, kBat, '-');
    doorFiles_.LoadUserRecord(false);
    doorFiles_.SaveDoorInfo(kSys);
    std::string expected = sys.substr(0, c.written);
    if (c.wideConferenceWritten) {
      expected[142] = 3;  // lastConference of the caller's record, 16 bits
      expected[143] = 0;
    }
    EXPECT_EQ(Sys(), expected);
  }
}

TEST_F(DoorFilesTest, TheLoggedOffFormBlanksBytes9To127) {
  std::string sys = test::PcboardSys(Caller(), 200);
  // Marks on both sides of the blanked range catch a bound that is off by one.
  sys[8] = 'X';    // the last byte kept
  sys[128] = 'Z';  // the first byte kept after the blanked ones
  WriteSys(sys);
  WriteUsers(ThreeCallers());
  doorFiles_.LoadDoorInfo(kSys, kBat, '-');
  doorFiles_.LoadUserRecord(false);
  doorFiles_.SaveDoorInfoLoggedOff(kSys);
  std::string expected = sys;
  for (std::size_t i = 9; i <= 127; ++i) expected[i] = ' ';
  EXPECT_EQ(Sys(), expected);
  // Reads the result into a fresh image, so the check rests on the bytes in the file and not on
  // what doorFiles_ still holds.
  DoorInfo reread;
  reread.FromFileBytes(Sys());
  EXPECT_TRUE(NoCallerLoggedIn(reread)) << "PCBoard finds nobody logged in";
}

TEST_F(DoorFilesTest, NoCallerLoggedInEndsTheProgramAndDeletesTheBatchFileForSomeModes) {
  struct Case {
    std::string name;
    std::string recordField;  // the two bytes at offset 23, or empty for record 2
    std::string fullName;
    std::string shownNumber;
  };
  // The report shows the two bytes as a little-endian number. Two blanks are 0x2020, or 8,224;
  // "-1" is 0x2D then 0x31, so 0x31 * 256 + 0x2D = 12,589. The name cases leave the number at 2.
  const std::vector<Case> cases = {
      {"record number of two blanks", "  ", "JOHN DOE", "8,224"},
      {"record number -1", "-1", "JOHN DOE", "12,589"},
      {"full name beginning with a blank", "", " JOHN DOE", "2"},
      {"full name beginning with a control character", "", "\x01JOHN", "2"},
  };
  for (const Case& c : cases) {
    for (char mode : {'-', 'N', 'R', 'K', 'L', 'G'}) {
      SCOPED_TRACE(c.name + " mode " + mode);
      test::CallerSys caller;
      caller.fullName = c.fullName;
      std::string sys = test::PcboardSys(caller);
      if (!c.recordField.empty()) test::PutField(sys, 23, 2, c.recordField);
      WriteSys(sys);
      // An earlier mode may have deleted the batch file, and the old report would satisfy the
      // search below, so both are reset for every mode.
      dir_.Write("PCB/$DOOR.BAT", "rem\r\n");
      std::filesystem::remove(dir_.File("$door.err"));
      EXPECT_EQ(ExitCodeOf([&] { doorFiles_.LoadDoorInfo(kSys, kBat, mode); }), 99);
      // The batch file goes only for "-", "N" and "R"; the other three modes end with the same
      // report but leave it in place.
      EXPECT_EQ(dir_.Exists("PCB/$DOOR.BAT"), mode != '-' && mode != 'N' && mode != 'R');
      EXPECT_NE(ErrorFile().find(" Error: Not Logged In or Invalid User Number in PCBOARD.SYS! U=" +
                                 c.shownNumber + "\r\n"),
                std::string::npos)
          << ErrorFile();
    }
  }
}

TEST_F(DoorFilesTest, ShortAndEmptyFilesReadAsZerosAndHaveNoCaller) {
  // At 20 bytes the record number at offset 23 is missing too. At 84 it is present and valid, so
  // the zero at the start of the full name is what decides.
  for (std::size_t size : {0u, 20u, 84u}) {
    SCOPED_TRACE(size);
    WriteSys(test::PcboardSys(Caller()).substr(0, size));
    EXPECT_EQ(ExitCodeOf([&] { doorFiles_.LoadDoorInfo(kSys, kBat, 'K'); }), 99);
    // The image and its counts are filled before the caller check, so they can still be examined
    // after the fatal ending.
    EXPECT_EQ(info_.headCount(), size);
    EXPECT_EQ(info_.tailCount(), 0u);
  }
}

TEST_F(DoorFilesTest, AMissingDoorInfoFileIsCantOpen9990) {
  // No door file is written here, so the open itself fails. The report gives the DOS name first
  // and then the real path it was mapped to.
  EXPECT_EQ(ExitCodeOf([&] { doorFiles_.LoadDoorInfo(kSys, kBat, '-'); }), 99);
  EXPECT_NE(ErrorFile().find(" Error: [9,990] Can't open: C:\\PCB\\PCBOARD.SYS (" +
                             dir_.File("PCB/PCBOARD.SYS") + ")\r\n"),
            std::string::npos)
      << ErrorFile();
}

TEST_F(DoorFilesTest, TheValuesDerivedFromPcboardSys) {
  struct Case {
    std::string connectSpeed;
    char graphicsMode;
    std::string firstName, languageExt;
    bool localMode, ansiColor;
    std::string speedText, firstNameText, languageText;
  };
  // One letter decides each flag: "L" alone is enough for a local call, while "7" and a small "y"
  // do not turn colour on. A blank inside a name stays, as in "MARY ANN"; only trailing ones go.
  for (const Case& c : std::vector<Case>{
           {"14400", 'Y', "JOHN", ".FRE", false, true, "14400", "JOHN", ".FRE"},
           {"Local", 'N', "MARY ANN", "", true, false, "Local", "MARY ANN", ""},
           {"2400 ", '7', "AL", ".G  ", false, false, "2400", "AL", ".G"},
           {"L", 'y', "X", "", true, false, "L", "X", ""},
       }) {
    SCOPED_TRACE(c.connectSpeed);
    test::CallerSys caller;
    caller.connectSpeed = c.connectSpeed;
    caller.graphicsMode = c.graphicsMode;
    caller.firstName = c.firstName;
    caller.languageExt = c.languageExt;
    WriteSys(test::PcboardSys(caller));
    doorFiles_.LoadDoorInfo(kSys, kBat, '-');
    EXPECT_EQ(values_.localMode, c.localMode);
    EXPECT_EQ(values_.ansiColor, c.ansiColor);
    EXPECT_EQ(values_.speedText, c.speedText);
    EXPECT_EQ(values_.firstNameText, c.firstNameText);
    EXPECT_EQ(values_.languageText, c.languageText);
  }
}

TEST_F(DoorFilesTest, TheCallersRecordAndTheFullNameText) {
  test::CallerSys caller = Caller();
  // Differs from the record's "JOHN DOE", so the test can tell which file the name text came from.
  caller.fullName = "JOHN Q DOE";
  WriteSys(test::PcboardSys(caller));
  WriteUsers(ThreeCallers());
  doorFiles_.LoadDoorInfo(kSys, kBat, '-');
  doorFiles_.LoadUserRecord(false);
  EXPECT_EQ(user_.Get(UserRecord::kName), "JOHN DOE                 ");
  EXPECT_EQ(values_.currentSecurity, 20);
  EXPECT_EQ(values_.currentConference, 0);
  EXPECT_EQ(values_.fullNameText, "JOHN Q DOE") << "from PCBOARD.SYS, not from the record";

  // Puts in the name a local call would have, then loads the same record again as local. An
  // overwrite would bring back "JOHN Q DOE".
  values_.fullNameText = "SYSOP";
  doorFiles_.LoadUserRecord(true);
  EXPECT_EQ(values_.fullNameText, "SYSOP") << "a local call keeps its own name";
}

TEST_F(DoorFilesTest, TheSecurityInForceUnderTheExpiryRule) {
  // Today is 2 December 1992: 921202.
  struct Case {
    bool enforce;
    std::string expirationDate;
    int security;
  };
  // The first three rows are the day before, the day itself and the day after: only the day before
  // lowers the level to 5. With enforcement off, the same past date keeps 20.
  for (Case c : {Case{true, "921201", 5}, Case{true, "921202", 20}, Case{true, "921203", 20},
                 Case{true, "911231", 5}, Case{true, "000000", 20}, Case{true, "091231", 20},
                 Case{false, "921201", 20}, Case{true, "930101", 20}}) {
    SCOPED_TRACE(c.expirationDate + (c.enforce ? " enforced" : ""));
    std::vector<test::UserFields> users = ThreeCallers();
    users[1].expirationDate = c.expirationDate;
    users[1].securityLevel = 20;
    users[1].expiredSecurityLevel = 5;
    WriteUsers(users);
    WriteSys(test::PcboardSys(Caller()));
    board_.enforceExpiration = c.enforce;
    doorFiles_.LoadDoorInfo(kSys, kBat, '-');
    doorFiles_.LoadUserRecord(false);
    EXPECT_EQ(values_.currentSecurity, c.security);
    EXPECT_EQ(user_.Get(UserRecord::kSecurityLevel), 20) << "the record itself is not changed";
  }
}

// Dates either side of the century's end are compared as dates, not as texts.
TEST_F(DoorFilesTest, TheExpiryRuleAcrossTheCentury) {
  struct Case {
    DateTime today;
    std::string expirationDate;
    int security;
  };
  // As plain text "000119" sorts before "991220", yet in December 1999 it is a date one month
  // ahead and keeps level 20. The other way round, "950101" sorts after "260315" but is long past
  // in 2026.
  for (Case c : {Case{{1999, 12, 20, 10, 0, 0, 0}, "000119", 20},
                 Case{{1999, 12, 20, 10, 0, 0, 0}, "991219", 5},
                 Case{{2026, 3, 15, 10, 0, 0, 0}, "950101", 5},
                 Case{{2026, 3, 15, 10, 0, 0, 0}, "260316", 20},
                 Case{{2026, 3, 15, 10, 0, 0, 0}, "260314", 5},
                 // A date of the 2000s begins with "0" and is a date like any other.
                 Case{{2026, 3, 15, 10, 0, 0, 0}, "051231", 5},
                 Case{{2005, 6, 1, 10, 0, 0, 0}, "051231", 20},
                 Case{{2026, 3, 15, 10, 0, 0, 0}, "000000", 20}}) {
    SCOPED_TRACE(c.expirationDate + " on " + std::to_string(c.today.year));
    // The clock is changed on the object that doorFiles_ already refers to, so the next load sees
    // the new day.
    clock_.Set(c.today);
    std::vector<test::UserFields> users = ThreeCallers();
    users[1].expirationDate = c.expirationDate;
    users[1].securityLevel = 20;
    users[1].expiredSecurityLevel = 5;
    WriteUsers(users);
    WriteSys(test::PcboardSys(Caller()));
    board_.enforceExpiration = true;
    doorFiles_.LoadDoorInfo(kSys, kBat, '-');
    doorFiles_.LoadUserRecord(false);
    EXPECT_EQ(values_.currentSecurity, c.security);
  }
}

TEST_F(DoorFilesTest, ARecordNumberBeyondTheUsersFile) {
  struct Case {
    std::uint16_t recordNumber;
    std::string report;
  };
  // Ten records have indexes 0 to 9. Number 12 is index 11, past the end mark of 10, and is
  // refused before reading. Number 11 is index 10, equal to the mark, so the read is tried at 10 *
  // 400 = 4,000 and gets 0 bytes.
  const std::vector<Case> cases = {
      {12, " Error: ATTEMPTED READ BEYOND EOF, FN=C:\\PCB\\MAIN\\USERS N=11 EOF=10\r\n"},
      {11, " Error: READ FAILURE, FN=C:\\PCB\\MAIN\\USERS B=400 N=0 P=4,000\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recordNumber);
    WriteUsers(std::vector<test::UserFields>(10));
    const std::string users = Users();
    test::CallerSys caller;
    caller.userRecordNumber = c.recordNumber;
    const std::string sys = test::PcboardSys(caller);
    WriteSys(sys);
    std::filesystem::remove(dir_.File("$door.err"));
    doorFiles_.LoadDoorInfo(kSys, kBat, '-');
    EXPECT_EQ(ExitCodeOf([&] { doorFiles_.LoadUserRecord(false); }), 99);
    EXPECT_NE(ErrorFile().find(c.report), std::string::npos) << ErrorFile();
    // A failed load must leave both files as they were.
    EXPECT_EQ(Users(), users);
    EXPECT_EQ(Sys(), sys);
  }
}

TEST_F(DoorFilesTest, AMissingUsersFileIsCantOpen9999) {
  // Only the door file is written. Its load succeeds, so the fatal ending can come only from
  // opening the users file.
  WriteSys(test::PcboardSys(Caller()));
  doorFiles_.LoadDoorInfo(kSys, kBat, '-');
  EXPECT_EQ(ExitCodeOf([&] { doorFiles_.LoadUserRecord(false); }), 99);
  EXPECT_NE(ErrorFile().find(" Error: [9,999] Can't open: C:\\PCB\\MAIN\\USERS (" +
                             dir_.File("PCB/MAIN/USERS") + ")\r\n"),
            std::string::npos)
      << ErrorFile();
}

TEST_F(DoorFilesTest, SavingTheRecordChangesOnlyItsOwnBytes) {
  WriteSys(test::PcboardSys(Caller()));
  WriteUsers(ThreeCallers());
  const std::string before = Users();
  doorFiles_.LoadDoorInfo(kSys, kBat, '-');
  doorFiles_.LoadUserRecord(false);
  user_.Set(UserRecord::kSecurityLevel, 30);
  user_.Set(UserRecord::kExpirationDate, "931231");
  doorFiles_.SaveUserRecord();
  std::string expected = before;
  // Record 2 starts at byte 400; within it the security level is at offset 107 and the
  // six-character expiry date at 185. Everything else, including the records around it, must match
  // the old file.
  expected[400 + 107] = 30;
  expected.replace(400 + 185, 6, "931231");
  EXPECT_EQ(Users(), expected);
}

// Writing PCBOARD.SYS back in a child process whose limits make the replacement fail: the
// fatal report comes and the old file stays whole.
class FailingWriteBackTest : public DoorFilesTest {
 protected:
  // Runs the write-back in a child after limit() and answers its exit status.
  int WriteBackInChild(const std::function<void()>& limit) {
    const std::string stderrPath = dir_.File("stderr.txt");
    // Limits set in the child end with it, while the files it leaves in the scratch directory can
    // be checked by the parent.
    pid_t pid = fork();
    if (pid == 0) {
      int fd = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // Sends the child's error output to a file that the parent can search afterwards.
      if (fd >= 0) ::dup2(fd, STDERR_FILENO);
      // If open returned the stderr number itself, closing it would lose the redirection.
      if (fd > STDERR_FILENO) ::close(fd);
      int code = ExitCodeOf([&] {
        doorFiles_.LoadDoorInfo(kSys, kBat, '-');
        doorFiles_.LoadUserRecord(false);
        // Set after both loads, so that only the write-back meets the limit.
        limit();
        doorFiles_.SaveDoorInfo(kSys);
      });
      // _exit skips destructors and the test framework's own ending; a normal return would let the
      // child clean up the shared directory and go on running tests. A step that returned, -1,
      // becomes status 0.
      _exit(code < 0 ? 0 : code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, which cannot be mistaken for the expected 99.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<std::string> FilesInPcb() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.File("PCB"))) {
      names.push_back(e.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted before being compared with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FailingWriteBackTest, AFullDiskIsTheWriteFailureReport) {
  const std::string sys = test::PcboardSys(Caller(), 1144);
  WriteSys(sys);
  WriteUsers(ThreeCallers());
  int status = WriteBackInChild([] {
    // By default this signal kills a process that writes past its file size limit. Ignored, it
    // lets the write fail with an error, which the code can then report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // 1000 bytes is less than the 1144 to be written but leaves room for the short error report.
    limit.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(status, 99);
  EXPECT_EQ(Sys(), sys);
  // The exact list also shows that no half-written replacement file is left behind.
  EXPECT_EQ(FilesInPcb(), (std::vector<std::string>{"$DOOR.BAT", "MAIN", "PCBOARD.SYS"}));
  EXPECT_NE(ErrorFile().find(" Error: WRITE FAILURE, FN=C:\\PCB\\PCBOARD.SYS AX=65,535 CX=1,144"),
            std::string::npos)
      << ErrorFile();
}

TEST_F(FailingWriteBackTest, AFileThatCannotBeCreatedIsCantOpen112) {
#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature)
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
  // The sanitizer runtime needs free descriptors of its own to report, so a process left with
  // none cannot run this case there; the ordinary build checks it.
  GTEST_SKIP() << "needs a process without free descriptors";
#endif
#endif
  const std::string sys = test::PcboardSys(Caller(), 300);
  WriteSys(sys);
  WriteUsers(ThreeCallers());
  int status = WriteBackInChild([] {
    // No descriptor left: the replacement cannot be created.
    int lowest = ::dup(0);
    ::close(lowest);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // The limit is one more than the highest descriptor allowed. If the lowest free one was 5,
    // then 0 to 4 are in use and nothing further can be opened.
    limit.rlim_cur = static_cast<rlim_t>(lowest);
    setrlimit(RLIMIT_NOFILE, &limit);
  });
  EXPECT_EQ(status, 99);
  EXPECT_EQ(Sys(), sys);
  // Writing "$door.err" would need a descriptor as well, so this report is looked for in the
  // redirected error output.
  std::string shown = dir_.Read("stderr.txt");
  EXPECT_NE(shown.find("Error: [112] Can't open: C:\\PCB\\PCBOARD.SYS"), std::string::npos)
      << shown;
}

}  // namespace
}  // namespace qg
