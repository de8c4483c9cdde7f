/*
 * Checks how paths are taken apart, joined, cut and upper-cased, mostly from tables of input and
 * expected text. A leading "/" marks a host path, for which NameAsKept and the joins skip the
 * 50-character cut and the change of case. The DOS cases show where a path is split and which
 * characters the cut removes.
 */
#include "util/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qg {
namespace {

struct PathCase {
  std::string in, want;
};

TEST(FileNameOf, SplitsDriveRootedAndShortNamesOnly) {
  // "/PCB/GEN/NEWS.TXT" starts with a code below "A" and is left whole, while
  // "C:/PCB/GEN/NEWS.TXT" passes the drive test and has its slashes turned into backslashes before
  // the split.
  const std::vector<PathCase> cases = {
      {"C:\\PCB\\GEN\\NEWS", "NEWS"},
      {"C:/PCB/GEN/NEWS.TXT", "NEWS.TXT"},         // slashes count once a drive is given
      {"/PCB/GEN/NEWS.TXT", "/PCB/GEN/NEWS.TXT"},  // without the drive: unchanged
      {"C:\\PCB/GEN\\NEWS", "NEWS"},
      {"\\PCB\\NEWS", "NEWS"},
      {"c:\\pcb\\news", "news"},
      {"C:NEWS", "NEWS"},
      {"C:\\PCB\\", ""},
      {"A:", ""},
      {"AB", "AB"},
      {"PCB\\GEN\\NEWS", "PCB\\GEN\\NEWS"},  // relative with a directory: unchanged
      {"PCB/NEWS", "PCB/NEWS"},
      {"1:", "1:"},              // first character below "A"
      {"@:\\NEWS", "@:\\NEWS"},  // "@" is the code just below "A"
      {".\\NEWS", ".\\NEWS"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileNameOf(c.in), c.want) << c.in;
}

TEST(FileNameOf, KeepsFiftyCharacters) {
  const std::string name(60, 'N');
  EXPECT_EQ(FileNameOf("C:\\" + name), name.substr(0, 50));
  // "X\" has neither a colon in second place nor a leading backslash, so the path is not split and
  // the cut applies to all of it.
  EXPECT_EQ(FileNameOf("X\\" + name), ("X\\" + name).substr(0, 50));
}

TEST(DirOf, TheDirectoryPartWithoutTrailingBackslash) {
  // "C:\NEWS" and "C:NEWS" both give "C:", since a final backslash is dropped but a colon stays;
  // the result no longer tells the two apart.
  const std::vector<PathCase> cases = {
      {"C:\\PCB\\GEN\\NEWS", "C:\\PCB\\GEN"},
      {"C:\\PCB\\GEN\\", "C:\\PCB\\GEN"},
      {"C:\\NEWS", "C:"},
      {"C:NEWS", "C:"},
      {"\\PCB\\NEWS", "\\PCB"},
      {"PCB\\NEWS", "PCB"},
      {"NEWS", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DirOf(c.in), c.want) << c.in;
  EXPECT_EQ(DirOf("C:\\" + std::string(60, 'D') + "\\X"), "C:\\" + std::string(47, 'D'));
}

TEST(JoinPath, AddsABackslashOnlyWhenMissingAndUpperCases) {
  struct Case {
    std::string dir, name, want;
  };
  const std::vector<Case> cases = {
      {"c:\\pcb", "pcboard.dat", "C:\\PCB\\PCBOARD.DAT"},
      {"C:\\PCB\\", "USERS", "C:\\PCB\\USERS"},
      {"C:", "X", "C:\\X"},
      {"C:\\PCB", "\x84name", "C:\\PCB\\\x84NAME"},  // bytes above z stay
      {"", "quizgate.err", "QUIZGATE.ERR"},          // no directory: the current one
      // A Linux directory keeps its case and takes a slash.
      {"/srv/pcb", "PCBOARD.SYS", "/srv/pcb/PCBOARD.SYS"},
      {"/srv/Pcb/", "users.sys", "/srv/Pcb/users.sys"},
      {"/", "$DOOR.BAT", "/$DOOR.BAT"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c.dir, c.name), c.want) << c.dir;
  // 3 + 40 + 1 characters leave 6 of the 50 for the name, so it is the file name that loses its
  // end.
  EXPECT_EQ(JoinPath("C:\\" + std::string(40, 'd'), std::string(20, 'n')),
            "C:\\" + std::string(40, 'D') + "\\" + std::string(6, 'N'));
}

TEST(NameAsKept, CutsADosNameButNotALinuxPath) {
  EXPECT_EQ(NameAsKept("C:\\" + std::string(60, 'd')), "C:\\" + std::string(47, 'd'));
  const std::string linux = "/srv/" + std::string(60, 'd');
  EXPECT_EQ(NameAsKept(linux), linux);
  EXPECT_EQ(JoinPath(linux, "PCBOARD.SYS"), linux + "/PCBOARD.SYS");
  // The first text alone decides: it starts with "/", so the joined path keeps its full length and
  // its case.
  EXPECT_EQ(JoinPath3(linux, "/gen/", "news"), linux + "/gen/news");
  EXPECT_EQ(FileNameOf(linux), linux);
}

TEST(JoinPath3, JoinsAsGivenInUpperCase) {
  EXPECT_EQ(JoinPath3("c:\\pcb\\", "gen\\", "news"), "C:\\PCB\\GEN\\NEWS");
  // No separator is put between the texts, so the directory and the name run together.
  EXPECT_EQ(JoinPath3("c:\\pcb", "news", ".1"), "C:\\PCBNEWS.1");
  EXPECT_EQ(JoinPath3(std::string(30, 'a'), std::string(30, 'b'), "c"),
            std::string(30, 'A') + std::string(20, 'B'));
  EXPECT_EQ(JoinPath3("/srv/pcb/", "gen/", "news"), "/srv/pcb/gen/news");
}

TEST(DosNameCase, UpperCasesDosNamesOnly) {
  const std::vector<PathCase> cases = {
      {"c:\\pcb", "C:\\PCB"},
      {"pcb\\x", "PCB\\X"},
      {"\\pcb", "\\PCB"},
      {"/srv/pcb", "/srv/pcb"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DosNameCase(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace qg
