// DOOR.SYS: the caller's view taken from its lines, whatever the line ends and however many
// lines past the nineteenth; written back with the security level, expiry, minutes and seconds
// left and a conference list changed, every other byte as it came.

#include "bridge/door_sys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/drop_fixtures.h"

namespace qg {
namespace {

using drop::DoorSysFile;

// Returns an empty DoorSysFile after recording the fault, so the checks that follow fail on values
// instead of throwing from std::get.
DoorSysFile Read(const std::string& bytes) {
  auto read = drop::ReadDoorSys("/n/DOOR.SYS", bytes);
  if (auto* fault = std::get_if<drop::DropFault>(&read)) {
    ADD_FAILURE() << fault->what;
    return {};
  }
  return std::get<DoorSysFile>(read);
}

TEST(DoorSys, TheCallersViewComesFromItsLines) {
  std::vector<std::string> lines = test::DoorSysLines();
  lines[22] = "1,2,5";
  lines[24] = "12/15/92";
  const drop::DropCaller c = Read(test::JoinLines(lines)).caller;
  EXPECT_EQ(c.fullName, "John Doe");
  EXPECT_EQ(c.city, "Springfield, IL");
  EXPECT_EQ(c.homePhone, "555-765-4321");
  EXPECT_EQ(c.dataPhone, "555-123-4567");
  EXPECT_EQ(c.security, 10);
  EXPECT_EQ(c.minutesLeft, 60);
  EXPECT_EQ(c.node, 1);
  EXPECT_EQ(c.port, 1);
  EXPECT_FALSE(c.local);
  EXPECT_EQ(c.graphics, 'Y');
  EXPECT_EQ(c.pageLength, 24);
  EXPECT_EQ(c.expiry, "921215");
  EXPECT_EQ(c.lastDateOn, "921201");
  EXPECT_EQ(c.conferences, (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(c.recordNumber, 5u);
  EXPECT_EQ(c.downloadLimitK, 1024);
  EXPECT_EQ(c.sysopName, "Sam Sysop");
  EXPECT_EQ(c.comment1, "A fine caller");
}

// One way a board may write the file, with the values that differ between the forms; the name must
// come out the same from each.
struct FormCase {
  const char* name;
  std::string bytes;
  int minutes;
  char graphics;
  bool local;
};

class DoorSysForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(DoorSysForms, AreReadAlike) {
  const FormCase& c = GetParam();
  const DoorSysFile f = Read(c.bytes);
  EXPECT_EQ(f.caller.fullName, "John Doe");
  EXPECT_EQ(f.caller.minutesLeft, c.minutes);
  EXPECT_EQ(f.caller.graphics, c.graphics);
  EXPECT_EQ(f.caller.local, c.local);
}

// Lines in changes count from 1 and must be there, as the index is not checked. Changes go in
// before the cut, so one past keep is simply dropped, and a keep beyond the last line pads with
// empty ones.
std::vector<std::string> With(std::vector<std::string> lines, std::size_t keep,
                              std::vector<std::pair<int, std::string>> changes = {}) {
  for (const auto& [line, value] : changes) lines[static_cast<std::size_t>(line) - 1] = value;
  lines.resize(keep);
  return lines;
}

// NineteenLines ends just at the minutes left. LastLineWithoutEnd adds an unfinished 53rd line,
// and SevenBitLine puts blanks round the minutes to see that they are ignored.
INSTANTIATE_TEST_SUITE_P(
    Boards, DoorSysForms,
    ::testing::Values(
        FormCase{"CrLf", test::JoinLines(test::DoorSysLines()), 60, 'Y', false},
        FormCase{"LfAlone", test::JoinLines(test::DoorSysLines(), "\n"), 60, 'Y', false},
        FormCase{"NineteenLines", test::JoinLines(With(test::DoorSysLines(), 19)), 60, 'Y', false},
        FormCase{"LinesBeyond52", test::JoinLines(test::DoorSysLines()) + "extra\r\nmore\r\n", 60,
                 'Y', false},
        FormCase{"LastLineWithoutEnd", test::JoinLines(test::DoorSysLines()) + "0", 60, 'Y', false},
        FormCase{"EndOfFileMark", test::JoinLines(test::DoorSysLines()) + "\x1a", 60, 'Y', false},
        FormCase{"LocalPlain",
                 test::JoinLines(With(test::DoorSysLines(), 52, {{1, "COM0:"}, {20, "NG"}})), 60,
                 'N', true},
        FormCase{"SevenBitLine",
                 test::JoinLines(With(test::DoorSysLines(), 52, {{20, "7E"}, {19, " 25 "}})), 25,
                 '7', false}),
    test::CaseName());

// The outcome of a call that raised the level from 10 to 30 and set an expiry where there was
// none. The write-back compares these pairs with each other and not with the file, so a test that
// alters a line has to keep them in step.
drop::DropResults Results() {
  drop::DropResults r;
  r.securityBefore = 10;
  r.security = 30;
  r.expiryBefore = "000000";
  r.expiry = "930114";
  r.minutesLeft = 85;
  return r;
}

TEST(DoorSysWriteBack, ChangesOnlyTheLinesTheBoardReadsBack) {
  const std::vector<std::string> lines = test::DoorSysLines();
  const std::string before = test::JoinLines(lines) + "extra line\r\n";
  const std::string back = drop::DoorSysWriteBack(Read(before), Results());
  std::vector<std::string> expected = lines;
  expected[14] = "30";
  expected[17] = "5100";
  expected[18] = "85";
  expected[24] = "01/14/93";
  EXPECT_EQ(back, test::JoinLines(expected) + "extra line\r\n");
}

TEST(DoorSysWriteBack, KeepsTheLineEndsTheEndMarkAndUnchangedValuesAsTheyCame) {
  std::vector<std::string> lines = test::DoorSysLines();
  // A blank that a rewritten 10 would lose, so the check below shows the line was not touched.
  lines[14] = " 10";
  lines[24] = "01-14-93";
  drop::DropResults r = Results();
  r.security = 10;  // unchanged: the line stays " 10"
  // The old expiry must differ from the new for the line to be rewritten.
  r.expiryBefore = "930114";
  r.expiry = "930213";
  const std::string back = drop::DoorSysWriteBack(Read(test::JoinLines(lines, "\n") + "\x1a"), r);
  EXPECT_EQ(back.find('\r'), std::string::npos);
  EXPECT_EQ(back.back(), '\x1a') << "the old end-of-file mark stays";
  const std::vector<std::string> got = test::SplitTextLines(back);
  EXPECT_EQ(got[14], " 10");
  EXPECT_EQ(got[24], "02-13-93") << "the line's own separator";
}

// line23 goes into the file, added is what the call brought, and expected is the same line after
// the write-back.
struct ListCase {
  const char* name;
  std::string line23;
  std::vector<int> added;
  std::string expected;
};

class ConferenceLine : public ::testing::TestWithParam<ListCase> {};

// Numbers are added in the line's own separator; a line of flag letters, or an empty one,
// is never touched, since a board may read it back as the caller's flags.
TEST_P(ConferenceLine, GetsTheAddedConferencesOnlyWhenItIsAList) {
  const ListCase& c = GetParam();
  std::vector<std::string> lines = test::DoorSysLines();
  lines[22] = c.line23;
  drop::DropResults r = Results();
  r.added = c.added;
  const std::string back = drop::DoorSysWriteBack(Read(test::JoinLines(lines)), r);
  EXPECT_EQ(test::SplitTextLines(back)[22], c.expected);
}

// The separator is taken from the line: "1, 2" uses comma and blank and becomes "1, 2, 9", while a
// lone number has none and gets a comma. Two kinds mixed are not a list, so that line stays.
INSTANTIATE_TEST_SUITE_P(Lists, ConferenceLine,
                         ::testing::Values(ListCase{"Commas", "1,2,3", {5, 7}, "1,2,3,5,7"},
                                           ListCase{"CommaAndBlank", "1, 2", {9}, "1, 2, 9"},
                                           ListCase{"Blanks", "1 2 3", {4}, "1 2 3 4"},
                                           ListCase{"OneNumber", "1", {3}, "1,3"},
                                           ListCase{"TrailingBlanks", "1,2  ", {3}, "1,2,3"},
                                           ListCase{"NothingAdded", "1,2", {}, "1,2"},
                                           ListCase{"FlagLetters", "ABC", {3}, "ABC"},
                                           ListCase{"LettersAndDigits", "A1B2", {3}, "A1B2"},
                                           ListCase{"MixedSeparators", "1,2 3", {4}, "1,2 3"},
                                           ListCase{"Empty", "", {3}, ""}),
                         test::CaseName());

}  // namespace
}  // namespace qg
