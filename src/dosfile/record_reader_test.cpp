#include "dosfile/record_reader.h"

#include <cstdio>

#include "dosfile/scratch_board_test.h"

namespace qg {
namespace {

using scratch::DosFileTest;

constexpr std::size_t kSize = 7;

// Record k: a letter and the number in six digits.
std::string Record(int k) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%c%06d", 'A' + k % 26, k);
  return std::string(buf, kSize);
}

std::string Records(int count) {
  std::string all;
  for (int k = 0; k < count; ++k) all += Record(k);
  return all;
}

class RecordReaderTest : public DosFileTest {
 protected:
  void SetUp() override {
    DosFileTest::SetUp();
    scratch.Write("c/NODES.DAT", Records(50));
  }
  std::string Next() {
    char buf[kSize];
    if (!reader.ReadNext(buf)) return "end";
    return std::string(buf, kSize);
  }
  RecordReader reader{files};
};

TEST_F(RecordReaderTest, ReadsEveryRecordAcrossBlocks) {
  ASSERT_TRUE(reader.Open("C:\\NODES.DAT", 8, kSize));
  for (int k = 0; k < 50; ++k) {
    EXPECT_EQ(reader.Position(), k);
    ASSERT_EQ(Next(), Record(k)) << k;
  }
  EXPECT_FALSE(reader.ended());
  EXPECT_EQ(Next(), "end");
  EXPECT_TRUE(reader.ended());
  EXPECT_TRUE(text.lines.empty());
}

struct Step {
  int seek;      // -1: no seek before the read
  int expected;  // the record read; -1 for the end
};

struct SeekCase {
  const char* what;
  int recordsPerBlock;
  std::vector<Step> steps;
};

TEST_F(RecordReaderTest, SeeksForwardAndBackward) {
  const SeekCase cases[] = {
      {"back into the block", 8, {{-1, 0}, {-1, 1}, {-1, 2}, {0, 0}, {-1, 1}}},
      {"forward past the block", 8, {{-1, 0}, {30, 30}, {-1, 31}, {-1, 32}}},
      {"back across blocks",
       8,
       {{40, 40},
        {-1, 41},
        {5, 5},
        {-1, 6},
        {-1, 7},
        {-1, 8},
        {-1, 9},
        {-1, 10},
        {-1, 11},
        {-1, 12},
        {-1, 13}}},
      {"back near the start", 8, {{20, 20}, {1, 1}, {0, 0}, {-1, 1}, {-1, 2}}},
      {"to the end and back", 16, {{49, 49}, {-1, -1}, {48, 48}, {-1, 49}}},
      {"beyond the end", 8, {{60, -1}, {2, 2}}},
      {"one record a block", 1, {{10, 10}, {-1, 11}, {3, 3}, {-1, 4}}},
      {"the same record again", 4, {{7, 7}, {7, 7}, {7, 7}, {-1, 8}}},
  };
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(reader.Open("C:\\NODES.DAT", c.recordsPerBlock, kSize));
    for (const Step& s : c.steps) {
      if (s.seek >= 0) reader.Seek(s.seek);
      EXPECT_EQ(Next(), s.expected < 0 ? "end" : Record(s.expected)) << "seek " << s.seek;
    }
    reader.Close();
  }
  EXPECT_TRUE(text.lines.empty());
}

// A backwards move into an empty buffer refills from a quarter block before the wanted
// record: records there come from the buffer, so a change made on disk meanwhile is not seen
// until the reader leaves the block.
TEST_F(RecordReaderTest, ABackwardsRefillStartsAQuarterBlockEarlier) {
  ASSERT_TRUE(reader.Open("C:\\NODES.DAT", 8, kSize));
  reader.Seek(40);
  EXPECT_EQ(Next(), Record(40));
  reader.Seek(20);  // backwards: refill from 18 (8 div 4 = 2 before)
  EXPECT_EQ(Next(), Record(20));

  std::string changed = Records(50);
  for (int k : {17, 18, 25, 26}) changed.replace(k * kSize, kSize, "CHANGED");
  scratch.Write("c/NODES.DAT", changed);

  reader.Seek(18);
  EXPECT_EQ(Next(), Record(18));  // held: 18 to 25
  reader.Seek(25);
  EXPECT_EQ(Next(), Record(25));
  EXPECT_EQ(Next(), "CHANGED");  // 26: the next block comes from the file
  reader.Seek(17);
  EXPECT_EQ(Next(), "CHANGED");  // before the block held
}

// At the start the reader counts as having moved backwards: the first refill starts at 0.
TEST_F(RecordReaderTest, TheFirstRefillStartsAtTheWantedRecordOrZero) {
  ASSERT_TRUE(reader.Open("C:\\NODES.DAT", 8, kSize));
  reader.Seek(1);
  EXPECT_EQ(Next(), Record(1));
  reader.Seek(0);
  EXPECT_EQ(Next(), Record(0));
}

TEST_F(RecordReaderTest, APartRecordAtTheEndIsNotARecord) {
  scratch.Write("c/PART.DAT", Records(10) + "XYZ");
  ASSERT_TRUE(reader.Open("C:\\PART.DAT", 4, kSize));
  for (int k = 0; k < 10; ++k) ASSERT_EQ(Next(), Record(k));
  EXPECT_EQ(Next(), "end");

  // The file grows while it is read: the records after the part record are found whole.
  ASSERT_TRUE(reader.Open("C:\\PART.DAT", 4, kSize));
  reader.Seek(8);
  EXPECT_EQ(Next(), Record(8));
  EXPECT_EQ(Next(), Record(9));
  scratch.Write("c/PART.DAT", Records(14));
  EXPECT_EQ(Next(), Record(10));
  EXPECT_EQ(Next(), Record(11));
}

TEST_F(RecordReaderTest, TheBlockIsBoundedByTheBufferLimit) {
  scratch.Write("c/BIG.DAT", std::string(100 * 10, 'b'));
  ASSERT_TRUE(reader.Open("C:\\BIG.DAT", 1000, 100));
  EXPECT_EQ(reader.recordsPerBlock(), 650);  // 65024 div 100
  ASSERT_TRUE(reader.Open("C:\\BIG.DAT", 0, 100));
  EXPECT_EQ(reader.recordsPerBlock(), 1);
}

TEST_F(RecordReaderTest, AFileThatCannotBeOpenedGivesNoRecords) {
  EXPECT_FALSE(reader.Open("C:\\NONE.DAT", 8, kSize));
  EXPECT_TRUE(reader.ended());
  EXPECT_FALSE(reader.isOpen());
  reader.Seek(3);
  EXPECT_EQ(Next(), "end");
  EXPECT_TRUE(text.lines.empty());  // a missing file is no reported error

  EXPECT_FALSE(reader.Open("C:\\NODES.DAT", 8, 0));
  EXPECT_EQ(Next(), "end");
}

TEST_F(RecordReaderTest, ANegativeRecordIsReportedAndGivesNothing) {
  ASSERT_TRUE(reader.Open("C:\\NODES.DAT", 8, kSize));
  reader.Seek(-3);
  EXPECT_EQ(Next(), "end");
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0], Report("1", "C:\\NODES.DAT", "RSEEK"));
  reader.Seek(4);
  EXPECT_EQ(Next(), Record(4));
}

}  // namespace
}  // namespace qg
