/*
 * Checks the trimming, mapping and reporting of DOS names against a small directory tree of real
 * files. The tree mixes upper and lower case on purpose, so that a result shows whether the
 * spelling came from the disk or from the name asked for. Expected paths are given relative to the
 * scratch directory, or to the current directory where the DOS name has no drive. The tests rely
 * on a file system that tells upper from lower case.
 */
#include "dosfile/dos_names.h"

#include <cstdlib>

#include "dosfile/scratch_board_test.h"

namespace qg {
namespace {

using scratch::DosFileTest;

TEST(PrepareDosNameTest, TakesOffTrailingBlanksAndControlCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\PCB\\USERS", "C:\\PCB\\USERS"},
      {"C:\\PCB\\USERS   ", "C:\\PCB\\USERS"},
      {"NAME\t\r\n\x1a \x01", "NAME"},
      {"  LEAD", "  LEAD"},  // only the end is trimmed
      {"A B ", "A B"},
      {"   ", ""},
      {"", ""},
      {"N\xb3ME ", "N\xb3ME"},  // bytes above 127 stay
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(PrepareDosName(in), out) << in;
  }
}

// A DOS name and the host path it should map to.
struct NameCase {
  const char* dosName;
  const char* hostRel;  // relative to the scratch directory; nullptr: path not found
};

// Builds the tree anew for each test: drive C with a PCB directory, drive D with one file, and a
// Sub directory below work.
class MapDosNameTest : public DosFileTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, since the lines below already write to its scratch
    // directory.
    DosFileTest::SetUp();
    scratch.MakeDir("c/PCB");
    scratch.MakeDir("c/PCB/Main");
    scratch.Write("c/PCB/Main/users", "");
    scratch.Write("c/PCB/PCBOARD.DAT", "");
    scratch.MakeDir("d");
    scratch.Write("d/Event.Sys", "");
    scratch.MakeDir("work/Sub");
    scratch.Write("work/Sub/quiz.dta", "");
    ::setenv("DOSDRIVE_D", scratch.File("d").c_str(), 1);
  }
};

TEST_F(MapDosNameTest, MapsDrivesDirectoriesAndCase) {
  // The spelling of the result comes from the disk where an entry matches, so "MAIN" turns into
  // "Main", and from the name only for a new last component such as "NEWFILE.DAT". The Q: cases
  // need DOSDRIVE_Q to be unset where the tests run.
  const NameCase cases[] = {
      {"C:\\PCB\\MAIN\\USERS", "c/PCB/Main/users"},
      {"c:\\pcb\\main\\users", "c/PCB/Main/users"},
      {"C:/PCB/Main/users", "c/PCB/Main/users"},
      {"\\PCB\\PCBOARD.DAT", "c/PCB/PCBOARD.DAT"},               // rooted without a drive: drive C
      {"C:\\PCB\\MAIN\\NEWFILE.DAT", "c/PCB/Main/NEWFILE.DAT"},  // new files as written
      {"C:\\PCB\\main\\", "c/PCB/Main"},
      {"C:\\", "c"},
      {"C:PCB\\PCBOARD.DAT", "c/PCB/PCBOARD.DAT"},
      {"d:\\EVENT.SYS", "d/Event.Sys"},
      {"D:\\EVENT.BAT", "d/EVENT.BAT"},
      {"C:\\PCB\\NOPE\\X.DAT", nullptr},
      {"C:\\PCB\\MAIN\\USERS\\X", nullptr},  // a file in the way of a directory
      {"Q:\\X.DAT", nullptr},                // no mapping
      {"Q:", nullptr},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.dosName);
    DosPath mapped = MapDosName(c.dosName);
    if (c.hostRel == nullptr) {
      // Only the error number is compared here; the path that was tried is covered by the test of
      // the report's note.
      EXPECT_EQ(mapped.dosError, 3);
    } else {
      EXPECT_EQ(mapped.dosError, 0);
      EXPECT_EQ(mapped.hostPath, scratch.File(c.hostRel));
    }
  }
}

TEST_F(MapDosNameTest, NamesWithoutDriveAreRelativeToTheCurrentDirectory) {
  // "." and ".." are kept in the result as written, while the "C" after ".." is an ordinary
  // directory name and is matched to "c". Names without a match, such as "$door.err", stay as they
  // are.
  const std::pair<const char*, const char*> cases[] = {
      {"SUB\\QUIZ.DTA", "Sub/quiz.dta"},
      {"sub\\quiz.dta", "Sub/quiz.dta"},
      {"$door.err", "$door.err"},
      {"QUIZGATE.ERR", "QUIZGATE.ERR"},
      {".\\SUB\\QUIZ.DTA", "./Sub/quiz.dta"},
      {"..\\C\\PCB\\PCBOARD.DAT", "../c/PCB/PCBOARD.DAT"},
  };
  for (const auto& [dosName, host] : cases) {
    SCOPED_TRACE(dosName);
    DosPath mapped = MapDosName(dosName);
    EXPECT_EQ(mapped.dosError, 0);
    EXPECT_EQ(mapped.hostPath, host);
  }
  // A missing directory is error 3 on a relative name too, although a missing last component is
  // not.
  EXPECT_EQ(MapDosName("NOSUB\\X").dosError, 3);
}

TEST_F(MapDosNameTest, HostPathsAreUsedAsTheyAre) {
  // Even where only another case exists, a host path is not matched.
  std::string host = scratch.File("c/PCB/MAIN/USERS");
  DosPath mapped = MapDosName(host);
  EXPECT_EQ(mapped.dosError, 0);
  EXPECT_EQ(mapped.hostPath, host);
}

// An empty value must not be taken for a directory: joined with the name it would lead to the
// current directory instead of failing. It overrides the mapping made in SetUp.
TEST_F(MapDosNameTest, AnEmptyDriveMappingIsNoMapping) {
  ::setenv("DOSDRIVE_D", "", 1);
  EXPECT_EQ(MapDosName("D:\\EVENT.SYS").dosError, 3);
}

TEST_F(MapDosNameTest, TheNoteOfAReportShowsWhereOnThisMachineANameWasLookedFor) {
  auto at = [&](const char* rel) { return " (" + scratch.File(rel) + ")"; };
  // The names are passed untrimmed, as HostNameNote prepares them itself: the blanks after
  // "NEWFILE.DAT" do not show in the note. The drive letter is given in upper case even when asked
  // for as "q:".
  const std::pair<const char*, std::string> cases[] = {
      {"C:\\PCB\\MAIN\\USERS", at("c/PCB/Main/users")},
      {"C:\\PCB\\MAIN\\NEWFILE.DAT  ", at("c/PCB/Main/NEWFILE.DAT")},
      {"C:\\PCB\\NOPE\\X.DAT", at("c/PCB/NOPE/X.DAT")},       // the missing directory as written
      {"C:\\PCB\\MAIN\\USERS\\X", at("c/PCB/Main/users/X")},  // a file in the way
      {"SUB\\QUIZ.DTA", at("work/Sub/quiz.dta")},             // in the current directory
      {"\\X.DAT", at("c/X.DAT")},
      {"q:\\X.DAT", " (drive Q: has no DOSDRIVE_Q variable)"},
      {"/srv/pcb/PCBOARD.DAT", ""},  // a host path says where it is
      {"   ", ""},
  };
  for (const auto& [dosName, note] : cases) {
    EXPECT_EQ(HostNameNote(dosName), note) << dosName;
  }
}

TEST_F(MapDosNameTest, AnExactNameWinsOverOtherCases) {
  // Now two entries differ only in case. Each exact spelling finds its own file, and
  // "PcBoard.Dat", which matches both, gets "PCBOARD.DAT" because capitals have the lower codes.
  scratch.Write("c/PCB/pcboard.dat", "");
  EXPECT_EQ(MapDosName("C:\\PCB\\pcboard.dat").hostPath, scratch.File("c/PCB/pcboard.dat"));
  EXPECT_EQ(MapDosName("C:\\PCB\\PCBOARD.DAT").hostPath, scratch.File("c/PCB/PCBOARD.DAT"));
  // Neither spelled as asked: the same one every time, the smallest name.
  EXPECT_EQ(MapDosName("C:\\PCB\\PcBoard.Dat").hostPath, scratch.File("c/PCB/PCBOARD.DAT"));
}

}  // namespace
}  // namespace qg
