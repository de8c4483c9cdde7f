/*
 * Writes small files into a scratch directory and reads them back through a real FileLayer, so
 * opening, buffering and line splitting are tested together. Most tests put a table of lines into
 * one file and read it in order; a reader that took more or less than one line would spoil the
 * cases after it. Several then read past the last line to pin down what the end of the data looks
 * like.
 */
#include "host/settings_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosfile/file_layer.h"
#include "support/scratch_dir.h"
#include "util/clock.h"

namespace qg {
namespace {

const std::string kCtrlZLine(1, '\x1a');

// Keeps one reader for each test, with its warnings collected in a list instead of being shown.
class SettingsReaderTest : public ::testing::Test {
 protected:
  // A reader opened on a file holding bytes.
  SettingsReader& Open(std::string_view bytes) {
    // Rewrites the same file on each call, so a test that opens several contents closes the reader
    // in between.
    dir_.Write("SET.DAT", bytes);
    reader_.openfile(dir_.File("SET.DAT"));
    EXPECT_TRUE(reader_.isOpen());
    return reader_;
  }

  // reader_ comes last because it refers to files_ and its callback writes to warnings_. It is
  // destroyed first, while the file layer its destructor closes through still exists.
  test::ScratchDir dir_;
  ManualClock clock_;
  FileLayer files_{clock_};
  std::vector<std::string> warnings_;
  SettingsReader reader_{files_, [this](std::string_view w) { warnings_.emplace_back(w); }};
};

TEST_F(SettingsReaderTest, SwitchesAreOnOnlyForALeadingMinusOrY) {
  struct Case {
    std::string line;
    bool on;
  };
  // Only the first character counts and its case matters: "yes" is off, and so is " -1" because of
  // its blank.
  const std::vector<Case> cases = {
      {"-1", true},  {" -1", false}, {"Yes", true}, {"Y", true},  {"yes", false},
      {" 0", false}, {"0", false},   {"", false},   {"N", false}, {"-", true},
  };
  std::string file;
  for (const Case& c : cases) file += c.line + "\r\n";
  SettingsReader& r = Open(file);
  for (const Case& c : cases) EXPECT_EQ(r.readswitch(), c.on) << "line [" << c.line << "]";
  EXPECT_FALSE(r.readswitch()) << "the Ctrl-Z line past the end is off";
}

TEST_F(SettingsReaderTest, IntegersAreDecimalAfterLeadingBlanksAndNothingElse) {
  struct Case {
    std::string line;
    int value;
  };
  // The edges of the 16-bit range are both accepted, while 40000 gives 0 instead of wrapping
  // round. A tab is not a leading blank here, so "\t30" is 0 too.
  const std::vector<Case> cases = {
      {"30", 30},
      {" 30", 30},
      {"30 ", 0},
      {"   -5", -5},
      {"+7", 7},
      {"abc", 0},
      {"", 0},
      {"3x", 0},
      {"32767", 32767},
      {"-32768", -32768},
      {"40000", 0},
      {"-", 0},
      {"\t30", 0},
      {"0", 0},
      // readraw (10) keeps nine characters: the rest of the line is not seen.
      {"        30", 3},
      {"123456789012", 0},
  };
  std::string file;
  for (const Case& c : cases) file += c.line + "\r\n";
  SettingsReader& r = Open(file);
  for (const Case& c : cases) EXPECT_EQ(r.readint(), c.value) << "line [" << c.line << "]";
  EXPECT_EQ(r.readint(), 0) << "the Ctrl-Z line past the end";
}

TEST_F(SettingsReaderTest, TextsLoseLeadingBlanksAndWhatFollowsTheCommentCharacter) {
  struct Case {
    char comment;
    std::string line;
    std::size_t width;
    std::string text;
  };
  // The width is applied first: "   ab#cd" at width 6 keeps five characters, "   ab", so the
  // comment character is already gone and only the leading blanks are left to remove.
  const std::vector<Case> cases = {
      {'#', "  C:\\PCB\\X  # a note", 255, "C:\\PCB\\X"},
      {'#', "23:30 #x", 8, "23:30"},
      {'#', "\t \x01value  ", 255, "value  "},  // no comment: the trailing blanks stay
      {'#', "#all comment", 255, ""},
      {';', "a # b ; c", 255, "a # b"},
      {';', "keep#this", 255, "keep#this"},
      {'#', "abcdefgh", 5, "abcd"},  // cut to width - 1 before anything else
      {'#', "   ab#cd", 6, "ab"},
  };
  std::string file;
  for (const Case& c : cases) file += c.line + "\r\n";
  SettingsReader& r = Open(file);
  for (const Case& c : cases) {
    // The character may change between two lines of an open file, since it is looked up in each
    // line as it is read and not in the buffer.
    r.commentChar = c.comment;
    EXPECT_EQ(r.readtext(c.width), c.text) << "line [" << c.line << "]";
  }
  EXPECT_EQ(r.readtext(255), kCtrlZLine) << "the Ctrl-Z line is not trimmed away";
}

TEST_F(SettingsReaderTest, RawAndSavedLinesKeepEverythingButTheLineEnd) {
  SettingsReader& r = Open("  Board #1  \r\n  Board #1  \r\nabcdef\r\n");
  EXPECT_EQ(r.readraw(255), "  Board #1  ");
  EXPECT_EQ(r.readsaved(), std::optional<std::string>("  Board #1  "));
  // Width 4 keeps three characters, yet the whole line is consumed: "def" does not turn up in the
  // next read, which is already at the end.
  EXPECT_EQ(r.readraw(4), "abc");
  EXPECT_EQ(r.readsaved(), std::optional<std::string>(kCtrlZLine));
}

// Each case lists the lines expected before the end. The Ctrl-Z line is read twice to show that
// the end lasts and is not reported just once.
TEST_F(SettingsReaderTest, LineEndsAndTheEndOfTheData) {
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::string> lines;  // then the Ctrl-Z line, twice
  };
  const std::vector<Case> cases = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"LF alone", "one\ntwo\n", {"one", "two"}},
      {"no final line end", "one\r\ntwo", {"one", "two"}},
      {"CR dropped wherever it stands", "o\rn\re\r\r\ntwo", {"one", "two"}},
      {"Ctrl-Z ends the data", "one\r\n\x1atwo\r\n", {"one"}},
      {"Ctrl-Z inside a line", "one\r\ntw\x1ao\r\n", {"one", "tw"}},
      {"empty lines stay lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsReader& r = Open(c.bytes);
    for (const std::string& line : c.lines) EXPECT_EQ(r.readraw(255), line);
    // endfile must be true before any Ctrl-Z line has been read, so a loop can test it ahead of
    // each read.
    EXPECT_TRUE(r.endfile());
    EXPECT_EQ(r.readraw(255), kCtrlZLine);
    EXPECT_EQ(r.readraw(255), kCtrlZLine);
    // Releases the file so that the next case does not open over one still open.
    r.closefile();
  }
}

TEST_F(SettingsReaderTest, LinesCrossingTheReadBufferAndOverlongLines) {
  // More than one buffer's worth, so lines straddle the refill.
  std::string file;
  std::vector<std::string> lines;
  // The products grow from one digit to eight, so the line lengths vary. The lines come to about
  // 21,000 bytes, which takes at least three fills of the 8704-byte buffer.
  for (int i = 0; i < 1500; ++i) {
    lines.push_back("line " + std::to_string(i * 7919));
    file += lines.back() + "\r\n";
  }
  ASSERT_GT(file.size(), SettingsReader::kBufferSize);
  file += std::string(300, 'a') + "\r\nafter\r\n";
  SettingsReader& r = Open(file);
  // An assertion that stops at the first wrong line, since one slip would make the lines after it
  // fail as well.
  for (const std::string& line : lines) ASSERT_EQ(r.readraw(255), line);
  // Width 300 would allow 299 characters, so the cut to 255 comes from the line limit and not from
  // the width.
  EXPECT_EQ(r.readraw(300), std::string(255, 'a')) << "a line holds at most 255 characters";
  EXPECT_EQ(r.readraw(255), "after") << "the rest of the long line is passed over";
}

// The counter is 1 after opening and rises by one for each line read, so two lines make it 3. The
// endfile calls in between do not change it.
TEST_F(SettingsReaderTest, EndfileAndTheLineCounter) {
  SettingsReader& r = Open("a\r\nb\r\n");
  EXPECT_EQ(r.lineCounter(), 1);
  EXPECT_FALSE(r.endfile());
  r.readraw(255);
  EXPECT_FALSE(r.endfile());
  r.readraw(255);
  EXPECT_EQ(r.lineCounter(), 3);
  EXPECT_TRUE(r.endfile());
}

TEST_F(SettingsReaderTest, SkippedLinesKeepTheLastOne) {
  SettingsReader& r = Open("1\r\n2\r\n  COM2 # port\r\nnext\r\n");
  r.skiplines(3);
  // The third line went through the comment rule, so its blanks and "# port" are gone. The read
  // that follows shows that exactly three lines were taken.
  EXPECT_EQ(r.skipped(), "COM2");
  EXPECT_EQ(r.readraw(255), "next");
}

TEST_F(SettingsReaderTest, OpeningWhileAFileIsOpenWarnsAndReadsTheNewFile) {
  dir_.Write("A.DAT", "first\r\n");
  dir_.Write("B.DAT", "second\r\n");
  reader_.openfile(dir_.File("A.DAT"));
  reader_.openfile(dir_.File("B.DAT"));
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0],
            "?READBAS: openfile " + dir_.File("B.DAT") + " during " + dir_.File("A.DAT") + "!");
  EXPECT_EQ(reader_.readraw(255), "second");
  // Closing gives the buffer back, and the held buffer is what makes openfile warn.
  reader_.closefile();
  reader_.openfile(dir_.File("A.DAT"));
  EXPECT_EQ(warnings_.size(), 1u) << "a closed file is no reason to warn";
}

// A file that cannot be opened is not reported by the reader; the caller learns of it from isOpen,
// or from reads that yield the Ctrl-Z line at once.
TEST_F(SettingsReaderTest, MissingAndEmptyNamesLeaveTheReaderClosed) {
  reader_.openfile(dir_.File("NONE.DAT"));
  EXPECT_FALSE(reader_.isOpen());
  EXPECT_EQ(reader_.readraw(255), kCtrlZLine);
  EXPECT_TRUE(reader_.endfile());
  reader_.openfile("");
  EXPECT_FALSE(reader_.isOpen());
  EXPECT_TRUE(warnings_.empty());
}

}  // namespace
}  // namespace qg
