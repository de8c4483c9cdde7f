/*
 * Tests of the text-file device against real files in the scratch directory. Each test assigns a
 * DOS name through the file layer, opens it in one of the three ways, and checks the I/O results,
 * the bytes on disk and the reports collected in text. The tables aim at the edges of the format:
 * Ctrl-Z marks around the 128-byte block limit, the kinds of line end, and lines over the length
 * limit. Written bytes are compared only after the file object was closed or destroyed, because
 * until then some may still be in its buffer.
 */
#include "dosfile/text_file.h"

#include "dosfile/scratch_board_test.h"

namespace qg {
namespace {

using scratch::DosFileTest;

// Kept as a string so that the tables can join it with +; written inside a literal, the hex escape
// would swallow hex digits that follow it, such as the C of "CD".
const std::string kZ(1, '\x1a');

struct AppendCase {
  const char* what;
  bool exists;
  std::string before;
  std::string after;  // once "NEW\r\n" is appended
};

TEST_F(DosFileTest, AppendingWritesAtTheEndOfTheText) {
  // 200 bytes put the mark inside the second block of 128, while 127 make it the last byte of the
  // first one, so both sides of the block limit are covered.
  const std::string a200(200, 'a');
  const std::string a127(127, 'a');
  const AppendCase cases[] = {
      {"missing file", false, "", "NEW\r\n"},
      {"empty file", true, "", "NEW\r\n"},
      {"ends in Ctrl-Z", true, "OLD\r\n" + kZ, "OLD\r\nNEW\r\n"},
      {"no Ctrl-Z", true, "OLD\r\n", "OLD\r\nNEW\r\n"},
      {"no line end", true, "OLD", "OLDNEW\r\n"},
      {"Ctrl-Z in the second block", true, a200 + kZ, a200 + "NEW\r\n"},
      {"Ctrl-Z as byte 128", true, a127 + kZ, a127 + "NEW\r\n"},
      {"Ctrl-Z as byte 129", true, std::string(128, 'a') + kZ, std::string(128, 'a') + "NEW\r\n"},
      {"only Ctrl-Z", true, kZ, "NEW\r\n"},
      {"padding longer than a block", true, "OLD" + std::string(300, '\x1a'),
       "OLDNEW\r\n" + std::string(295, '\x1a')},  // the marks past the new text stay
      // Bytes after a Ctrl-Z that other bytes follow are kept, not overwritten.
      {"Ctrl-Z inside", true, "AB" + kZ + "CD", "AB" + kZ + "CDNEW\r\n"},
      {"Ctrl-Z inside and at the end", true, "AB" + kZ + "CD" + kZ, "AB" + kZ + "CDNEW\r\n"},
  };
  for (const AppendCase& c : cases) {
    // Names the case in a failure message, as all cases share the same checks. The file of the
    // case before is removed first, so that "missing file" really starts without one.
    SCOPED_TRACE(c.what);
    ::unlink(C("LOG.TXT").c_str());
    if (c.exists) scratch.Write("c/LOG.TXT", c.before);
    TextFile log = files.dos_assign("C:\\LOG.TXT");
    EXPECT_EQ(log.Append(), 0);
    log.WriteLine("NEW");
    EXPECT_EQ(log.Close(), 0);
    EXPECT_EQ(scratch.Read("c/LOG.TXT"), c.after);
  }
  EXPECT_TRUE(text.lines.empty());
}

TEST_F(DosFileTest, AppendingToAFileThatCannotBeOpenedLeavesIt) {
  scratch.MakeDir("c/LOG.TXT");  // exists, but is no file
  // Keeps the number of attempts low, as the open of a directory for writing fails each time.
  files.setRetryCount(1);
  TextFile log = files.dos_assign("C:\\LOG.TXT");
  // The failure was already reported to the user, so the result is 65535 and not the DOS code. The
  // report names OPEN: an existing name is never passed to the create.
  EXPECT_EQ(log.Append(), TextFile::kReportedOpenFailure);
  EXPECT_FALSE(log.isOpen());
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0], Report("ACCESS DENIED", "C:\\LOG.TXT", "OPEN"));
}

struct LinesCase {
  const char* what;
  std::string content;
  std::vector<std::string> lines;
};

TEST_F(DosFileTest, LinesEndAtLineEndsAndTheDataAtCtrlZ) {
  const std::string x127(127, 'x');
  // Longer than the default line limit of 255: the 45 bytes over it are dropped, and the next line
  // must still start at "NEXT".
  const std::string x300(300, 'x');
  const LinesCase cases[] = {
      {"CR LF", "ONE\r\nTWO\r\n", {"ONE", "TWO"}},
      {"LF only", "ONE\nTWO\n", {"ONE", "TWO"}},
      {"lone CR", "ONE\rTWO\r", {"ONE", "TWO"}},
      {"no final line end", "ONE\r\nTWO", {"ONE", "TWO"}},
      {"empty lines", "\r\n\r\nX\r\n", {"", "", "X"}},
      {"empty file", "", {}},
      {"Ctrl-Z ends", "ONE\r\nTW" + kZ + "O\r\nTHREE\r\n", {"ONE", "TW"}},
      {"Ctrl-Z first", kZ + "ONE\r\n", {}},
      {"CR LF across the buffer", x127 + "\r\nB", {x127, "B"}},
      {"long line cut", x300 + "\r\nNEXT", {std::string(255, 'x'), "NEXT"}},
      {"PC bytes", "\xb3\xc4\xda\r\n", {"\xb3\xc4\xda"}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.what);
    scratch.Write("c/LIST.TXT", c.content);
    TextFile list = files.dos_assign("C:\\LIST.TXT");
    ASSERT_EQ(list.OpenForReading(), 0);
    std::vector<std::string> got;
    std::string line;
    while (list.ReadLine(line)) got.push_back(line);
    EXPECT_EQ(got, c.lines);
    // The end has to be lasting: asking again, or reading again, must not bring up bytes that lie
    // behind a Ctrl-Z.
    EXPECT_TRUE(list.AtEnd());
    EXPECT_FALSE(list.ReadLine(line));
    list.Close();
  }
}

TEST_F(DosFileTest, EndOfDataIsSeenBeforeTheLastRead) {
  scratch.Write("c/LIST.TXT", "A\r\nB\r\n" + kZ);
  TextFile list = files.dos_assign("C:\\LIST.TXT");
  ASSERT_EQ(list.OpenForReading(), 0);
  std::string line;
  EXPECT_FALSE(list.AtEnd());
  EXPECT_TRUE(list.ReadLine(line));
  // Between the two lines the answer is still no; after "B" the next byte is the Ctrl-Z, so the
  // end is known without a read that fails.
  EXPECT_FALSE(list.AtEnd());
  EXPECT_TRUE(list.ReadLine(line));
  EXPECT_EQ(line, "B");
  EXPECT_TRUE(list.AtEnd());
}

TEST_F(DosFileTest, OpenFailuresGiveTheirIoResults) {
  TextFile missing = files.dos_assign("C:\\NONE.TXT");
  EXPECT_EQ(files.currentFileName(), "C:\\NONE.TXT");
  EXPECT_EQ(missing.OpenForReading(), 2);
  EXPECT_EQ(missing.ioResult(), 2);
  // A missing file is an ordinary answer: result 2, no report and no waiting for a retry. A
  // missing directory, further down, is reported each time.
  EXPECT_TRUE(text.lines.empty());
  EXPECT_EQ(clock.sleptMs(), 0);

  // The blank at the end of the name is dropped when the name is assigned, so name() and both
  // reports show it without.
  TextFile nowhere = files.dos_assign("C:\\NODIR\\NONE.TXT ");
  EXPECT_EQ(nowhere.name(), "C:\\NODIR\\NONE.TXT");
  EXPECT_EQ(nowhere.OpenForReading(), TextFile::kReportedOpenFailure);
  EXPECT_EQ(nowhere.Rewrite(), TextFile::kReportedOpenFailure);
  ASSERT_EQ(text.lines.size(), 2u);
  EXPECT_EQ(text.lines[0], Report("DIR NOT FOUND", "C:\\NODIR\\NONE.TXT", "OPEN"));
  EXPECT_EQ(text.lines[1], Report("DIR NOT FOUND", "C:\\NODIR\\NONE.TXT", "CREAT"));
}

TEST_F(DosFileTest, RewriteWritesEverythingThroughTheBuffer) {
  std::string expected;
  TextFile out = files.dos_assign("C:\\ANSWERS.TXT");
  ASSERT_EQ(out.Rewrite(), 0);
  // The lines come to 10 * 17 + 30 * 18 = 710 bytes: five full buffers go out and 70 bytes stay
  // behind.
  for (int i = 0; i < 40; ++i) {
    std::string line = "Answer number " + std::to_string(i);
    out.WriteLine(line);
    expected += line + "\r\n";
  }
  // On top of those 70 bytes, 58 fill the buffer and 70 are left again, so the text is whole only
  // if Close writes the rest.
  out.Write(std::string(128, 'z'));  // exactly one buffer more
  expected += std::string(128, 'z');
  EXPECT_EQ(out.Close(), 0);
  EXPECT_EQ(scratch.Read("c/ANSWERS.TXT"), expected);

  // Nothing is ever flushed here, so the file must come from the open itself.
  TextFile empty = files.dos_assign("C:\\EMPTY.TXT");
  ASSERT_EQ(empty.Rewrite(), 0);
  empty.Close();
  EXPECT_TRUE(scratch.Exists("c/EMPTY.TXT"));
  EXPECT_EQ(scratch.Read("c/EMPTY.TXT"), "");
}

TEST_F(DosFileTest, AFileClosedByItsEndIsWrittenOut) {
  {
    TextFile out = files.dos_assign("C:\\LATE.TXT");
    ASSERT_EQ(out.Rewrite(), 0);
    // Far fewer than 128 bytes, so only the destructor can have put them on disk.
    out.Write("held in the buffer");
  }
  EXPECT_EQ(scratch.Read("c/LATE.TXT"), "held in the buffer");
}

TEST_F(DosFileTest, AFailedWriteIsReportedAndShowsInTheIoResult) {
  TextFile out = files.dos_assign("/dev/full");
  ASSERT_EQ(out.Rewrite(), 0);
  out.WriteLine("lost");
  // The 6 bytes fit in the buffer, so WriteLine has nothing to fail on; the write, its report and
  // result 101 all come with Close.
  EXPECT_EQ(out.Close(), TextFile::kWriteFailed);
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0], Report("39", "/dev/full", "WRITE"));
}

TEST_F(DosFileTest, ReadingAndWritingTheWrongWayAreRefused) {
  scratch.Write("c/IN.TXT", "line\r\n");
  TextFile in = files.dos_assign("C:\\IN.TXT");
  ASSERT_EQ(in.OpenForReading(), 0);
  // The refused byte must not enter the buffer, which holds input in this mode, and the file must
  // be unchanged after Close.
  in.Write("x");
  EXPECT_EQ(in.ioResult(), TextFile::kNotOpenForOutput);
  in.Close();
  EXPECT_EQ(scratch.Read("c/IN.TXT"), "line\r\n");

  TextFile out = files.dos_assign("C:\\OUT.TXT");
  ASSERT_EQ(out.Rewrite(), 0);
  std::string line;
  EXPECT_FALSE(out.ReadLine(line));
  EXPECT_EQ(out.ioResult(), TextFile::kNotOpenForInput);

  TextFile closed = files.dos_assign("C:\\IN.TXT");
  EXPECT_FALSE(closed.ReadLine(line));
  EXPECT_EQ(closed.ioResult(), TextFile::kNotOpen);
}

TEST_F(DosFileTest, AMovedTextFileStaysOpen) {
  TextFile first = files.dos_assign("C:\\MOVED.TXT");
  ASSERT_EQ(first.Rewrite(), 0);
  first.Write("one ");
  // "one " is still in the buffer at this point and has to move along. Since first no longer owns
  // the handle, its later destruction does not disturb the file.
  TextFile second(std::move(first));
  EXPECT_FALSE(first.isOpen());
  second.Write("two");
  second.Close();
  EXPECT_EQ(scratch.Read("c/MOVED.TXT"), "one two");
}

}  // namespace
}  // namespace qg
