/*
 * Checks copying and moving against real files in a scratch directory, where DOS names under drive
 * C: and host paths under c/ reach the same place. A test writes its source through scratch, calls
 * the file layer with the DOS name, then reads the outcome back through scratch, so contents are
 * judged without the code under test. Reports arrive in text.lines and messages to the user in
 * hooks.shown, so a quiet outcome means both are empty.
 */
#include <sys/stat.h>
#include <utime.h>

#include "dosfile/file_layer.h"
#include "dosfile/scratch_board_test.h"

namespace qg {
namespace {

using scratch::DosFileTest;
using scratch::FileSizeLimit;
using scratch::ScratchDir;

// The i / 251 term shifts the sequence slowly, so a block copied twice or out of place shows up:
// byte 0 is 0, but byte 32768 is 130, where i * 7 alone would give 0 for both.
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

TEST_F(DosFileTest, CopiesAreExactAtEverySize) {
  // The sizes cover an empty file, one byte, both sides of 32768 and a length of several such
  // blocks, where a lost or repeated tail would show.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{32767}, std::size_t{32768},
                           std::size_t{32769}, std::size_t{100000}}) {
    SCOPED_TRACE(size);
    std::string content = Pattern(size);
    scratch.Write("c/FROM.DAT", content);
    EXPECT_TRUE(files.copy_file("C:\\FROM.DAT", "C:\\TO.DAT"));
    EXPECT_EQ(scratch.Read("c/TO.DAT"), content);
    EXPECT_EQ(scratch.Read("c/FROM.DAT"), content);
  }
  EXPECT_TRUE(hooks.shown.empty());
  EXPECT_TRUE(text.lines.empty());
}

TEST_F(DosFileTest, ACopyWithoutASourceDoesNothing) {
  EXPECT_FALSE(files.copy_file("C:\\NONE.DAT", "C:\\TO.DAT"));
  EXPECT_FALSE(scratch.Exists("c/TO.DAT"));
  EXPECT_TRUE(hooks.shown.empty());
  EXPECT_TRUE(text.lines.empty());
}

TEST_F(DosFileTest, ACopyIntoAMissingDirectoryIsReported) {
  scratch.Write("c/FROM.DAT", "x");
  EXPECT_FALSE(files.copy_file("C:\\FROM.DAT", "C:\\NODIR\\TO.DAT"));
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0], Report("DIR NOT FOUND", "C:\\NODIR\\TO.DAT", "CREAT"));
  EXPECT_TRUE(hooks.shown.empty());
}

TEST_F(DosFileTest, ACopyThatRunsOutOfSpaceIsRemovedAndShown) {
  scratch.Write("c/FROM.DAT", Pattern(5000));
  {
    // The source is written before the limit applies, and the limit ends with this scope, so it
    // affects just the copy: 1000 of the 5000 bytes fit.
    FileSizeLimit full(1000);
    // The blank after the target name must not appear in the message or the report below.
    EXPECT_FALSE(files.copy_file("C:\\FROM.DAT", "C:\\TO.DAT "));
  }
  EXPECT_FALSE(scratch.Exists("c/TO.DAT"));
  ASSERT_EQ(hooks.shown.size(), 1u);
  EXPECT_EQ(hooks.shown[0], "Sorry, no disk space for C:\\TO.DAT");
  EXPECT_TRUE(hooks.showFlags[0]);
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0], Report("39", "C:\\TO.DAT", "WRITE"));
  EXPECT_EQ(scratch.Read("c/FROM.DAT"), Pattern(5000));
}

TEST_F(DosFileTest, AFileCopiedOntoItselfIsKept) {
  scratch.Write("c/SAME.DAT", "precious");
  // The two names differ only in case and reach one file. Emptying the target before reading the
  // source would destroy the contents.
  EXPECT_TRUE(files.copy_file("C:\\SAME.DAT", "c:\\same.dat"));
  EXPECT_EQ(scratch.Read("c/SAME.DAT"), "precious");
}

std::time_t ModifiedAt(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtime;
}

TEST_F(DosFileTest, AMovedFileIsRenamedAndGetsTheCurrentTime) {
  scratch.Write("c/EVENT.SYS", "@ECHO OFF\r\n");
  struct utimbuf old {};
  old.actime = old.modtime = 946684800;  // 2000-01-01
  ::utime(C("EVENT.SYS").c_str(), &old);
  // The target already exists, so the move has to replace it.
  scratch.Write("c/EVENT.BAT", "older batch");

  EXPECT_EQ(files.move_file("C:\\EVENT.SYS", "C:\\EVENT.BAT"), 0);
  EXPECT_FALSE(scratch.Exists("c/EVENT.SYS"));
  EXPECT_EQ(scratch.Read("c/EVENT.BAT"), "@ECHO OFF\r\n");
  // A rename alone keeps the old modification time. Passing by more than a day (86400 seconds)
  // shows that the time was set anew.
  EXPECT_GT(ModifiedAt(C("EVENT.BAT")), 946684800 + 86400);
}

TEST_F(DosFileTest, AnEmptyFileMovesToo) {
  scratch.Write("c/EMPTY.SYS", "");
  EXPECT_EQ(files.move_file("C:\\EMPTY.SYS", "C:\\EMPTY.BAT"), 0);
  EXPECT_TRUE(scratch.Exists("c/EMPTY.BAT"));
  EXPECT_FALSE(scratch.Exists("c/EMPTY.SYS"));
}

TEST_F(DosFileTest, AMoveToAnotherFileSystemCopiesAndDeletes) {
  ScratchDir other("dosfile", "/dev/shm");
  struct stat a {
  }, b{};
  ASSERT_EQ(::stat(scratch.path().c_str(), &a), 0);
  ASSERT_EQ(::stat(other.path().c_str(), &b), 0);
  // A rename cannot cross file systems, so the copying path is reached only when the two
  // directories lie on different devices.
  if (a.st_dev == b.st_dev) GTEST_SKIP() << "no second file system";
  ::setenv("DOSDRIVE_D", other.path().c_str(), 1);
  std::string content = Pattern(70000);
  scratch.Write("c/EVENT.SYS", content);

  EXPECT_EQ(files.move_file("C:\\EVENT.SYS", "D:\\EVENT.BAT"), 0);
  EXPECT_FALSE(scratch.Exists("c/EVENT.SYS"));
  EXPECT_EQ(other.Read("EVENT.BAT"), content);
}

TEST_F(DosFileTest, AMoveThatCannotHappenSaysSo) {
  EXPECT_EQ(files.move_file("C:\\NONE.SYS", "C:\\EVENT.BAT"), 2);
  EXPECT_FALSE(scratch.Exists("c/EVENT.BAT"));

  scratch.Write("c/EVENT.SYS", "x");
  // Here the source exists and only the target place is wrong; the source must survive the failed
  // move.
  EXPECT_NE(files.move_file("C:\\EVENT.SYS", "C:\\NODIR\\EVENT.BAT"), 0);
  EXPECT_TRUE(scratch.Exists("c/EVENT.SYS"));
}

}  // namespace
}  // namespace qg
