/*
 * Tests for appending to logs that several processes share and for replacing whole files. They run
 * in a scratch directory whose c folder stands for drive C, call the functions with DOS names or,
 * through C(), with host paths, and then check the bytes on disk, the collected reports and the
 * DOS error. The competition is real: forked children append at the same time, and a held lock or
 * a killed process sets up other cases. File size limits and umasks are in force only around the
 * calls that need them.
 */
#include "dosfile/shared_files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <thread>

#include "dosfile/scratch_board_test.h"

namespace qg {
namespace {

using scratch::DosFileTest;
using scratch::FileSizeLimit;
using scratch::LockHolder;

// Runs body in `children` forked processes at once, each with its own file layer on the real
// clock; true when every child exited with 0.
template <class Body>
bool InChildren(int children, Body body) {
  std::vector<pid_t> pids;
  for (int k = 0; k < children; ++k) {
    pid_t pid = ::fork();
    // The child must leave through _exit: returning would run the rest of the test, and the
    // fixture's cleanup, a second time in the copied process.
    if (pid == 0) {
      SystemClock clock;
      scratch::RecordingText text;
      FileLayer files(clock, &text);
      ::_exit(body(files, k) ? 0 : 1);
    }
    pids.push_back(pid);
  }
  // Each child is waited for even after an earlier one has failed, so none is still writing when
  // the caller reads the log.
  bool ok = true;
  for (pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok;
}

// A block can be rebuilt from its head alone, which is how the reader checks it. The filler is
// 3000 to 3499 bytes long and its letter tells the child: child 2, block 14 gives "<2:14>", then
// 3000 + 518 % 500 = 3018 times 'c', then the end mark.
std::string Block(int child, int i) {
  std::string head = "<" + std::to_string(child) + ":" + std::to_string(i) + ">";
  return head + std::string(3000 + 37 * i % 500, static_cast<char>('a' + child)) + "</>\r\n";
}

TEST_F(DosFileTest, BlocksOfSeveralNodesArriveWhole) {
  constexpr int kChildren = 4;
  constexpr int kBlocks = 150;
  ASSERT_TRUE(InChildren(kChildren, [](FileLayer& files, int child) {
    for (int i = 0; i < kBlocks; ++i) {
      if (!AppendBlockLocked(files, "C:\\UPGRADE.LOG", Block(child, i), 20000)) {
        return false;
      }
    }
    return true;
  }));
  std::string log = scratch.Read("c/UPGRADE.LOG");
  // A child not seen before starts at 0 here, the number of its first block.
  std::map<int, int> nextOf;
  std::size_t at = 0;
  int blocks = 0;
  while (at < log.size()) {
    std::size_t close = log.find('>', at);
    ASSERT_NE(close, std::string::npos);
    // stoi stops at the first character that is no digit, so the '>' and the filler behind the
    // number do no harm.
    int child = std::stoi(log.substr(at + 1));
    int i = std::stoi(log.substr(log.find(':', at) + 1));
    std::string expected = Block(child, i);
    // This has to be an ASSERT: the start of the next block is found from the length of this one,
    // so after a torn block the walk would have no footing.
    ASSERT_EQ(log.compare(at, expected.size(), expected), 0) << "block torn at " << at;
    EXPECT_EQ(i, nextOf[child]++);  // each node's blocks in its own order
    at += expected.size();
    ++blocks;
  }
  // The walk accepts a log that is merely short, so the total of 600 is what shows that no block
  // was lost.
  EXPECT_EQ(blocks, kChildren * kBlocks);
}

TEST_F(DosFileTest, LinesOfSeveralNodesNeverTear) {
  constexpr int kChildren = 4;
  constexpr int kLines = 400;
  ASSERT_TRUE(InChildren(kChildren, [](FileLayer& files, int child) {
    for (int i = 0; i < kLines; ++i) {
      std::string line = "node " + std::to_string(child) + " line " + std::to_string(i) +
                         std::string(50, static_cast<char>('A' + child)) + "\r\n";
      if (!AppendLine(files, "C:\\CALLER.LOG", line)) return false;
    }
    return true;
  }));
  std::string log = scratch.Read("c/CALLER.LOG");
  int lines = 0;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    std::string line = log.substr(at, end - at);
    // The digit after "node " is the child; one character is enough for children 0 to 3.
    int child = line[5] - '0';
    std::string tail(50, static_cast<char>('A' + child));
    EXPECT_EQ(line.substr(line.size() - 50), tail) << line;
    EXPECT_EQ(line.rfind("node ", 0), 0u) << line;
    at = end + 2;
    ++lines;
  }
  EXPECT_EQ(lines, kChildren * kLines);
}

TEST_F(DosFileTest, AppendLineCreatesAndAddsAtTheEnd) {
  EXPECT_TRUE(AppendLine(files, "C:\\Q.LOG", "one\r\n"));
  // Lower case and trailing blanks must lead to the same file. The current file name loses the
  // blanks but keeps the case it was given in.
  EXPECT_TRUE(AppendLine(files, "c:\\q.log  ", "two\r\n"));
  EXPECT_EQ(scratch.Read("c/Q.LOG"), "one\r\ntwo\r\n");
  EXPECT_EQ(files.currentFileName(), "c:\\q.log");

  // A file that is not there is created: its failure is the create's. One that is there but
  // cannot be opened for writing fails in the open.
  EXPECT_FALSE(AppendLine(files, "C:\\NODIR\\Q.LOG", "x"));
  scratch.MakeDir("c/DIR.LOG");
  EXPECT_FALSE(AppendLine(files, "C:\\DIR.LOG", "x"));
  ASSERT_EQ(text.lines.size(), 2u);
  EXPECT_EQ(text.lines[0], Report("DIR NOT FOUND", "C:\\NODIR\\Q.LOG", "CREAT"));
  EXPECT_EQ(text.lines[1], Report("ACCESS DENIED", "C:\\DIR.LOG", "OPEN"));

  text.lines.clear();
  // This device opens normally and refuses the data with "no space left", so the failure has to
  // come from the write and not from the open.
  EXPECT_FALSE(AppendLine(files, "/dev/full", "x"));
  EXPECT_TRUE(files.shortWrite());
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0], Report("39", "/dev/full", "WRITE"));
}

TEST_F(DosFileTest, ABlockWaitsForAnotherHolderToFinish) {
  scratch.Write("c/UPGRADE.LOG", "first\r\n");
  LockHolder holder(C("UPGRADE.LOG"), 0, 0);
  ASSERT_TRUE(holder.locked());
  // The main thread is already waiting for the lock, or about to, when this thread lets go after
  // 200 ms. The limit of 30000 leaves ample room for that on a slow machine.
  std::thread releaser([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    holder.Release();
  });
  bool ok = AppendBlockLocked(files, "C:\\UPGRADE.LOG", "second\r\n", 30000);
  // The result is kept in ok and checked only after the join, since the thread works on holder by
  // reference.
  releaser.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(scratch.Read("c/UPGRADE.LOG"), "first\r\nsecond\r\n");
  EXPECT_TRUE(text.lines.empty());
}

TEST_F(DosFileTest, ABlockGivesUpWhenTheWaitRunsOut) {
  scratch.Write("c/UPGRADE.LOG", "first\r\n");
  LockHolder holder(C("UPGRADE.LOG"), 0, 0);
  ASSERT_TRUE(holder.locked());
  // The lock is held throughout, so a short wait and no wait at all must both fail, with one
  // report each and without a byte added to the log.
  EXPECT_FALSE(AppendBlockLocked(files, "C:\\UPGRADE.LOG", "second\r\n", 100));
  EXPECT_FALSE(AppendBlockLocked(files, "C:\\UPGRADE.LOG", "third\r\n", 0));
  ASSERT_EQ(text.lines.size(), 2u);
  EXPECT_EQ(text.lines[0], Report("32", "C:\\UPGRADE.LOG", "LOCK"));
  EXPECT_EQ(scratch.Read("c/UPGRADE.LOG"), "first\r\n");
}

// A disk with room for part of a block: what went in is cut off again, so the log ends where
// it ended and the next block follows the last whole one.
TEST_F(DosFileTest, ABlockThatDoesNotFitLeavesTheLogAsItWas) {
  scratch.Write("c/UPGRADE.LOG", "first\r\n");
  {
    // The log holds 7 bytes and the block has 32, so a limit of 20 lets 13 bytes in before the
    // write falls short. The inner scope lifts the limit before the log is appended to again.
    FileSizeLimit full(20);
    EXPECT_FALSE(AppendBlockLocked(files, "C:\\UPGRADE.LOG", std::string(30, 'x') + "\r\n", 1000));
    EXPECT_TRUE(files.shortWrite());
  }
  EXPECT_EQ(scratch.Read("c/UPGRADE.LOG"), "first\r\n");
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0], Report("39", "C:\\UPGRADE.LOG", "WRITE"));
  // A further append proves that no 'x' was left behind and that the failed call did not keep the
  // lock.
  EXPECT_TRUE(AppendBlockLocked(files, "C:\\UPGRADE.LOG", "second\r\n", 1000));
  EXPECT_EQ(scratch.Read("c/UPGRADE.LOG"), "first\r\nsecond\r\n");
}

// The buffer starts zeroed and its last byte is withheld from gethostname, so the name is
// terminated even when it had to be cut.
std::string HostName() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. st starts zeroed,
// so a file that cannot be examined reads as mode 0, which no test here expects.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST_F(DosFileTest, ReplaceWholeReplacesAndKeepsThePermissions) {
  scratch.Write("c/PCBOARD.SYS", "old contents, longer than the new");
  ::chmod(C("PCBOARD.SYS").c_str(), 0640);
  // Starts at a value that success never gives, so the 0 checked below must have been stored by
  // the call.
  int dosError = -1;
  EXPECT_TRUE(ReplaceWhole(C("PCBOARD.SYS"), "new", &dosError));
  EXPECT_EQ(dosError, 0);
  EXPECT_EQ(scratch.Read("c/PCBOARD.SYS"), "new");
  EXPECT_EQ(ModeOf(C("PCBOARD.SYS")), 0640u);
  // The listing shows the target alone: the temporary file was renamed, not copied and left.
  EXPECT_EQ(scratch.List("c"), std::vector<std::string>{"PCBOARD.SYS"});

  // The length is given because the contents include a zero byte, which would end a plain C
  // string. The error pointer may be null.
  EXPECT_TRUE(ReplaceWhole(C("FRESH.SYS"), std::string("a\0b", 3), nullptr));
  EXPECT_EQ(scratch.Read("c/FRESH.SYS"), std::string("a\0b", 3));
}

// The replacement holds the new contents (a caller's password among them) before it is renamed
// over the file: from the moment it exists it is no more open than the file it replaces.
TEST_F(DosFileTest, AReplacementIsCreatedWithTheModeOfTheFileItReplaces) {
  struct Case {
    const char* what;
    int existing;  // the file's mode; -1: no file yet
    mode_t umask;
    mode_t expected;
  };
  const std::vector<Case> cases = {
      {"the file's own bits, whatever the umask allows", 0640, 0, 0640},
      {"bits the umask would take are given back", 0644, 077, 0644},
      {"a private file stays private", 0600, 022, 0600},
      {"a new file is the door's user's alone", -1, 0, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = C("PCBOARD.SYS");
    ::unlink(target.c_str());
    // The mode is set with chmod because creation alone would be subject to the umask of the test
    // run.
    if (c.existing >= 0) {
      scratch.Write("c/PCBOARD.SYS", "old");
      ::chmod(target.c_str(), static_cast<mode_t>(c.existing));
    }
    // The umask belongs to the whole process, so it is restored before the first ASSERT, which
    // could leave the test early. With umask 077 a plain create asking for 0644 would end up as
    // 0600; the case expects 0644.
    const mode_t before = ::umask(c.umask);
    std::string temp;
    const int fd = CreateReplacement(target, &temp);
    ::umask(before);
    ASSERT_NE(fd, -1);
    EXPECT_EQ(ModeOf(temp), c.expected);
    // The temporary file lies in the target's own directory, which keeps the later rename within
    // one file system.
    EXPECT_EQ(temp.substr(0, C(".PCBOARD.SYS.quizgate-").size()), C(".PCBOARD.SYS.quizgate-"));
    ::close(fd);
    ::unlink(temp.c_str());
  }
  // And the file that replaces one that did not exist keeps that mode.
  const mode_t before = ::umask(0);
  EXPECT_TRUE(ReplaceWhole(C("FRESH.SYS"), "secret", nullptr));
  ::umask(before);
  EXPECT_EQ(ModeOf(C("FRESH.SYS")), 0600u);
}

// A door killed while it wrote a replacement leaves it behind; the next door removes it, but
// not the one a running door is writing, nor one of another machine sharing the directory.
TEST_F(DosFileTest, ReplacementsLeftByKilledDoorsAreRemoved) {
  scratch.Write("c/USERS.SYS", "users");
  const std::string target = C("USERS.SYS");
  // A door killed while it wrote.
  const pid_t killed = ::fork();
  // SIGKILL cannot be caught, so no cleanup of the child runs and its replacement stays on disk.
  if (killed == 0) {
    std::string temp;
    CreateReplacement(target, &temp);
    ::raise(SIGKILL);
  }
  // The killed child is reaped before the sweep: until then it would remain a zombie and its
  // process number would still be in use.
  ASSERT_GT(killed, 0);
  ::waitpid(killed, nullptr, 0);
  // A door still writing: it waits until the pipe closes.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t running = ::fork();
  // The child gives up its own copy of the write end; otherwise its read would never see the pipe
  // close, and it would wait for ever.
  if (running == 0) {
    ::close(pipeFds[1]);
    std::string temp;
    CreateReplacement(target, &temp);
    char c;
    [[maybe_unused]] ssize_t n = ::read(pipeFds[0], &c, 1);
    ::_exit(0);
  }
  ASSERT_GT(running, 0);
  ::close(pipeFds[0]);
  // The name holds the host and the process number, so the parent can work it out from what fork
  // returned.
  const std::string runningName =
      ".USERS.SYS.quizgate-" + std::string(HostName()) + "-" + std::to_string(running) + "-0";
  // Waits up to 5 seconds, in steps of 10 ms, for the running child to create its file; the sweep
  // would prove nothing before that.
  for (int i = 0; i < 500 && !scratch.Exists("c/" + runningName); ++i) ::usleep(10000);
  ASSERT_TRUE(scratch.Exists("c/" + runningName));
  const std::string killedName =
      ".USERS.SYS.quizgate-" + std::string(HostName()) + "-" + std::to_string(killed) + "-0";
  ASSERT_TRUE(scratch.Exists("c/" + killedName));
  // Two files that must survive: one has another host in its name, the other this host but a
  // different target.
  scratch.Write("c/.USERS.SYS.quizgate-elsewhere-1-0", "another machine's");
  scratch.Write("c/.PCBOARD.SYS.quizgate-" + std::string(HostName()) + "-1-0", "another file's");

  RemoveStaleReplacements(files, "C:\\users.sys");

  EXPECT_FALSE(scratch.Exists("c/" + killedName));
  EXPECT_TRUE(scratch.Exists("c/" + runningName));
  EXPECT_TRUE(scratch.Exists("c/.USERS.SYS.quizgate-elsewhere-1-0"));
  EXPECT_TRUE(scratch.Exists("c/.PCBOARD.SYS.quizgate-" + std::string(HostName()) + "-1-0"));
  EXPECT_EQ(scratch.Read("c/USERS.SYS"), "users");
  EXPECT_TRUE(text.lines.empty());
  ::close(pipeFds[1]);
  ::waitpid(running, nullptr, 0);
}

TEST_F(DosFileTest, ReplaceWholeReplacesTheTargetOfALink) {
  scratch.MakeDir("c/real");
  scratch.Write("c/real/USERS.SYS", "old");
  // The link is relative, so it resolves from the directory it lies in.
  ASSERT_EQ(::symlink("real/USERS.SYS", C("USERS.SYS").c_str()), 0);
  EXPECT_TRUE(ReplaceWhole(C("USERS.SYS"), "new", nullptr));
  EXPECT_EQ(scratch.Read("c/real/USERS.SYS"), "new");
  struct stat st {};
  // lstat looks at the link itself. A rename over the link's own name would have turned it into a
  // plain file and left the old contents in real.
  ASSERT_EQ(::lstat(C("USERS.SYS").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(DosFileTest, AFailedReplacementLeavesTheOldFile) {
  scratch.Write("c/PCBOARD.SYS", "old contents");
  {
    // Only 8 of the 28 new bytes fit. The old file must keep its contents, and the partly written
    // replacement must be gone from the listing.
    FileSizeLimit full(8);
    int dosError = 0;
    EXPECT_FALSE(ReplaceWhole(C("PCBOARD.SYS"), "new contents that do not fit", &dosError));
    EXPECT_EQ(dosError, 39);
  }
  EXPECT_EQ(scratch.Read("c/PCBOARD.SYS"), "old contents");
  EXPECT_EQ(scratch.List("c"), std::vector<std::string>{"PCBOARD.SYS"});

  // A directory in the way of the file.
  scratch.MakeDir("c/USERS.SYS");
  scratch.Write("c/USERS.SYS/keep", "k");
  int dosError = 0;
  EXPECT_FALSE(ReplaceWhole(C("USERS.SYS"), "new", &dosError));
  EXPECT_EQ(dosError, 5);
  EXPECT_EQ(scratch.Read("c/USERS.SYS/keep"), "k");
  // The two entries are PCBOARD.SYS and the USERS.SYS directory, so the refused replacement left
  // no temporary file.
  EXPECT_EQ(scratch.List("c").size(), 2u);

  EXPECT_FALSE(ReplaceWhole(C("NODIR/X.SYS"), "new", &dosError));
  EXPECT_EQ(dosError, 3);
}

TEST_F(DosFileTest, ReplacingADosNameReportsItsFailure) {
  scratch.Write("c/PCBOARD.SYS", "old");
  EXPECT_TRUE(ReplaceWhole(files, "c:\\pcboard.sys", "new"));
  EXPECT_EQ(scratch.Read("c/PCBOARD.SYS"), "new");
  EXPECT_EQ(scratch.List("c").size(), 1u);

  // This overload takes a DOS name and reports through the file layer; the failure counts as the
  // create's, because the temporary file is what could not be made.
  EXPECT_FALSE(ReplaceWhole(files, "C:\\NODIR\\PCBOARD.SYS", "new"));
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0], Report("DIR NOT FOUND", "C:\\NODIR\\PCBOARD.SYS", "CREAT"));
}

}  // namespace
}  // namespace qg
