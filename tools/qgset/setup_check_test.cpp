// The sample board and the setup checker: the demo board passes, each broken installation is
// found with its line and the exit status 1, and the check changes nothing.

#include "qgset/setup_check.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "qgset/commands.h"
#include "qgset/demo_board.h"
#include "support/case_name.h"
#include "support/drop_fixtures.h"
#include "support/scratch_dir.h"

namespace qg {
namespace {

namespace fs = std::filesystem;

// Returns the whole file as raw bytes. Binary mode matters because the callers look for CR LF
// pairs and index records at fixed offsets. A file that cannot be opened comes back as an empty
// string, not as an error.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The temporary stream is flushed and closed at the end of the
// statement, so the bytes are on disk before the next call reads them.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The end mark closes a line rather than separating two, so "a\r\nb\r\n" gives a and b with no
// empty third line, while "a\r\n\r\n" gives a and an empty line. Text after the last mark counts
// as a line too, and empty text gives none. The line counts expected in this file depend on this.
std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t at = text.find(end, start);
    // A last line without its end mark runs to the end of the text. The step below then moves
    // start past the end, which stops the loop.
    if (at == std::string::npos) at = text.size();
    lines.push_back(text.substr(start, at - start));
    start = at + end.size();
  }
  return lines;
}

// Line n (from 1) of a CR LF text file replaced.
void ReplaceLine(const fs::path& p, int n, const std::string& text) {
  std::vector<std::string> lines = SplitLines(ReadFile(p), "\r\n");
  // A file with fewer than n lines is padded with empty ones, so the index below is in range for
  // any n from 1. Longer files keep their length.
  lines.resize(std::max(lines.size(), static_cast<std::size_t>(n)));
  lines[static_cast<std::size_t>(n - 1)] = text;
  std::string joined;
  for (const std::string& l : lines) joined += l + "\r\n";
  WriteFile(p, joined);
}

// Counts from 1 like the line numbers in the findings. A line past the end reads as empty, so it
// looks the same as a line that is there but blank.
std::string LineOf(const fs::path& p, int n) {
  const std::vector<std::string> lines = SplitLines(ReadFile(p), "\r\n");
  return n <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(n - 1)] : "";
}

// Every file under dir with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // Keys are relative to dir, and directories get an entry as well, so a comparison of two
    // snapshots also shows an empty directory that was added or removed.
    files[fs::relative(e.path(), dir).string()] =
        e.is_regular_file() ? ReadFile(e.path()) : "<dir>";
  }
  return files;
}

// A fresh demo board in a temporary directory that is drive C:, with the door's directory
// C:\QUIZ as the current directory.
class DemoBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> problems;
    // WriteDemoBoard reports its reasons in problems. The streamed part is evaluated only when the
    // assertion fails, so front() is not called on the empty list of a good run.
    ASSERT_TRUE(WriteDemoBoard(root_.string(), problems)) << problems.front();
    old_ = fs::current_path();
    // The check is given QUIZGATE.CFG without a directory, and the question sets and CARD.CAN are
    // named the same way, so they are found only while the process stands in QUIZ.
    fs::current_path(root_ / "QUIZ");
    ::setenv("DOSDRIVE_C", root_.c_str(), 1);
    // The environment belongs to the process and outlives a test. The NodeNumberSet case leaves
    // PCBNODE set, and UnsetNodeNumberInAName needs it absent, so each test starts by clearing
    // these.
    for (const char* name : {"PCBNODE", "PCBDRIVE", "PCBDIR"}) ::unsetenv(name);
  }
  // Runs before the fixture's members are destroyed, so the process has left QUIZ by the time
  // scratch_ goes away.
  void TearDown() override { fs::current_path(old_); }

  // Quiz and Pcb give host paths for the test's own reading and writing. The DOS names of the same
  // files, such as C:\QUIZ\INTRO, appear only in what the checker reads and prints.
  fs::path Quiz(const std::string& name) const { return root_ / "QUIZ" / name; }
  fs::path Pcb(const std::string& name) const { return root_ / "PCB" / name; }

  // qgset check as the sysop runs it: its exit status and its lines.
  int Check(std::vector<std::string>* lines) {
    std::ostringstream out, err;
    // The findings are taken from out; what goes to err is dropped. The configuration name depends
    // on the current directory set in SetUp, and C:\PCB on DOSDRIVE_C.
    const int status = RunQgset({"check", "QUIZGATE.CFG", "C:\\PCB"}, out, err);
    *lines = SplitLines(out.str(), "\n");
    return status;
  }

  // Must stay declared above root_, which is initialised from it; members are initialised in the
  // order of their declaration.
  test::ScratchDir scratch_{"board"};
  fs::path root_ = scratch_.path();
  fs::path old_;
};

// rfind with position 0 can match only at the very start of the line, so this is a prefix test.
// Expected texts may therefore stop early, and whatever follows them in the line is not checked.
bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& l : lines)
    if (l.rfind(start, 0) == 0) return true;
  return false;
}

// Used for the failure messages, so that a failed expectation shows the full report.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

TEST_F(DemoBoardTest, TheDemoBoardPassesTheCheckWithOneFindingPerLine) {
  std::vector<std::string> lines;
  EXPECT_EQ(Check(&lines), 0) << Joined(lines);
  for (const std::string& l : lines) {
    // Warnings are allowed because the fresh board yields at least one: it has no PCBOARD.SYS,
    // which the NoDoorInfo case below expects as a WARNING with status 0.
    EXPECT_TRUE(l.rfind("OK ", 0) == 0 || l.rfind("WARNING ", 0) == 0) << l;
  }
  EXPECT_TRUE(HasLineStarting(lines, "OK C:\\PCB\\PCBOARD.DAT: version 14.1")) << Joined(lines);
  EXPECT_TRUE(HasLineStarting(lines, "OK C:\\PCB\\MAIN\\USERS: ")) << Joined(lines);
  EXPECT_TRUE(HasLineStarting(lines, "OK CARD.CAN")) << Joined(lines);
}

// Reads a 16-bit number with the low byte first: bytes F0 01 give 0x01F0, or 496. Each char goes
// through an unsigned type first, since a negative char would be sign-extended and spoil the high
// bits. Both at and at + 1 must lie inside bytes.
std::uint16_t Word(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                    static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// A text field of a question record: the length byte, then the characters.
std::string Field(const std::string& record, std::size_t at) {
  // The length byte is read as unsigned, so values above 127 stay positive. substr cuts a length
  // that runs past the record, but not one that only runs past the field.
  return record.substr(at + 1, static_cast<std::uint8_t>(record[at]));
}

// Cuts a question file into its records without the conference flags that follow each one. The
// header word counts the flags, one bit each, rounded up to whole bytes: 9 flags take (9 + 7) / 8
// = 2 bytes, so the stride is 550.
std::vector<std::string> QuestionRecords(const std::string& file) {
  const std::size_t stride = 548 + (Word(file, 0) + 7) / 8;
  std::vector<std::string> records;
  // The first record follows the two header bytes. A tail shorter than a full stride is left out,
  // so a file cut short yields fewer records instead of a partial one.
  for (std::size_t at = 2; at + stride <= file.size(); at += stride)
    records.push_back(file.substr(at, 548));
  return records;
}

// What the board holds, read at the documented positions of each file.
TEST_F(DemoBoardTest, TheBoardHoldsWhatALocalCallNeeds) {
  const fs::path dat = Pcb("PCBOARD.DAT");
  // In a first line of the form "*** PCBoard Version 14.1 ***" the version number begins at offset
  // 20, after 4 + 8 + 8 characters. substr throws if the line is shorter than that.
  EXPECT_EQ(LineOf(dat, 1).substr(20, 2), "14");
  EXPECT_NE(LineOf(dat, 1).find("14.1"), std::string::npos);
  EXPECT_EQ(LineOf(dat, 29), "C:\\PCB\\MAIN\\USERS");

  const std::string users = ReadFile(Pcb("MAIN/USERS"));
  // At least two records of 400 bytes. This has to be an assertion that ends the test, because the
  // byte at offset 107 is indexed below without another size check.
  ASSERT_GE(users.size(), 800u);
  EXPECT_EQ(users.size() % 400, 0u);
  // The name field is 25 characters wide and filled up with blanks: 5 letters and 20 spaces.
  EXPECT_EQ(users.substr(0, 25), "SYSOP" + std::string(20, ' '));
  // Record 1 is within the maximum upgrade level (configuration line 10), so the local call
  // goes through the questionnaire to the upgrade.
  const std::string cfg = Quiz("QUIZGATE.CFG").string();
  EXPECT_LE(static_cast<std::uint8_t>(users[107]), std::stoi(LineOf(cfg, 10)));
  EXPECT_EQ(SplitLines(ReadFile(cfg), "\r\n").size(), 24u);

  std::string types;
  bool callWithReturn = false;
  for (const std::string name : {"SURVEY.DTA", "EXTRA.DTA"}) {
    for (const std::string& r : QuestionRecords(ReadFile(Quiz(name)))) {
      // Collects the first letter of every question's type from both sets. An empty type adds
      // nothing, so it cannot stand in for a letter looked for below.
      types += Field(r, 243).substr(0, 1);
      // Offset 351 is the branch flag, 367 the return flag and 353 the branch target, which is
      // stored without its .DTA extension. One record must have all three for the board to show a
      // set that is called and comes back.
      if (Field(r, 351) == "Y" && Field(r, 367) == "Y" && Field(r, 353) == "EXTRA")
        callWithReturn = true;
    }
  }
  for (char t : {'D', 'M', 'L', 'V'}) EXPECT_NE(types.find(t), std::string::npos) << t;
  EXPECT_TRUE(callWithReturn);
  for (const std::string name : {"SURVEY.toml", "EXTRA.toml", "COLOURS.toml", "CARD.CAN", "INTRO",
                                 "INTROG", "THANKS", "THANKSG", "HOBBIES.LST"})
    EXPECT_TRUE(fs::exists(Quiz(name))) << name;
}

// One way to spoil an intact demo board and the line that must report it. SetUp builds a new board
// for each case, so the damage does not add up between cases.
struct Breakage {
  std::string name;
  std::function<void(DemoBoardTest&, const fs::path& root)> apply;
  // The start of the line that reports it; {C} stands for the directory of drive C:, {D} for
  // the door's current directory, where the report shows where a name was looked for.
  std::string expectedLine;
  // 1 where the expected line is an ERROR, 0 where it is a WARNING or OK: warnings alone do not
  // make the check fail.
  int expectedStatus;
};

// A 128-byte PCBOARD.SYS at its documented offsets: the user record number (16-bit) at 23 and
// the full name at 84, 25 characters; blanks elsewhere. An empty name is nobody logged in.
std::string DoorInfoFile(const std::string& fullName, std::uint16_t record) {
  std::string bytes(128, ' ');
  // Low byte first: record 3 is stored as 03 00, and 300 would be 2C 01.
  bytes[23] = static_cast<char>(record & 0xFF);
  bytes[24] = static_cast<char>(record >> 8);
  // Overwrites as many blanks as the name has characters, so the file stays 128 bytes long and an
  // empty name leaves the field blank. A name over 25 characters would spill into the bytes after
  // the field.
  bytes.replace(84, fullName.size(), fullName);
  return bytes;
}

class BreakageTest : public DemoBoardTest, public ::testing::WithParamInterface<Breakage> {};

// Puts the real directories into an expected line: with drive C: at /tmp/b, "{C}/PCB/USERS"
// becomes "/tmp/b/PCB/USERS".
std::string WithPlaces(std::string line, const std::string& driveC, const std::string& door) {
  for (const auto& [mark, place] : {std::pair{std::string("{C}"), driveC}, {"{D}", door}}) {
    // The 3 is the length of either mark. The search starts again from the front after each
    // replacement, so a directory whose own name contained the mark would keep the loop running.
    for (std::size_t at; (at = line.find(mark)) != std::string::npos;) line.replace(at, 3, place);
  }
  return line;
}

TEST_P(BreakageTest, IsFoundWithItsLine) {
  // The damage is done after SetUp and before the check, so it also overrides what SetUp put into
  // the environment, as the case that unsets DOSDRIVE_C requires.
  GetParam().apply(*this, root_);
  std::vector<std::string> lines;
  EXPECT_EQ(Check(&lines), GetParam().expectedStatus) << Joined(lines);
  // The two places come from different sources on purpose of matching the report: {C} is the same
  // text that DOSDRIVE_C was given, {D} is what the system returns as current directory. They can
  // differ in spelling when the temporary path goes through a symbolic link.
  const std::string expected =
      WithPlaces(GetParam().expectedLine, root_.string(), fs::current_path().string());
  EXPECT_TRUE(HasLineStarting(lines, expected)) << expected << "\n" << Joined(lines);
}

void Remove(const fs::path& root, const std::string& relative) {
  // fs::remove returns false when there was nothing to delete, so a file the demo board no longer
  // writes fails here instead of leaving the board unbroken. The assertion returns from this
  // helper only; the calling test goes on.
  ASSERT_TRUE(fs::remove(root / relative)) << relative;
}
void ConfigLine(const fs::path& root, int n, const std::string& text) {
  ReplaceLine(root / "QUIZ/QUIZGATE.CFG", n, text);
}

// Each row breaks the board, then names the start of the line that must appear; other findings may
// appear beside it. The length limits are passed narrowly: the long upgrade log name has 8 + 28 +
// 8 = 44 characters against a limit of 40, and the long text has 69 against 68.
const Breakage kBreakages[] = {
    {"MissingBoardSettings", [](auto&, auto& r) { Remove(r, "PCB/PCBOARD.DAT"); },
     "ERROR C:\\PCB\\PCBOARD.DAT ({C}/PCB/PCBOARD.DAT): cannot be opened (FILE NOT FOUND)", 1},
    {"UnknownVersion",
     [](auto&, auto& r) { ReplaceLine(r / "PCB/PCBOARD.DAT", 1, "*** PCBoard Version 15.0 ***"); },
     "ERROR C:\\PCB\\PCBOARD.DAT:1: version not recognised", 1},
    {"UsersNotWholeRecords",
     [](auto&, auto& r) {
       // The board's USERS file has 4 records, 1600 bytes. Ten more make 1610, which leaves a
       // remainder of 10 when divided by 400.
       std::ofstream(r / "PCB/MAIN/USERS", std::ios::binary | std::ios::app) << "0123456789";
     },
     "ERROR C:\\PCB\\MAIN\\USERS: 1610 bytes is not a whole number of 400-byte records", 1},
    {"MissingUsers", [](auto&, auto& r) { Remove(r, "PCB/MAIN/USERS"); },
     "ERROR C:\\PCB\\MAIN\\USERS ({C}/PCB/MAIN/USERS): cannot be opened (FILE NOT FOUND)", 1},
    {"MissingConfiguration", [](auto&, auto& r) { Remove(r, "QUIZ/QUIZGATE.CFG"); },
     "ERROR QUIZGATE.CFG ({D}/QUIZGATE.CFG): cannot be opened (FILE NOT FOUND)", 1},
    {"MissingFirstSet", [](auto&, auto& r) { Remove(r, "QUIZ/SURVEY.DTA"); },
     "ERROR SURVEY.DTA ({D}/SURVEY.DTA): cannot be opened (FILE NOT FOUND), named by "
     "QUIZGATE.CFG:9",
     1},
    {"FirstSetCutShort",
     [](auto&, auto& r) {
       // A record takes at least 548 bytes, so losing 10 damages only the last one, the sixth.
       fs::resize_file(r / "QUIZ/SURVEY.DTA", fs::file_size(r / "QUIZ/SURVEY.DTA") - 10);
     },
     "ERROR SURVEY.DTA record 6: the file ends inside this record", 1},
    {"BranchToMissingSet", [](auto&, auto& r) { Remove(r, "QUIZ/EXTRA.DTA"); },
     "ERROR EXTRA.DTA ({D}/EXTRA.DTA): cannot be opened (FILE NOT FOUND), named by SURVEY.DTA "
     "record 5",
     1},
    {"MissingChoiceFile", [](auto&, auto& r) { Remove(r, "QUIZ/COLOURS.MNU"); },
     "ERROR COLOURS.MNU ({D}/COLOURS.MNU): cannot be opened (FILE NOT FOUND), named by "
     "SURVEY.DTA record 3",
     1},
    {"MissingAnswerList", [](auto&, auto& r) { Remove(r, "QUIZ/HOBBIES.LST"); },
     "ERROR HOBBIES.LST ({D}/HOBBIES.LST): answer list cannot be opened (FILE NOT FOUND), named "
     "by SURVEY.DTA record "
     "4",
     1},
    {"MissingDisplayFile",
     [](auto&, auto& r) {
       // Both files have to go. With INTROG left in place this would be the situation of
       // OnlyTheColourVariant, a WARNING with status 0.
       Remove(r, "QUIZ/INTRO");
       Remove(r, "QUIZ/INTROG");
     },
     "ERROR QUIZGATE.CFG:6: display file C:\\QUIZ\\INTRO ({C}/QUIZ/INTRO) does not exist, nor a "
     "variant of it",
     1},
    {"DisplayFileOnADriveWithoutItsVariable", [](auto&, auto& r) { ConfigLine(r, 6, "Q:\\INTRO"); },
     "ERROR QUIZGATE.CFG:6: display file Q:\\INTRO (drive Q: has no DOSDRIVE_Q variable) does "
     "not exist, nor a variant of it",
     1},
    {"OnlyTheColourVariant", [](auto&, auto& r) { Remove(r, "QUIZ/THANKS"); },
     "WARNING QUIZGATE.CFG:7: display file C:\\QUIZ\\THANKS: only C:\\QUIZ\\THANKSG exists", 0},
    {"MissingQuestionDisplayFile", [](auto&, auto& r) { Remove(r, "QUIZ/RULES"); },
     "ERROR SURVEY.DTA record 1: display file C:\\QUIZ\\RULES ({C}/QUIZ/RULES) does not exist", 1},
    {"UnsetNodeNumberInAName",
     [](auto&, auto& r) { ConfigLine(r, 8, "C:\\QUIZ\\UP%PCBNODE%.LOG"); },
     "ERROR QUIZGATE.CFG:8: C:\\QUIZ\\UP%PCBNODE%.LOG: %PCBNODE% needs the environment variable "
     "PCBNODE, which is not set",
     1},
    {"NodeNumberSet",
     [](auto&, auto& r) {
       // With PCBNODE set to 3 the mark in the name is replaced, so UP%PCBNODE%.LOG is reported as
       // UP3.LOG. The same line without the variable is the ERROR of the case before.
       ConfigLine(r, 8, "C:\\QUIZ\\UP%PCBNODE%.LOG");
       ::setenv("PCBNODE", "3", 1);
     },
     "OK QUIZGATE.CFG:8: upgrade log C:\\QUIZ\\UP3.LOG", 0},
    {"UpgradeLogDirectoryMissing",
     [](auto&, auto& r) { ConfigLine(r, 8, "C:\\QUIZ\\LOGS\\UPGRADE.LOG"); },
     "ERROR QUIZGATE.CFG:8: C:\\QUIZ\\LOGS\\UPGRADE.LOG ({C}/QUIZ/LOGS/UPGRADE.LOG): its "
     "directory does not exist",
     1},
    {"AnswerFileDirectoryMissing", [](auto&, auto& r) { fs::remove_all(r / "QUIZ/ANSWERS"); },
     "ERROR SURVEY.DTA record 1: answer file C:\\QUIZ\\ANSWERS\\SURVEY.ANS "
     "({C}/QUIZ/ANSWERS/SURVEY.ANS): its directory does not exist",
     1},
    {"CardQuestionWithoutCancelledList", [](auto&, auto& r) { Remove(r, "QUIZ/CARD.CAN"); },
     "ERROR CARD.CAN ({D}/CARD.CAN): cannot be opened (FILE NOT FOUND), needed by the card "
     "question EXTRA.DTA record 1",
     1},
    {"FileNameLongerThanItsLine",
     [](auto&, auto& r) { ConfigLine(r, 8, "C:\\QUIZ\\" + std::string(28, 'A') + "\\UPG.LOG"); },
     "ERROR QUIZGATE.CFG:8: longer than 40 characters", 1},
    {"TextLongerThanItsLine", [](auto&, auto& r) { ConfigLine(r, 11, std::string(69, 'Q')); },
     "WARNING QUIZGATE.CFG:11: longer than 68 characters", 0},
    {"ShortConfiguration",
     [](auto&, auto& r) {
       std::vector<std::string> lines = SplitLines(ReadFile(r / "QUIZ/QUIZGATE.CFG"), "\r\n");
       std::string first20;
       for (int i = 0; i < 20; ++i) first20 += lines[static_cast<std::size_t>(i)] + "\r\n";
       WriteFile(r / "QUIZ/QUIZGATE.CFG", first20);
     },
     "WARNING QUIZGATE.CFG: has 20 lines: lines 21 to 24 read as empty; an empty upgrade line "
     "(19 to 24) sets its value to 0 when the upgrade runs, ~ leaves it",
     0},
    {"FirstLineACommentWithHash", [](auto&, auto& r) { ConfigLine(r, 1, "# QuizGate settings"); },
     "WARNING QUIZGATE.CFG:1: looks like a comment, but the door reads none", 0},
    {"FirstLineACommentWithSemicolon",
     [](auto&, auto& r) { ConfigLine(r, 1, "  ; serial driver"); },
     "WARNING QUIZGATE.CFG:1: looks like a comment", 0},
    {"FirstLineARemark", [](auto&, auto& r) { ConfigLine(r, 1, "rem the door's lines"); },
     "WARNING QUIZGATE.CFG:1: looks like a comment", 0},
    {"DriveWithoutItsVariable", [](auto&, auto&) { ::unsetenv("DOSDRIVE_C"); },
     "ERROR C:\\PCB\\PCBOARD.DAT (drive C: has no DOSDRIVE_C variable): cannot be opened (DIR "
     "NOT FOUND)",
     1},
    {"NoDoorInfo", [](auto&, auto&) {},
     "WARNING C:\\PCB\\PCBOARD.SYS ({C}/PCB/PCBOARD.SYS): cannot be opened (FILE NOT FOUND): the "
     "board writes it for each call",
     0},
    {"CallerLoggedIn",
     [](auto&, auto& r) { WriteFile(r / "PCB/PCBOARD.SYS", DoorInfoFile("ANN SMITH", 3)); },
     "OK C:\\PCB\\PCBOARD.SYS: ANN SMITH is logged in (USERS record 3)", 0},
    {"NobodyLoggedIn",
     [](auto&, auto& r) { WriteFile(r / "PCB/PCBOARD.SYS", DoorInfoFile("", 3)); },
     "WARNING C:\\PCB\\PCBOARD.SYS: no caller is logged in: a door started now ends with \"Not "
     "Logged In or Invalid User Number in PCBOARD.SYS!\"",
     0},
    {"CallerBeyondTheUsersFile",
     [](auto&, auto& r) { WriteFile(r / "PCB/PCBOARD.SYS", DoorInfoFile("ANN SMITH", 9)); },
     "ERROR C:\\PCB\\PCBOARD.SYS: ANN SMITH is logged in as record 9, beyond the 4 records of the "
     "USERS file",
     1},
};

INSTANTIATE_TEST_SUITE_P(Installations, BreakageTest, ::testing::ValuesIn(kBreakages),
                         test::CaseName());

TEST_F(DemoBoardTest, TheCheckChangesNothing) {
  // A board with findings of every level, so that the failing paths are walked as well.
  Remove(root_, "QUIZ/CARD.CAN");
  Remove(root_, "QUIZ/THANKS");
  // The missing LOGS directory gives the ERROR. If the check created it, or the log in it, the
  // second snapshot would have an entry the first lacks.
  ConfigLine(root_, 8, "C:\\QUIZ\\LOGS\\UPGRADE.LOG");
  // Taken after the damage and before the check, so that only what the check itself does can make
  // a difference.
  const auto before = Snapshot(root_);
  std::vector<std::string> lines;
  // Status 1 shows that the run really met an error; without it the comparison below could pass on
  // a board that gave no trouble.
  EXPECT_EQ(Check(&lines), 1);
  EXPECT_EQ(Snapshot(root_), before);
}

// ---- a board's drop directory ----

struct DropCheckCase {
  const char* name;
  // File name and bytes. The names are written as given, so door32.sys in small letters is a case
  // of its own; an empty list leaves the directory empty, as between two calls.
  std::vector<std::pair<std::string, std::string>> files;  // in the drop directory
  std::string comdev;                                      // empty: unset
  int status;
  std::vector<std::string> expected;  // lines, "DIR" standing for the drop directory
};

class DropCheck : public DemoBoardTest, public ::testing::WithParamInterface<DropCheckCase> {
 protected:
  // A directory of the host beside QUIZ and PCB, passed as a host path and not as a DOS name. It
  // lies under root_, so the snapshots cover it too.
  std::string Node() const { return (root_ / "node1").string(); }
  int CheckDrop(std::vector<std::string>* lines) {
    std::ostringstream out, err;
    // With --drop the directory comes before the configuration file, and no PCBoard directory is
    // given.
    const int status = RunQgset({"check", "--drop", Node(), "QUIZGATE.CFG"}, out, err);
    *lines = SplitLines(out.str(), "\n");
    return status;
  }
};

// The drop directory takes the place of PCBoard's files: what it holds, the caller's line and
// where the results go; the rest of the installation is checked as ever.
TEST_P(DropCheck, SaysWhatItFoundAndWhatTheDoorWouldDo) {
  const DropCheckCase& c = GetParam();
  fs::create_directories(Node());
  for (const auto& [name, bytes] : c.files) WriteFile(fs::path(Node()) / name, bytes);
  // COMDEV is unset explicitly when the case has none, because a value inherited from the shell
  // running the tests would change the line reported for the caller.
  if (c.comdev.empty()) {
    ::unsetenv("COMDEV");
  } else {
    ::setenv("COMDEV", c.comdev.c_str(), 1);
  }
  const auto before = Snapshot(root_);
  std::vector<std::string> lines;
  EXPECT_EQ(CheckDrop(&lines), c.status) << Joined(lines);
  // Taken by value, since the mark is replaced in the copy. Only the first DIR is replaced, so an
  // expected line can name the directory once.
  for (std::string want : c.expected) {
    const std::size_t at = want.find("DIR");
    if (at != std::string::npos) want.replace(at, 3, Node());
    EXPECT_TRUE(HasLineStarting(lines, want)) << want << "\n" << Joined(lines);
  }
  // The demo board still has its PCB directory, so these files could be found. The absence of an
  // OK line for them shows that this mode does not report on them.
  EXPECT_FALSE(HasLineStarting(lines, "OK C:\\PCB")) << "PCBoard's files are not looked for";
  EXPECT_TRUE(HasLineStarting(lines, "OK CARD.CAN")) << Joined(lines);
  EXPECT_EQ(Snapshot(root_), before) << "the check changes nothing";
  ::unsetenv("COMDEV");
}

std::string DoorSysText(int line, const std::string& value) {
  std::vector<std::string> lines = test::DoorSysLines();
  lines[static_cast<std::size_t>(line) - 1] = value;
  return test::JoinLines(lines);
}

const std::vector<DropCheckCase> kDropChecks = {
    {"DoorSysOnStandardIo",
     {{"DOOR.SYS", test::JoinLines(test::DoorSysLines())}},
     "",
     0,
     {"OK DIR/DOOR.SYS: DOOR.SYS: John Doe, security level 10, 60 minutes left, no expiry",
      "OK DIR: the caller's line: standard input and output",
      "OK DIR/DOOR.SYS: gets lines 15 (security level), 18 and 19 (seconds and minutes left) "
      "and 25 (expiry); line 23 holds no list of conference numbers",
      "OK DIR/QGRESULT.TXT: is written"}},
    {"DoorSysWithAConferenceList",
     {{"DOOR.SYS", DoorSysText(23, "1,2")}},
     "",
     0,
     {"OK DIR/DOOR.SYS: gets lines 15 (security level), 18 and 19 (seconds and minutes left), 23 "
      "(the conferences the door adds) and 25 (expiry)"}},
    {"ComdevNamesTheLine",
     {{"DOOR.SYS", DoorSysText(25, "01/14/93")}},
     "/dev/ttyS1",
     0,
     {"OK DIR/DOOR.SYS: DOOR.SYS: John Doe, security level 10, 60 minutes left, expires "
      "1993-01-14",
      "OK DIR: the caller's line: /dev/ttyS1"}},
    {"SynchronetsPair",
     {{"PCBOARD.SYS", test::SyncPcboardSysBytes({})}, {"USERS.SYS", test::SyncUsersSysBytes({})}},
     "",
     0,
     {"OK DIR/PCBOARD.SYS: PCBOARD.SYS with USERS.SYS: JOHN DOE, security level 10, 60 minutes "
      "left, no expiry",
      "OK DIR/USERS.SYS: gets the updated flag (byte 39), the security level (145) and the "
      "expiry day (222)",
      "OK DIR/PCBOARD.SYS: is written back as for PCBoard"}},
    {"Door32TelnetSocket",
     {{"door32.sys", test::JoinLines(test::Door32Lines(2, 7))}},
     "",
     0,
     {"OK DIR/door32.sys: DOOR32.SYS: John Doe",
      "OK DIR: the caller's line: descriptor 7, speaking telnet",
      "OK DIR/MODUSER.DAT: is written with the security level (line 2) and the expiry (line 8)"}},
    {"Door32Local",
     {{"DOOR32.SYS", test::JoinLines(test::Door32Lines(0, 0))}},
     "",
     0,
     {"OK DIR: the caller's line: the caller is at the node (a local call)"}},
    {"DoorSysLocal",
     {{"DOOR.SYS", DoorSysText(1, "COM0:")}},
     "",
     0,
     {"OK DIR: the caller's line: the caller is at the node (a local call)"}},
    {"ComdevOverridesALocalDropFile",
     {{"DOOR.SYS", DoorSysText(1, "COM0:")}},
     "stdio",
     0,
     {"OK DIR: the caller's line: standard input and output"}},
    {"NoDropFileBetweenCalls",
     {},
     "",
     0,
     {"WARNING DIR: holds no drop file (PCBOARD.SYS with USERS.SYS, DOOR.SYS or DOOR32.SYS): "
      "the board writes one for each call"}},
    {"ABadDoorSys",
     {{"DOOR.SYS", DoorSysText(15, "high")}},
     "",
     1,
     {"ERROR DIR/DOOR.SYS: line 15 (security level) is not a number: \"high\""}},
};

INSTANTIATE_TEST_SUITE_P(DropDirectories, DropCheck, ::testing::ValuesIn(kDropChecks),
                         test::CaseName());

// The struct gives each row a brace level of its own, so the inner braces are a list of arguments.
// In a plain vector of vectors the same doubled braces around two literals could be taken as one
// string built from a pair of iterators.
struct UsageCase {
  std::vector<std::string> args;
};

// Runs without the demo board, as each row is to be refused for its arguments alone: too few or
// too many operands for check, demo or check --drop, or an option that is not known. "check -x A"
// has the right number of words and fails only on -x.
TEST(SetupCommandsTest, WrongOperandsAreAUsageError) {
  const std::vector<UsageCase> cases = {
      {{"check"}},
      {{"check", "QUIZGATE.CFG"}},
      {{"check", "A", "B", "C"}},
      {{"demo"}},
      {{"demo", "A", "B"}},
      {{"check", "-x", "A"}},
      {{"check", "--drop", "NODE"}},
      {{"check", "--drop", "A", "B", "C"}},
  };
  for (const UsageCase& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunQgset(c.args, out, err), kQgsetUsage) << c.args.size();
    // The usage text belongs on the error stream, so it does not mix with findings on the output.
    EXPECT_NE(err.str().find("Usage:"), std::string::npos);
  }
}

}  // namespace
}  // namespace qg
