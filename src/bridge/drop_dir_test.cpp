// A drop directory recognised: which kind of drop file a board left (names without regard to
// case, the pair before DOOR.SYS before DOOR32.SYS), and every way a drop directory can be
// unusable, each named by the file and the fault before anything of the board is touched.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bridge/drop_bridge.h"
#include "support/board_fixtures.h"
#include "support/case_name.h"
#include "support/drop_fixtures.h"
#include "support/scratch_dir.h"

namespace qg {
namespace {

using drop::DropKind;

// One directory listing and the choice expected from it. The files are given by name only, since
// nothing but the names decides the kind.
struct KindCase {
  const char* name;
  std::vector<std::string> files;
  DropKind kind;
  std::string first;  // the file read first
};

class DropKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(DropKinds, TheFirstKindPresentWins) {
  const KindCase& c = GetParam();
  test::ScratchDir dir;
  // The single byte "x" is no valid drop file of any kind; it is enough because FindDropFiles
  // never looks inside.
  for (const std::string& f : c.files) dir.Write(f, "x");
  auto found = drop::FindDropFiles(dir.path());
  ASSERT_TRUE(std::holds_alternative<drop::DropFiles>(found));
  const auto& files = std::get<drop::DropFiles>(found);
  EXPECT_EQ(files.kind, c.kind);
  // Compares the spelling on disk too: the pair in mixed case has to come back as "pcboard.sys",
  // not as the upper-case name it was looked up by.
  EXPECT_EQ(files.first, dir.File(c.first));
}

// The first three cases fix the order of precedence, including a lone PCBOARD.SYS that gives way
// to DOOR.SYS; the rest fix the matching of names. The last one writes door.sys and DOOR.SYS as
// two files, so it tests the choice of spelling only where the file system tells case apart.
INSTANTIATE_TEST_SUITE_P(
    Boards, DropKinds,
    ::testing::Values(
        KindCase{"PairBeforeDoorSys",
                 {"PCBOARD.SYS", "USERS.SYS", "DOOR.SYS", "DOOR32.SYS"},
                 DropKind::kPcboardPair,
                 "PCBOARD.SYS"},
        KindCase{"DoorSysBeforeDoor32", {"DOOR.SYS", "DOOR32.SYS"}, DropKind::kDoorSys, "DOOR.SYS"},
        KindCase{"PcboardSysAloneGivesWayToDoorSys",
                 {"PCBOARD.SYS", "DOOR.SYS"},
                 DropKind::kDoorSys,
                 "DOOR.SYS"},
        KindCase{"Door32InLowerCase", {"door32.sys"}, DropKind::kDoor32Sys, "door32.sys"},
        KindCase{
            "PairInMixedCase", {"pcboard.sys", "Users.Sys"}, DropKind::kPcboardPair, "pcboard.sys"},
        KindCase{"UpperCaseSpellingPreferred",
                 {"door.sys", "DOOR.SYS"},
                 DropKind::kDoorSys,
                 "DOOR.SYS"}),
    test::CaseName());

// ---- unusable drop directories ----

struct FaultCase {
  const char* name;
  // File names with their whole contents, written as they stand into a fresh directory for each
  // case.
  std::map<std::string, std::string> files;
  std::string file;  // the file the fault names (in the directory; "" the directory)
  std::string what;  // the fault
};

std::string Lines(std::vector<std::string> lines, std::size_t keep = 52) {
  // The minimum stops resize from padding a shorter list with empty lines, which would hide a file
  // that is cut short. Keeping 12 lines of a DOOR.SYS gives the "12 lines" of the fault expected
  // below.
  lines.resize(std::min(lines.size(), keep));
  return test::JoinLines(lines);
}

std::vector<std::string> DoorSysWith(int line, const std::string& value) {
  std::vector<std::string> l = test::DoorSysLines();
  l[static_cast<std::size_t>(line) - 1] = value;
  return l;
}

// The same for a DOOR32.SYS. Each case starts from the same lines and changes one, so the fault
// reported can be put down to that line.
std::vector<std::string> Door32With(int line, const std::string& value) {
  std::vector<std::string> l = test::Door32Lines(2, 0);
  l[static_cast<std::size_t>(line) - 1] = value;
  return l;
}

// The two files of the pair as the fixtures make them by default. Most of the pair's cases damage
// a copy of one and write the other unchanged, so the fault must come from the damaged file.
const std::string kSys = test::SyncPcboardSysBytes({});
const std::string kUsers = test::SyncUsersSysBytes({});

// Overwrites one 16-bit value at a byte offset counted from the start of the file. The cases use
// offset 2 for the caller's number, 6 for the record's size and 145 for the security level. The
// change is made to a copy, so kUsers stays whole for the other cases.
std::string UsersWith(std::size_t offset, std::uint16_t value) {
  std::string b = kUsers;
  test::PutWord(b, offset, value);
  return b;
}

class DropFaults : public ::testing::TestWithParam<FaultCase> {};

// Goes through DropBridge and not the single checks, so finding, reading and interpreting the
// files are all covered, and so is the order in which their faults are noticed.
TEST_P(DropFaults, NameTheFileAndWhatIsWrong) {
  const FaultCase& c = GetParam();
  test::ScratchDir dir;
  for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
  // The values are the directory, the configuration file, local and complete. The bridge's second
  // argument keeps its default of true, as in a real call, which the case of the descriptor that
  // is not open depends on.
  DropBridge bridge({dir.path(), "QUIZ.CFG", false, true});
  // An assertion that ends the test here, because the lines below would otherwise dereference an
  // empty optional.
  ASSERT_TRUE(bridge.fault().has_value()) << "taken as a good drop directory";
  EXPECT_EQ(bridge.fault()->file, c.file.empty() ? dir.path() : dir.File(c.file));
  EXPECT_EQ(bridge.fault()->what, c.what);
}

// The texts are compared whole, so rewording a fault or changing a limit such as 255 or 218 means
// changing its case here. In BinaryDoorSys the two good lines take 7 bytes each with their CR and
// LF, which puts the first bad byte at offset 14. The minutes case also shows that "@" and "$"
// from the board's file come out as "?". Door32HandleNotOpen relies on the test process having no
// descriptor 987.
INSTANTIATE_TEST_SUITE_P(
    Files, DropFaults,
    ::testing::Values(
        FaultCase{"NoDropFile",
                  {{"README", "x"}},
                  "",
                  "holds no drop file (PCBOARD.SYS with USERS.SYS, DOOR.SYS or DOOR32.SYS)"},
        FaultCase{"PcboardSysWithoutUsersSys",
                  {{"PCBOARD.SYS", kSys}},
                  "USERS.SYS",
                  "is missing beside PCBOARD.SYS"},
        FaultCase{"EmptyDoorSys", {{"DOOR.SYS", ""}}, "DOOR.SYS", "is empty"},
        FaultCase{"DoorSysCutShort",
                  {{"DOOR.SYS", Lines(test::DoorSysLines(), 12)}},
                  "DOOR.SYS",
                  "is cut short (12 lines; the caller and the minutes left need 19)"},
        FaultCase{"BinaryDoorSys",
                  {{"DOOR.SYS", "COM1:\r\n38400\r\n\x01\x02\x03"}},
                  "DOOR.SYS",
                  "is not a text file (byte 1 at offset 14)"},
        FaultCase{"DoorSysLevelNotANumber",
                  {{"DOOR.SYS", Lines(DoorSysWith(15, "ten"))}},
                  "DOOR.SYS",
                  "line 15 (security level) is not a number: \"ten\""},
        FaultCase{"DoorSysLevelBeyondTheRecord",
                  {{"DOOR.SYS", Lines(DoorSysWith(15, "300"))}},
                  "DOOR.SYS",
                  "line 15 (security level) is 300 (the door takes 0 to 255)"},
        FaultCase{"DoorSysMinutesNotANumber",
                  {{"DOOR.SYS", Lines(DoorSysWith(19, "@CLS@ $NAME$"))}},
                  "DOOR.SYS",
                  "line 19 (minutes left) is not a number: \"?CLS? ?NAME?\""},
        FaultCase{"DoorSysWithoutCaller",
                  {{"DOOR.SYS", Lines(DoorSysWith(10, ""))}},
                  "DOOR.SYS",
                  "line 10 (full name) names no caller"},
        FaultCase{"Door32CommTypeUnknown",
                  {{"DOOR32.SYS", Lines(Door32With(1, "5"))}},
                  "DOOR32.SYS",
                  "line 1 (comm type) is not 0, 1 or 2: \"5\""},
        FaultCase{"Door32HandleNotANumber",
                  {{"DOOR32.SYS", Lines(Door32With(2, "socket"))}},
                  "DOOR32.SYS",
                  "line 2 (comm or socket handle) is not a number: \"socket\""},
        FaultCase{"Door32HandleNotOpen",
                  {{"DOOR32.SYS", Lines(Door32With(2, "987"))}},
                  "DOOR32.SYS",
                  "line 2 (comm or socket handle): descriptor 987 is not open in the door"},
        FaultCase{"Door32CutShort",
                  {{"door32.sys", Lines(test::Door32Lines(0, 0), 5)}},
                  "door32.sys",
                  "is cut short (5 lines; the caller and the minutes left need 9)"},
        FaultCase{"PcboardSysCutShort",
                  {{"PCBOARD.SYS", kSys.substr(0, 100)}, {"USERS.SYS", kUsers}},
                  "PCBOARD.SYS",
                  "is cut short (100 bytes; PCBoard's layout has at least 128)"},
        FaultCase{"PcboardSysBinary",
                  {{"PCBOARD.SYS", std::string(144, '\x07')}, {"USERS.SYS", kUsers}},
                  "PCBOARD.SYS",
                  "is not in PCBoard's layout (its first 23 bytes are not text)"},
        FaultCase{"PcboardSysWithoutCaller",
                  {{"PCBOARD.SYS", [] {
                      // Built in a lambda called on the spot, as the name has to be emptied before
                      // the bytes are made. Only the empty name is tried here, though the fault's
                      // text also covers user number -1.
                      test::SyncPcboardSys s;
                      s.fullName = "";
                      return test::SyncPcboardSysBytes(s);
                    }()},
                   {"USERS.SYS", kUsers}},
                  "PCBOARD.SYS",
                  "names no caller (the full name is empty or the user number -1)"},
        FaultCase{"UsersSysCutInItsRecord",
                  {{"PCBOARD.SYS", kSys}, {"USERS.SYS", kUsers.substr(0, 200)}},
                  "USERS.SYS",
                  "is cut short (200 bytes)"},
        FaultCase{"UsersSysRecordTooLarge",
                  {{"PCBOARD.SYS", kSys}, {"USERS.SYS", UsersWith(6, 400)}},
                  "USERS.SYS",
                  "announces a record of 400 bytes (the door holds at most 218)"},
        FaultCase{"UsersSysRecordTooSmall",
                  {{"PCBOARD.SYS", kSys}, {"USERS.SYS", UsersWith(6, 100)}},
                  "USERS.SYS",
                  "announces a record of 100 bytes, too small to hold the security level and "
                  "expiry"},
        FaultCase{"UsersSysOfAnotherCaller",
                  {{"PCBOARD.SYS", kSys}, {"USERS.SYS", UsersWith(2, 7)}},
                  "USERS.SYS",
                  "holds caller 7 but PCBOARD.SYS names caller 5"},
        FaultCase{"UsersSysLevelBeyondTheRecord",
                  {{"PCBOARD.SYS", kSys}, {"USERS.SYS", UsersWith(145, 1000)}},
                  "USERS.SYS",
                  "holds security level 1000 (the door takes 0 to 255)"}),
    test::CaseName());

// The fault names the directory itself, since no file in it could be looked for. The words in
// brackets are the C library's own for ENOENT, so this expectation depends on the library and its
// language.
TEST(DropDirectory, AMissingDirectoryIsNamedWithTheReason) {
  DropBridge bridge({"/nonexistent/node9", "QUIZ.CFG", false, true});
  ASSERT_TRUE(bridge.fault().has_value());
  EXPECT_EQ(bridge.fault()->file, "/nonexistent/node9");
  EXPECT_EQ(bridge.fault()->what, "cannot be read (No such file or directory)");
}

// The directory's name is enough for FindDropFiles to settle on DOOR.SYS, and opening a directory
// for reading succeeds, so it is the check for a regular file in ReadDropFile that has to stop it.
TEST(DropDirectory, ADropFileThatIsADirectoryIsNoFile) {
  test::ScratchDir dir;
  std::filesystem::create_directory(dir.File("DOOR.SYS"));
  DropBridge bridge({dir.path(), "QUIZ.CFG", false, true});
  ASSERT_TRUE(bridge.fault().has_value());
  EXPECT_EQ(bridge.fault()->what, "is not a file");
}

}  // namespace
}  // namespace qg
