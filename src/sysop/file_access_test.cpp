// The file-access check: the name match over its cases, the comma fields of the list, and
// the check of a requested display file against a list on disk (security level, FREE, the
// password with its dots, the refusals and what they show and log, the missing list), also
// through the display request of a prompt translation.

#include "sysop/file_access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/settings_reader.h"
#include "support/scratch_dir.h"
#include "sysop/access_list.h"
#include "sysop/sysop_rig_test.h"

namespace qg {
namespace {

using sysoptest::HaltCode;
using sysoptest::SysopCall;

// A row fails on its own and names its pattern and name, so the rest of the table still runs. In
// the last row the names differ in their thirteenth character, one past the 12 that are compared,
// and so they match.
TEST(NameMatches, MatchesTheListsFileSpecifications) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"NEWS?.TXT", "NEWS1.TXT", true},
      {"NEWS?.TXT", "NEWS.TXT", false},
      {"NEWS*.TXT", "NEWS1.TXT", true},
      {"NEWS*.TXT", "NEWS.TXT", true},
      {"ABC*", "ABC", false},  // the "*" meets the end mark
      {"ABC*", "ABCD", true},
      {"ABC*.TXT", "ABC.TXT", true},
      {"ABC*.TXT", "ABC.DOC", false},
      {"*.*", "ANYTHING.AT", true},
      {"*.*", "", true},
      {"*.", "README", true},
      {"*.", "README.TXT", false},
      {"*.TXT", "README.TXT", true},
      {"*.TXT", "README.DOC", false},
      {"NEWS", "news", true},  // the name is compared in upper case
      {"NEWS", "NEWS2", false},
      {"NEWS", "NEW", false},
      {"N?WS", "NEWS", true},
      {"NEWS?", "NEWS", false},  // "?" stands for a character, not for the end
      {"", "NEWS", false},
      {"", "", true},
      {"A*B*C", "AXXBYYC", true},
      {"A*B*C", "AXXBYY", false},
      {"BULLETIN1.TXT", "BULLETIN1.TXX", true},  // only 12 characters of each count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameMatches(c.pattern, c.name), c.matches)
        << "\"" << c.pattern << "\" against \"" << c.name << "\"";
  }
}

// The fields of a list file as the reader gives them, read in fours until the end.
std::vector<std::string> FieldsOf(const std::string& bytes, char commentChar = '#') {
  // The list goes through a real file and the real SettingsReader, because comment skipping and
  // the Ctrl-Z end belong to what is tested.
  test::ScratchDir dir;
  dir.Write("LIST", bytes);
  ManualClock clock;
  FileLayer files(clock);
  SettingsReader reader(files, [](std::string_view) {});
  // Set before the file is opened, the same order FileAccessAllowed keeps.
  reader.commentChar = commentChar;
  reader.openfile(dir.File("LIST"));
  EXPECT_TRUE(reader.isOpen());
  AccessListFields fields(reader);
  std::vector<std::string> out;
  // The guard ends the loop after 100 groups, so fields that never report their end fail the
  // comparison instead of hanging the test.
  for (int guard = 0; !fields.AtEnd() && guard < 100; ++guard) {
    // The end is tested only between groups of four, as in FileAccessAllowed. A list that runs out
    // within a group still yields four entries: "C:\A,X" gives the two fields, then "0" and
    // Ctrl-Z.
    out.push_back(fields.ReadPathField());
    out.push_back(fields.ReadPathField());
    out.push_back(std::to_string(fields.ReadNumberField()));
    out.push_back(fields.ReadPathField());
  }
  reader.closefile();
  return out;
}

// Fields are taken in sequence, with no regard to where a line ends. After "C:\A,X,1" the next
// line's "C:\B" becomes the password, and the second group reads Y, 2, then P as a number, which
// gives 0. Number fields skip what is not a digit, so "5x0" is 50. They keep 10 characters and
// then the low 16 bits: 12345678901234 becomes 1234567890, which is stored as 722.
TEST(AccessListFields, ReadsTheFourCommaFieldsOfEachLine) {
  const std::string z(1, 26);  // what a field past the end reads as
  struct Case {
    const char* name;
    std::string list;
    std::vector<std::string> fields;
  } cases[] = {
      {"one line", "C:\\BULL,*.*,20,\r\n", {"C:\\BULL", "*.*", "20", ""}},
      {"upper case, blanks before a field, one trailing backslash dropped",
       "  c:\\gen\\\\,  news?.txt,  5x0 ,open sesame\r\n",
       {"C:\\GEN\\", "NEWS?.TXT", "50", "OPEN SESAME"}},
      {"two lines, the second with line feeds only",
       "C:\\A,X,1,\r\n,Y,2,PW\n",
       {"C:\\A", "X", "1", "", "", "Y", "2", "PW"}},
      {"blanks after a field are kept", "C:\\A\\ ,X ,1,P\r\n", {"C:\\A\\ ", "X ", "1", "P"}},
      {"a comment line is skipped",
       "# the board's list\r\nC:\\A,X,1,P\r\n",
       {"C:\\A", "X", "1", "P"}},
      {"a comment in a later field skips the rest of the line",
       "C:\\A,#X,1,P\r\nSPEC,3,Q\r\n",
       {"C:\\A", "SPEC", "3", "Q"}},
      {"a line of three fields lends the next line's first",
       "C:\\A,X,1\r\nC:\\B,Y,2,P\r\n",
       {"C:\\A", "X", "1", "C:\\B", "Y", "2", "0", z}},
      {"past the end every field is Ctrl-Z", "C:\\A,X\r\n", {"C:\\A", "X", "0", z}},
      {"Ctrl-Z ends the data",
       "C:\\A,X,1,P\r\n\x1a"
       "C:\\B,Y,2,Q\r\n",
       {"C:\\A", "X", "1", "P"}},
      {"a path keeps 65 characters, a number 10",
       std::string(70, 'D') + ",X,12345678901234,P\r\n",
       {std::string(65, 'D'), "X", std::to_string(static_cast<std::int16_t>(1234567890 & 0xFFFF)),
        "P"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldsOf(c.list), c.fields) << c.name;
}

TEST(AccessListFields, UsesTheReadersCommentCharacter) {
  EXPECT_EQ(FieldsOf("; remark\r\nC:\\A,X,1,P\r\n", ';'),
            (std::vector<std::string>{"C:\\A", "X", "1", "P"}));
  // With "#" as the comment character the remark is data: it fills the first field in upper case,
  // and the other three are read past the end.
  EXPECT_EQ(FieldsOf("; remark\r\n", '#'),
            (std::vector<std::string>{"; REMARK", std::string(1, 26), "0", std::string(1, 26)}));
}

// A call with a display file C:\BULL\NEWS and the list C:\PCB\ACCESS.LST.
class FileAccessTest : public ::testing::Test {
 protected:
  // These values must be in place before Start begins the call. The caller's level of 10 is the
  // yardstick for the lists below: lines of level 5 or 10 let the caller through, those of 20 or
  // 200 refuse.
  FileAccessTest() {
    call.board.caller.graphicsMode = 'N';
    // The same path that Allowed passes by hand. DisplayRequest is given only a file name, so the
    // last test names no list itself.
    call.board.datLines[32] = "C:\\PCB\\ACCESS.LST";
    call.board.users[1].securityLevel = 10;
    call.board.dir.Write("BULL/NEWS", "Today's news.\r\n");
  }
  void Start(const std::string& list) {
    call.board.dir.Write("PCB/ACCESS.LST", list);
    ASSERT_EQ(call.Start(), -1);
    // ExpertPause skips the pause at a line count of 1 or less, so the refusals below would not
    // wait for Enter without this.
    call.door->terminalState().lineCount = 5;  // some lines shown since the last prompt
    // Takes away the output of the start, so that a test's next Caller() holds only what the check
    // itself shows.
    call.Caller();
  }
  bool Allowed(const std::string& file = "C:\\BULL\\NEWS") {
    return call.sysop->FileAccessAllowed(file, "C:\\PCB\\ACCESS.LST");
  }

  SysopCall call;
};

// Each line misses for a different reason: another directory, a "?" that needs a fifth character,
// and another name under an empty directory, which stands for any. All ask for level 200, so a
// wrong match would turn the result into a refusal.
TEST_F(FileAccessTest, AFileWithoutALineOfItsOwnIsAllowed) {
  Start("C:\\OTHER,*.*,200,\r\nC:\\BULL,NEWS?,200,\r\n,BULLETIN,200,\r\n");
  EXPECT_TRUE(Allowed());
  EXPECT_EQ(call.Caller(), "");
  EXPECT_EQ(call.CallerLog(), "");
}

TEST_F(FileAccessTest, TooLowASecurityLevelIsRefusedWithANoticeAndAPause) {
  Start("C:\\BULL,*.*,20,\r\n");
  // Typed ahead, because the check does not return until the pause has been answered.
  call.Type("\r");  // at the pause
  EXPECT_FALSE(Allowed());
  const std::string seen = call.Caller();
  // The notice has 41 characters and the two line ends 4, which makes 45. It names NEWS, since a
  // "*.*" pattern is replaced by the name asked for.
  EXPECT_EQ(seen.substr(0, 45), "Insufficient Download Security for (NEWS)\r\n\r\n") << seen;
  EXPECT_NE(seen.find("Press (Enter) to continue:"), std::string::npos) << seen;
  EXPECT_EQ(call.CallerLog(),
            SysopCall::LogLine("      Insufficient Download Security for (NEWS)"));
}

// No key is typed ahead here, and the output ends after the notice's own line end, with no prompt
// behind it.
TEST_F(FileAccessTest, AnExpertIsNotMadeToPause) {
  call.board.users[1].expertMode = 'Y';
  Start(",NEWS,20,\r\n");
  EXPECT_FALSE(Allowed());
  const std::string seen = call.Caller();
  EXPECT_EQ(seen, "Insufficient Download Security for (NEWS)\r\n");
}

// The list is opened anew at each check, so the loop can rewrite it during one call. Level 10
// equals the caller's own, and only a caller below the line's level is refused. "notime" counts as
// NOTIME because the field is read in upper case.
TEST_F(FileAccessTest, AFreeLineAsksForNoPassword) {
  Start("");
  for (const char* password : {"FREE", "notime", ""}) {
    call.board.dir.Write("PCB/ACCESS.LST", std::string("C:\\BULL,NEWS,10,") + password + "\r\n");
    EXPECT_TRUE(Allowed()) << password;
    EXPECT_EQ(call.Caller(), "") << password;
  }
}

// Both sides are brought to upper case, the list's "Sesame" when its field is read and the typed
// "sesame" before the comparison. The prompt shows the pattern NEW? and not the file's real name,
// with one dot for each of the six characters typed.
TEST_F(FileAccessTest, APasswordTypedInLowerCaseOpensTheFile) {
  Start("C:\\BULL,NEW?,5,Sesame\r\n");
  call.Type("sesame\r");
  EXPECT_TRUE(Allowed());
  EXPECT_EQ(call.Caller(), "Enter password for (NEW?) access: ......\r\n");
  EXPECT_EQ(call.CallerLog(), "");
}

TEST_F(FileAccessTest, AWrongPasswordIsRefusedWithoutShowingWhatWasTyped) {
  Start("C:\\BULL,*.*,5,SESAME\r\n");
  // The first Enter ends the password, the second answers the pause after the refusal.
  call.Type("opensesame\r\r");
  EXPECT_FALSE(Allowed());
  const std::string seen = call.Caller();
  const std::string notice =
      "Enter password for (NEWS) access: ..........\r\nIncorrect password for (NEWS)\r\n\r\n";
  EXPECT_EQ(seen.substr(0, notice.size()), notice) << seen;
  EXPECT_NE(seen.find("Press (Enter) to continue:"), std::string::npos) << seen;
  const std::string log = call.CallerLog();
  EXPECT_EQ(log, SysopCall::LogLine("      Incorrect password for (NEWS)"));
  // The typed text is looked for in both cases, since the check makes an upper-case copy of it to
  // compare.
  for (const std::string& shown : {seen, log}) {
    EXPECT_EQ(shown.find("OPENSESAME"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("opensesame"), std::string::npos) << shown;
  }
}

// PasswordAccepted returns on an empty answer before it compares anything, so nothing is logged
// and there is no pause. One Enter is therefore enough.
TEST_F(FileAccessTest, AnEmptyAnswerRefusesWithoutANotice) {
  Start("C:\\BULL,*.*,5,SESAME\r\n");
  call.Type("\r");
  EXPECT_FALSE(Allowed());
  EXPECT_EQ(call.Caller(), "Enter password for (NEWS) access: \r\n");
  EXPECT_EQ(call.CallerLog(), "");
}

TEST_F(FileAccessTest, TheListsCommentsBeginWithASemicolon) {
  // By the time a caller asks for a file, the prompt translation has made ";" the comment
  // character of the reader: the remark is skipped and the line after it read whole.
  call.board.users[1].expertMode = 'Y';
  // The comma in the remark matters: read as data, the remark would fill two fields and push NEWS
  // into the password's place. No pattern would then match, and the file would be allowed.
  Start("; remark, of the sysop\r\n,NEWS,200,\r\n");
  EXPECT_FALSE(Allowed());
  EXPECT_EQ(call.door->settingsReader().commentChar, ';');
}

// The first line names the right directory but not the file. The second matches at level 5 and
// settles the check, so the 200 of the third line is never reached.
TEST_F(FileAccessTest, TheFirstMatchingLineDecides) {
  Start("C:\\BULL,OLD*,200,\r\n,NEWS,5,\r\nC:\\BULL,NEWS,200,\r\n");
  EXPECT_TRUE(Allowed());
}

// A refusal is the proof here, because a name that met no line would be allowed.
TEST_F(FileAccessTest, ANameAskedForInLowerCaseMeetsTheSameLines) {
  Start("C:\\BULL,NEWS,20,\r\n");
  call.Type("\r");
  EXPECT_FALSE(Allowed("c:\\bull\\news"));
}

// The list that Start writes exists but is empty; the check is given another path. A list that
// cannot be opened must not pass for one without a matching line, which would allow the file.
TEST_F(FileAccessTest, AMissingListEndsTheDoor) {
  Start("");
  EXPECT_EQ(HaltCode([&] { call.sysop->FileAccessAllowed("C:\\BULL\\NEWS", "C:\\PCB\\NO.LST"); }),
            99);
  EXPECT_NE(call.board.dir.Read("$door.err").find("[701] Can't open: C:\\PCB\\NO.LST"),
            std::string::npos)
      << call.board.dir.Read("$door.err");
}

TEST_F(FileAccessTest, TheDisplayRequestOfATranslationShowsOnlyWhatTheListAllows) {
  Start("C:\\BULL,NEWS,20,\r\n,OPEN,0,\r\n");
  call.board.dir.Write("BULL/OPEN", "Open to all.\r\n");
  // Answers the pause of the first request, which is refused because 20 is above the caller's 10.
  // The second request matches the level 0 line and needs no key.
  call.Type("\r");
  call.displayFiles->DisplayRequest("C:\\BULL\\NEWS");
  std::string seen = call.Caller();
  EXPECT_EQ(seen.find("Today's news."), std::string::npos) << seen;
  EXPECT_NE(seen.find("Rejected DISP request: C:\\BULL\\NEWS"), std::string::npos) << seen;

  call.displayFiles->DisplayRequest("C:\\BULL\\OPEN");
  seen = call.Caller();
  EXPECT_NE(seen.find("Open to all."), std::string::npos) << seen;
  EXPECT_EQ(seen.find("Rejected"), std::string::npos) << seen;
}

}  // namespace
}  // namespace qg
