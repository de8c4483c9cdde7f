// The manual pages as man shows them: each renders with groff without a single warning, under
// its own name, and tells of what the programs themselves say they take.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/call_rig.h"
#include "support/case_name.h"
#include "support/scratch_dir.h"

namespace qg {
namespace {

struct Rendered {
  int status = -1;
  std::string text;      // plain text, one paragraph a line (no hyphenation, very long lines)
  std::string warnings;  // what groff said on standard error
};

Rendered Render(const std::string& page) {
  test::ScratchDir scratch("man");
  e2e::OutputFile out(scratch.File("out")), err(scratch.File("err"));
  e2e::Process groff({"groff", "-man", "-Tutf8", "-ww", "-P-cbou", "-rHY=0", "-rLL=300n",
                      QG_SOURCE_DIR "/docs/man/" + page},
                     e2e::Stdio{-1, out.fd(), err.fd()});
  Rendered r;
  r.status = groff.Wait(30).code;
  r.text = out.Text();
  r.warnings = err.Text();
  return r;
}

// What a program prints for one argument on standard output.
std::string OutputOf(const std::string& program, const std::string& argument) {
  test::ScratchDir scratch("man");
  e2e::OutputFile out(scratch.File("out"));
  e2e::Process p({std::string(QG_BINARY_DIR "/") + program, argument},
                 e2e::Stdio{-1, out.fd(), -1});
  p.Wait(30);
  return out.Text();
}

// The words of text of five letters or more written in capitals and underscores only, such as
// DOSDRIVE_X (shorter ones, such as DOS, are not names of variables).
std::vector<std::string> CapitalNames(const std::string& text) {
  std::vector<std::string> names;
  std::string word;
  for (char c : text + " ") {
    if ((c >= 'A' && c <= 'Z') || c == '_' || (c >= '0' && c <= '9')) {
      word += c;
      continue;
    }
    if (word.size() >= 5 && word.find_first_of("0123456789") == std::string::npos) {
      names.push_back(word);
    }
    word.clear();
  }
  return names;
}

// The tags of a rendered section's entries: the lines indented by the section's indent alone.
std::vector<std::string> EntryTags(const std::string& section) {
  std::vector<std::string> tags;
  std::istringstream in(section);
  for (std::string line; std::getline(in, line);) {
    if (line.size() > 7 && line.compare(0, 7, "       ") == 0 && line[7] != ' ') {
      tags.push_back(line.substr(7));
    }
  }
  return tags;
}

bool IsWordOf(const std::string& word, const std::string& text) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    const bool startsWord = at == 0 || text[at - 1] == ' ';
    const bool endsWord = end == text.size() || text[end] == ',' || text[end] == ' ';
    if (startsWord && endsWord) return true;
  }
  return false;
}

struct PageCase {
  std::string name;
  std::string page;
  std::string header;  // the first line: the page's name and section on both sides
  std::string nameLine;
};

class ManualPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(ManualPage, RendersWithoutWarningsUnderItsName) {
  const PageCase& c = GetParam();
  const Rendered r = Render(c.page);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.warnings, "") << c.page;
  EXPECT_EQ(r.text.substr(0, r.text.find('\n')).find(c.header), 0u) << r.text;
  EXPECT_NE(r.text.find("\nNAME\n       " + c.nameLine + "\n"), std::string::npos) << r.text;
  for (const char* section : {"\nSYNOPSIS\n", "\nDESCRIPTION\n", "\nSEE ALSO\n"}) {
    if (c.page.ends_with(".5") && std::string(section) == "\nSYNOPSIS\n") continue;
    EXPECT_NE(r.text.find(section), std::string::npos) << c.page << section;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ManualPage,
    ::testing::Values(
        PageCase{"Door", "quizgate.1", "QUIZGATE(1)",
                 "quizgate - questionnaire and registration door for bulletin board systems"},
        PageCase{"Tool", "qgset.1", "QGSET(1)",
                 "qgset - build, dump and check the question sets of the QuizGate door"},
        PageCase{"Configuration", "quizgate.cfg.5", "QUIZGATE.CFG(5)",
                 "quizgate.cfg - configuration file of the QuizGate door"}),
    test::CaseName());

TEST(ManualPages, TheDoorsPageDescribesEveryVariableAndParameterItsHelpNames) {
  const std::string help = OutputOf("quizgate", "--help");
  const std::string environment = help.substr(help.find("Environment:"));
  const std::string page = Render("quizgate.1").text;
  const std::string described = page.substr(page.find("\nENVIRONMENT\n"));
  const std::vector<std::string> variables =
      CapitalNames(environment.substr(0, environment.find("\n\n")));
  ASSERT_GE(variables.size(), 8u) << environment;
  const std::vector<std::string> entries = EntryTags(described);
  for (const std::string& variable : variables) {
    bool found = false;
    for (const std::string& tag : entries) found = found || IsWordOf(variable, tag);
    EXPECT_TRUE(found) << variable << " has no entry under ENVIRONMENT";
  }
  for (const char* word :
       {"CONFIG_FILE", "SYSTEM_DIR", "MODE", "LOCAL", "--drop", "--help", "--version"}) {
    EXPECT_NE(page.find(std::string("\n       ") + word), std::string::npos) << word;
  }
}

TEST(ManualPages, EachPageNamesTheVersionTheProgramsAre) {
  const std::string version = OutputOf("quizgate", "--version");
  const std::string number =
      version.substr(0, version.find('\n')).substr(version.rfind(' ', version.find('\n')) + 1);
  ASSERT_FALSE(number.empty()) << version;
  for (const char* page : {"quizgate.1", "qgset.1", "quizgate.cfg.5"}) {
    const std::string text = Render(page).text;
    const std::string footer = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_EQ(footer.find("QuizGate " + number), 0u) << page << ": " << footer;
  }
}

TEST(ManualPages, TheToolsPageHasEveryCommandItsHelpNames) {
  const std::string help = OutputOf("qgset", "--help");
  const std::string page = Render("qgset.1").text;
  std::istringstream usage(help.substr(0, help.find("\n\n")));
  // A command may have more than one usage line (check, and check --drop).
  std::set<std::string> commands;
  for (std::string line; std::getline(usage, line);) {
    const std::size_t at = line.find("qgset ");
    if (at == std::string::npos || line.compare(at + 6, 2, "--") == 0) continue;
    const std::string command = line.substr(at + 6, line.find(' ', at + 6) - at - 6);
    commands.insert(command);
    EXPECT_NE(page.find("\n       qgset " + command), std::string::npos)
        << command << " in SYNOPSIS";
    EXPECT_NE(page.find("\n       " + command + " "), std::string::npos)
        << command << " in COMMANDS";
  }
  EXPECT_EQ(commands, (std::set<std::string>{"build", "check", "demo", "dump"})) << help;
}

TEST(ManualPages, TheConfigurationPageHasAnEntryForEachOfTheTwentyFourLines) {
  const std::string page = Render("quizgate.cfg.5").text;
  for (int line = 1; line <= 24; ++line) {
    EXPECT_NE(page.find("\n       " + std::to_string(line) + " ("), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace qg
