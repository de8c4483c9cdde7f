/*
 * Checks the DOS-style file calls against scratch files, together with what each failure costs. A
 * call is judged by its return value, by the report lines collected in text and by the
 * milliseconds counted in clock, so that quiet, reported and retried failures can be told apart.
 * Locks held through LockHolder play the part of another process. Tests that compare several
 * failures clear text.lines in between, while the slept time keeps adding up and is compared as a
 * difference or a running total.
 */
#include "dosfile/file_layer.h"

#include "dosfile/file_locks.h"
#include "dosfile/scratch_board_test.h"
#include "util/halt.h"

namespace qg {
namespace {

using scratch::DosFileTest;
using scratch::LockHolder;
using scratch::RecordingText;

// A missing file is an ordinary answer: the code 2 is kept for the caller, but it is not marked as
// reported. A missing directory, tested next, is treated as an error.
TEST_F(DosFileTest, OpeningAMissingFileCostsNoReportAndNoPause) {
  EXPECT_EQ(files.dos_open("C:\\NOFILE.DAT", kOpenRead), -1);
  EXPECT_EQ(files.dos_open("NOFILE.DAT", kOpenReadWrite), -1);
  EXPECT_TRUE(text.lines.empty());
  EXPECT_EQ(clock.sleptMs(), 0);
  EXPECT_EQ(files.lastFailure(), 2);
  EXPECT_FALSE(files.lastFailureReported());
}

struct MissingPlace {
  const char* name;
  // True when the name is a host path that needs the scratch directory put in front; DOS names are
  // passed as they stand.
  bool hostPath;
};

TEST_F(DosFileTest, AMissingDirectoryIsOneDirNotFoundReport) {
  const MissingPlace cases[] = {
      {"C:\\NODIR\\FILE.DAT", false}, {"\\NODIR\\FILE.DAT", false},
      {"NODIR\\FILE.DAT", false},     {"Q:\\FILE.DAT", false},  // a drive without a mapping
      {"/nodir/FILE.DAT", true},
  };
  for (const MissingPlace& c : cases) {
    SCOPED_TRACE(c.name);
    text.lines.clear();
    // The clock is not reset between cases, so the 3000 ms pause of one report is measured from
    // here.
    std::int64_t before = clock.sleptMs();
    std::string name = c.hostPath ? scratch.path() + c.name : c.name;
    EXPECT_EQ(files.dos_open(name, kOpenRead), -1);
    ASSERT_EQ(text.lines.size(), 1u);
    EXPECT_EQ(text.lines[0], Report("DIR NOT FOUND", name, "OPEN"));
    EXPECT_EQ(clock.sleptMs() - before, 3000);
    EXPECT_EQ(files.errorCode(), 3);
  }
}

TEST_F(DosFileTest, AFileHeldExclusivelyByAnotherDoorIsRetriedThenRefused) {
  scratch.Write("c/SHARED.DAT", "node data");
  // The count is the number of attempts, not of extra ones: 3 gives three reports and 3 * 3000 =
  // 9000 ms of pauses.
  files.setRetryCount(3);
  {
    // Start 0 with length 0 covers the whole file, as in fcntl, where length 0 reaches to the end
    // however far the file grows. The layer takes such a lock for a hold on the file itself.
    LockHolder holder(C("SHARED.DAT"), 0, 0);
    ASSERT_TRUE(holder.locked());
    EXPECT_EQ(files.dos_open("C:\\SHARED.DAT", kOpenRead), -1);
    ASSERT_EQ(text.lines.size(), 3u);
    for (const std::string& line : text.lines) {
      EXPECT_EQ(line, Report("32", "C:\\SHARED.DAT", "OPEN"));
    }
    EXPECT_EQ(clock.sleptMs(), 9000);

    // Creating it over the holder fails too, once, and leaves its contents.
    text.lines.clear();
    EXPECT_EQ(files.dos_creat("C:\\SHARED.DAT"), -1);
    ASSERT_EQ(text.lines.size(), 1u);
    EXPECT_EQ(text.lines[0], Report("32", "C:\\SHARED.DAT", "CREAT"));
    EXPECT_EQ(scratch.Read("c/SHARED.DAT"), "node data");
  }
  // With the holder gone the same open succeeds, so the earlier refusals came from the lock alone.
  int handle = files.dos_open("C:\\SHARED.DAT", kOpenRead);
  EXPECT_GE(handle, 0);
  files.dos_close(handle);
}

TEST_F(DosFileTest, ARegionLockedByAnotherRefusesReadsThereWithRetries) {
  scratch.Write("c/USERS", std::string(40, 'u'));
  files.setRetryCount(4);
  // Locks bytes 20 to 29 of the 40.
  LockHolder holder(C("USERS"), 20, 10);
  ASSERT_TRUE(holder.locked());

  int handle = files.dos_open("C:\\USERS", kOpenReadWrite);
  ASSERT_GE(handle, 0);  // a region lock does not hold the file
  char buf[10];
  EXPECT_EQ(files.dos_read(handle, buf, 10), 10);  // bytes 0 to 9 are free
  EXPECT_TRUE(text.lines.empty());

  // A read of 10 bytes from 15 covers 15 to 24 and so overlaps the lock in bytes 20 to 24. A
  // partial overlap is enough to refuse the whole read.
  files.dos_lseek(handle, 15, kSeekStart);
  EXPECT_EQ(files.dos_read(handle, buf, 10), -1);
  ASSERT_EQ(text.lines.size(), 4u);
  EXPECT_EQ(text.lines[3], Report("ACCESS DENIED", "C:\\USERS", "READ"));
  EXPECT_EQ(clock.sleptMs(), 4 * 3000);

  holder.Release();
  text.lines.clear();
  EXPECT_EQ(files.dos_read(handle, buf, 10), 10);
  EXPECT_TRUE(text.lines.empty());
  files.dos_close(handle);
}

// Waiting can free a lock but cannot change how a handle was opened, so this failure gives one
// report even though no retry count is set here.
TEST_F(DosFileTest, AReadRefusedForAnotherReasonIsNotRetried) {
  scratch.Write("c/LOG.TXT", "abc");
  int handle = files.dos_open("C:\\LOG.TXT", kOpenWrite);
  ASSERT_GE(handle, 0);
  char buf[3];
  EXPECT_EQ(files.dos_read(handle, buf, 3), -1);  // not open for reading: invalid handle
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0], Report("6", "C:\\LOG.TXT", "READ"));
  files.dos_close(handle);
}

TEST_F(DosFileTest, ADirectoryCannotBeOpenedAsAFile) {
  scratch.MakeDir("c/GEN");
  files.setRetryCount(2);
  EXPECT_EQ(files.dos_open("C:\\GEN", kOpenRead), -1);
  // Unlike a missing directory, a directory in place of a file goes through the retries: two
  // attempts, two reports.
  ASSERT_EQ(text.lines.size(), 2u);
  EXPECT_EQ(text.lines[0], Report("ACCESS DENIED", "C:\\GEN", "OPEN"));
}

TEST_F(DosFileTest, NoRetriesMeansOpensFailAtOnce) {
  scratch.Write("c/A.DAT", "a");
  // With 0 not even the first attempt is made: the file exists and could be opened, yet the call
  // fails without a report or a pause.
  files.setRetryCount(0);
  EXPECT_EQ(files.dos_open("C:\\A.DAT", kOpenRead), -1);
  EXPECT_TRUE(text.lines.empty());
  EXPECT_EQ(clock.sleptMs(), 0);
}

struct RetryForm {
  const char* value;  // nullptr: unset
  int expected;
};

TEST_F(DosFileTest, RetryCountComesFromTheEnvironment) {
  // Accepted values are 1 to 32767, with leading blanks, a plus sign or leading zeros allowed. An
  // unset variable, anything after the digits, zero, negative numbers and 32768 all fall back to
  // 5.
  const RetryForm cases[] = {
      {nullptr, 5}, {"", 5},   {"0", 5},  {"-3", 5}, {"abc", 5},       {"3x", 5},    {"3 ", 5},
      {"7", 7},     {" 2", 2}, {"+4", 4}, {"1", 1},  {"32767", 32767}, {"32768", 5}, {"00012", 12},
  };
  for (const RetryForm& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    if (c.value == nullptr) {
      ::unsetenv("RETRY_COUNT");
    } else {
      ::setenv("RETRY_COUNT", c.value, 1);
    }
    // No case expects -99, so a ReadEnvironment that left the old count in place would fail here.
    files.setRetryCount(-99);
    files.ReadEnvironment();
    EXPECT_EQ(files.retryCount(), c.expected);
  }
}

TEST_F(DosFileTest, DebuggingIsOnOnlyForExactlyON) {
  const std::pair<const char*, bool> cases[] = {{"ON", true},   {"on", false}, {"On", false},
                                                {"ON ", false}, {"", false},   {"OFF", false}};
  for (const auto& [value, on] : cases) {
    SCOPED_TRACE(value);
    ::setenv("PRODEBUG", value, 1);
    files.ReadEnvironment();
    EXPECT_EQ(files.debugging(), on);
  }
  ::unsetenv("PRODEBUG");
  // Removing the variable must also turn debugging off again, not just leave the last value.
  files.ReadEnvironment();
  EXPECT_FALSE(files.debugging());
}

TEST_F(DosFileTest, TrailingBlanksAndControlCharactersAreNotPartOfTheName) {
  int handle = files.dos_creat("C:\\NEW.TXT  \t\r\n");
  ASSERT_GE(handle, 0);
  EXPECT_EQ(files.currentFileName(), "C:\\NEW.TXT");
  EXPECT_EQ(files.HandleName(handle), "C:\\NEW.TXT");
  files.dos_close(handle);
  EXPECT_EQ(scratch.List("c"), std::vector<std::string>{"NEW.TXT"});

  EXPECT_EQ(files.dos_open("C:\\NODIR\\X.DAT   ", kOpenRead), -1);
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0], Report("DIR NOT FOUND", "C:\\NODIR\\X.DAT", "OPEN"));
}

TEST_F(DosFileTest, AnEmptyNameDoesNothing) {
  // With debugging on, dos_exists normally writes a trace line. The empty text below shows that an
  // empty name ends the call before that point.
  files.setDebugging(true);
  EXPECT_EQ(files.dos_open("   ", kOpenRead), -1);
  EXPECT_EQ(files.dos_creat(""), -1);
  // A blank and a control character are both trimmed, which leaves an empty name.
  EXPECT_FALSE(files.dos_exists(" \x01"));
  EXPECT_FALSE(files.dos_delete(""));
  EXPECT_TRUE(text.lines.empty());
  EXPECT_TRUE(scratch.List("work").empty());
}

TEST_F(DosFileTest, FilesAreFoundRegardlessOfCaseAndCreatedAsWritten) {
  scratch.MakeDir("c/pcb");
  scratch.Write("c/pcb/Users", "record");
  // Both the directory and the file are stored in another case than the one asked for, so the
  // lookup must ignore case at each level of the path.
  int handle = files.dos_open("c:\\PCB\\USERS", kOpenRead);
  ASSERT_GE(handle, 0);
  char buf[6];
  EXPECT_EQ(files.dos_read(handle, buf, 6), 6);
  EXPECT_EQ(std::string(buf, 6), "record");
  files.dos_close(handle);

  // The existing directory pcb is found and reused, while the new file keeps the capitals and
  // small letters it was given.
  handle = files.dos_creat("C:\\PCB\\Answers.Txt");
  ASSERT_GE(handle, 0);
  files.dos_close(handle);
  EXPECT_TRUE(scratch.Exists("c/pcb/Answers.Txt"));
}

TEST_F(DosFileTest, EveryHandleRemembersItsNameAndReportsNameIt) {
  std::vector<int> handles;
  // Fourteen files held open together push the last handles above 10, which the assertion after
  // the loop confirms.
  for (int i = 0; i < 14; ++i) {
    std::string name = "C:\\F" + std::to_string(i) + ".DAT";
    int h = files.dos_creat(name);
    ASSERT_GE(h, 0);
    handles.push_back(h);
  }
  ASSERT_GT(handles.back(), 10);
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(files.HandleName(handles[i]), "C:\\F" + std::to_string(i) + ".DAT");
  }
  files.NameCurrentFile(handles[12]);
  EXPECT_EQ(files.currentFileName(), "C:\\F12.DAT");

  // A write-only handle above 10 fails to read: the report names that handle's file, not the
  // name used last.
  scratch.Write("c/W.DAT", "w");
  int writeOnly = files.dos_open("C:\\W.DAT", kOpenWrite);
  ASSERT_GE(writeOnly, 11);
  // Opened after the write-only handle, so the name used last is now a different one. The failing
  // read must report W.DAT and still leave OTHER.DAT as the current name.
  int other = files.dos_creat("C:\\OTHER.DAT");
  char c;
  EXPECT_EQ(files.dos_read(writeOnly, &c, 1), -1);
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0], Report("6", "C:\\W.DAT", "READ"));
  EXPECT_EQ(files.currentFileName(), "C:\\OTHER.DAT");

  files.dos_close(writeOnly);
  // Closing forgets the name, so a later file that gets the same handle number cannot inherit it.
  EXPECT_TRUE(files.HandleName(writeOnly).empty());
  files.dos_close(other);
  for (int h : handles) files.dos_close(h);
}

TEST_F(DosFileTest, SeeksLeaveTheNewPositionForDosPosition) {
  std::string content;
  for (int i = 0; i < 100; ++i) content += static_cast<char>('A' + i % 26);
  scratch.Write("c/REC.DAT", content);
  int h = files.dos_open("C:\\REC.DAT", kOpenReadWrite);
  ASSERT_GE(h, 0);

  EXPECT_EQ(files.dos_lseek(h, 0, kSeekEnd), 100);
  EXPECT_EQ(files.dos_position(), 100);
  // A record seek multiplies: record 3 of 10 bytes starts at 30.
  EXPECT_EQ(files.dos_rseek(h, 3, 10), 30);
  EXPECT_EQ(files.dos_position(), 30);
  char buf[5];
  EXPECT_EQ(files.dos_read(h, buf, 5), 5);
  EXPECT_EQ(std::string(buf, 5), content.substr(30, 5));
  // The read of 5 bytes moved the file from 30 to 35, so 10 back gives 25.
  EXPECT_EQ(files.dos_lseek(h, -10, kSeekCurrent), 25);
  EXPECT_EQ(files.dos_read(h, buf, 5), 5);
  EXPECT_EQ(std::string(buf, 5), content.substr(25, 5));
  EXPECT_TRUE(text.lines.empty());

  // Neither an unknown origin nor a negative record can be carried out. Both report code 1 and
  // leave -1 as the position, so a stale offset is not taken for a result.
  EXPECT_EQ(files.dos_lseek(h, 0, 7), -1);
  EXPECT_EQ(files.dos_rseek(h, -1, 10), -1);
  ASSERT_EQ(text.lines.size(), 2u);
  EXPECT_EQ(text.lines[0], Report("1", "C:\\REC.DAT", "LSEEK"));
  EXPECT_EQ(text.lines[1], Report("1", "C:\\REC.DAT", "RSEEK"));
  EXPECT_EQ(files.dos_position(), -1);
  files.dos_close(h);
}

TEST_F(DosFileTest, AWriteToAFullDiskIsShortAndReported) {
  // On Linux this device accepts an open but fails writes with a full-disk error. The host path is
  // used as it is.
  int h = files.dos_open("/dev/full", kOpenWrite);
  ASSERT_GE(h, 0);
  EXPECT_EQ(files.dos_write(h, "12345", 5), -1);
  EXPECT_TRUE(files.shortWrite());
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0], Report("39", "/dev/full", "WRITE"));
  EXPECT_EQ(clock.sleptMs(), 3000);
  files.dos_close(h);

  h = files.dos_creat("C:\\OK.DAT");
  EXPECT_EQ(files.dos_write(h, "12345", 5), 5);
  // The flag describes the latest write, so a successful one clears it.
  EXPECT_FALSE(files.shortWrite());
  files.dos_close(h);
  EXPECT_EQ(scratch.Read("c/OK.DAT"), "12345");
}

TEST_F(DosFileTest, CreatingEmptiesAnExistingFile) {
  scratch.Write("c/OLD.DAT", "old contents");
  // The name in small letters must find OLD.DAT and empty it; a second file beside it would make
  // the count below 2.
  int h = files.dos_creat("C:\\old.dat");
  ASSERT_GE(h, 0);
  files.dos_write(h, "new", 3);
  files.dos_close(h);
  EXPECT_EQ(scratch.Read("c/OLD.DAT"), "new");
  EXPECT_EQ(scratch.List("c").size(), 1u);
}

TEST_F(DosFileTest, ExistenceCountsDirectoriesAndIsTracedWhenDebugging) {
  scratch.Write("c/HERE.DAT", "");
  scratch.MakeDir("c/SUB");
  struct Case {
    const char* name;
    bool found;
  };
  // A missing directory and an unmapped drive, which are errors for an open, are plain FALSE
  // answers here and add nothing to the trace line.
  const Case cases[] = {{"C:\\HERE.DAT", true},  {"c:\\here.dat ", true}, {"C:\\SUB", true},
                        {"C:\\GONE.DAT", false}, {"C:\\NO\\X", false},    {"Q:\\X", false}};
  files.setDebugging(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text.lines.clear();
    EXPECT_EQ(files.dos_exists(c.name), c.found);
    // The trace shows the trimmed name, so the expected text loses its trailing blanks too.
    std::string shown = c.name;
    while (shown.back() == ' ') shown.pop_back();
    ASSERT_EQ(text.lines.size(), 1u);
    EXPECT_EQ(text.lines[0], "dos_exists(" + shown + ")? -> " + (c.found ? "TRUE" : "FALSE"));
  }
  files.setDebugging(false);
  text.lines.clear();
  EXPECT_TRUE(files.dos_exists("C:\\HERE.DAT"));
  EXPECT_TRUE(text.lines.empty());
  EXPECT_EQ(clock.sleptMs(), 0);
}

TEST_F(DosFileTest, DeletingRemovesTheFileAndAMissingOneQuietlyFails) {
  scratch.Write("c/DEL.DAT", "x");
  EXPECT_TRUE(files.dos_delete("C:\\DEL.DAT"));
  EXPECT_FALSE(scratch.Exists("c/DEL.DAT"));
  EXPECT_FALSE(files.dos_delete("C:\\DEL.DAT"));
  EXPECT_TRUE(text.lines.empty());
}

TEST_F(DosFileTest, MemoryBlocksAreZeroedAndBounded) {
  MemoryBlock block;
  EXPECT_TRUE(block.empty());
  // 65520 bytes is the largest block granted; one byte more halts the program, as the second half
  // shows.
  files.dos_getmem(block, 65520);
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(block.size(), 65520u);
  bool zero = true;
  for (std::size_t i = 0; i < block.size(); ++i) zero = zero && block.data()[i] == 0;
  EXPECT_TRUE(zero);
  files.dos_freemem(block);
  EXPECT_TRUE(block.empty());
  files.dos_freemem(block);  // an empty block: nothing

  // Halting is done by an exception, which lets the test look at the exit code and the message.
  // The block was freed before, and the refused request must leave it empty.
  try {
    files.dos_getmem(block, 65521);
    ADD_FAILURE() << "no halt";
  } catch (const Halt& halt) {
    EXPECT_EQ(halt.exitCode, 99);
  }
  EXPECT_EQ(hooks.local,
            "\r\ndos_getmem: Can't allocate 65521 bytes.\r\nLargest available block is 65520 "
            "bytes.");
  EXPECT_TRUE(block.empty());
}

TEST_F(DosFileTest, AReportGoesWhereverTheDebugTextIsSent) {
  RecordingText capture;
  files.SetDebugText(&capture);
  files.dos_open("C:\\NODIR\\A", kOpenRead);
  EXPECT_EQ(capture.lines.size(), 1u);
  EXPECT_TRUE(text.lines.empty());
  files.SetDebugText(&text);
  // After switching back, the second report reaches text and the count in capture stays at 1, so a
  // report goes to one receiver, not to both.
  files.dos_open("C:\\NODIR\\A", kOpenRead);
  EXPECT_EQ(capture.lines.size(), 1u);
  EXPECT_EQ(text.lines.size(), 1u);
}

TEST_F(DosFileTest, PausesWaitOnTheClock) {
  files.dos_pause(250);
  // Zero and negative pauses add nothing: the total stays at the first 250.
  files.dos_pause(0);
  files.dos_pause(-5);
  EXPECT_EQ(clock.sleptMs(), 250);
}

}  // namespace
}  // namespace qg
