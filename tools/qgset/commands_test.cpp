/*
 * Drives RunQgset in process with real files in a scratch directory and string streams in place of
 * standard output and standard error. A typical test writes a source with Write, calls Run, then
 * compares the exit status, both streams and the bytes that Read brings back. Run clears both
 * streams first, so output has to be checked or copied before the next call. The last test
 * bypasses the command line and builds the examples from the help directly.
 */
#include "qgset/commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qgset/build.h"
#include "qgset/help.h"
#include "support/scratch_dir.h"

namespace qg {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

class QgsetCommandTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  std::string Write(const std::string& name, std::string_view content) const {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a command reads it.
    std::ofstream(PathOf(name), std::ios::binary) << content;
    return PathOf(name);
  }

  // A missing file reads as an empty string, so a test sees a failed comparison rather than an
  // exception.
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunQgset(args, out_, err_);
  }

  // Declared before dir_, which is initialized from it; members are initialized in declaration
  // order.
  test::ScratchDir scratch_{"qgset"};
  fs::path dir_ = scratch_.path();
  std::ostringstream out_;
  std::ostringstream err_;
};

constexpr std::string_view kOneQuestion = "conferences = 9\n[[question]]\ntext = \"Name?\"\n";

TEST_F(QgsetCommandTest, BuildWritesTheFileBesideItsSource) {
  struct Case {
    std::string source;
    std::string content;
    std::string output;
    std::size_t size;
  };
  // Each size is the 2-byte conference count plus one record: 552 bytes for the question with 9
  // conferences, 255 for a choice with none. The source "plain" shows that a name without an
  // extension gains one.
  const std::vector<Case> cases = {
      {"survey.toml", std::string(kOneQuestion), "survey.DTA", 2 + 548 + 2},
      {"colours.toml", "[[choice]]\ntext = \"RED\"\n", "colours.MNU", 2 + 253},
      {"plain", "[[choice]]\ntext = \"RED\"\n", "plain.MNU", 2 + 253},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string source = Write(c.source, c.content);
    EXPECT_EQ(Run({"build", source}), 0) << err_.str();
    const std::string built = Read(PathOf(c.output));
    EXPECT_EQ(built.size(), c.size);
    EXPECT_EQ(err_.str(), "");
    EXPECT_THAT(out_.str(), HasSubstr(c.output));
  }
}

TEST_F(QgsetCommandTest, OptionOWritesWhereItSays) {
  const std::string source = Write("survey.toml", kOneQuestion);
  const std::string output = PathOf("elsewhere.dta");
  ASSERT_EQ(Run({"build", source, "-o", output}), 0) << err_.str();
  const std::string built = Read(output);
  ASSERT_EQ(built.size(), 2u + 548 + 2);
  // The file starts with the conference count, low byte first.
  EXPECT_EQ(built[0], 9);
  // The text lies 158 bytes into the record, behind the 2-byte count. A length byte of 5 precedes
  // its five characters, hence the 6 bytes compared.
  EXPECT_EQ(built.substr(2 + 158, 6), "\x05Name?");
  EXPECT_FALSE(fs::exists(PathOf("survey.DTA")));

  // A source without records takes its kind from the output's name.
  const std::string empty = Write("empty.toml", "conferences = 3\n");
  ASSERT_EQ(Run({"build", "-o", PathOf("EMPTY.MNU"), empty}), 0) << err_.str();
  // The explicit length is needed because the literal contains a zero byte; without it the string
  // would end after the first byte.
  EXPECT_EQ(Read(PathOf("EMPTY.MNU")), std::string("\x03\x00", 2));
  // With neither records nor an output name there is nothing to take the kind from, so the same
  // source now fails.
  EXPECT_EQ(Run({"build", empty}), 1);
  EXPECT_THAT(err_.str(), HasSubstr(empty + ":1:1: "));
}

TEST_F(QgsetCommandTest, ErrorsLeaveTheOldFileAsItWas) {
  struct Case {
    std::string content;
    std::string firstLine;  // of standard error, after the source's name
  };
  // The columns count from 1 and point at the offending token: the second "=" in "min = = 3" is at
  // 7, the opening quote of "Q" at 8. In the last case the [[choice]] heading is the error, as the
  // file already holds a question.
  const std::vector<Case> cases = {
      {"conferences = 9\n[[question]]\nmin = = 3\n", ":3:7: "},
      {"[[question]]\ntext = \"ok\"\n[[question]]\ntype = \"Q\"\n", ":4:8: type: "},
      {"[[question]]\ntext = \"ok\"\n[[choice]]\ntext = \"A\"\n", ":3:1: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    const std::string old = "the sysop's old question set";
    // Written again for each case, so that every failing build starts with an old file that it
    // could damage.
    Write("survey.DTA", old);
    const std::string source = Write("survey.toml", c.content);
    EXPECT_EQ(Run({"build", source}), 1);
    EXPECT_EQ(Read(PathOf("survey.DTA")), old);
    EXPECT_TRUE(err_.str().starts_with(source + c.firstLine)) << err_.str();
    EXPECT_EQ(out_.str(), "");
  }
  // Nothing else appeared in the directory (no temporary file left behind).
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  // The two are survey.DTA and survey.toml, whose names all the cases share.
  EXPECT_EQ(entries, 2u);
}

TEST_F(QgsetCommandTest, OneLinePerError) {
  const std::string source = Write("bad.toml", "[[question]]\nmin = true\nmax = 100\n");
  EXPECT_EQ(Run({"build", source}), 1);
  std::istringstream lines(err_.str());
  std::string first, second, third;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_TRUE(first.starts_with(source + ":2:7: min: ")) << first;
  EXPECT_TRUE(second.starts_with(source + ":3:7: max: ")) << second;
  EXPECT_FALSE(std::getline(lines, third));
}

TEST_F(QgsetCommandTest, UnreadableSourceAndUnwritableOutput) {
  EXPECT_EQ(Run({"build", PathOf("missing.toml")}), 1);
  EXPECT_THAT(err_.str(), HasSubstr(PathOf("missing.toml") + ": cannot read"));
  const std::string source = Write("survey.toml", kOneQuestion);
  // The source is good here, so the failure can only come from writing: the output's directories
  // are not created.
  EXPECT_EQ(Run({"build", source, "-o", PathOf("no/such/dir/X.DTA")}), 1);
  EXPECT_THAT(err_.str(), HasSubstr("cannot write"));
}

TEST_F(QgsetCommandTest, DumpPrintsTheSource) {
  const std::string source = Write("survey.toml", kOneQuestion);
  ASSERT_EQ(Run({"build", source}), 0);
  ASSERT_EQ(Run({"dump", PathOf("survey.DTA")}), 0) << err_.str();
  EXPECT_THAT(out_.str(), HasSubstr("conferences = 9\n"));
  EXPECT_THAT(out_.str(), HasSubstr("text = \"Name?\"\n"));
  EXPECT_EQ(err_.str(), "");
  // Saved and built again, the dump gives the same file.
  const std::string dumped = Write("again.toml", out_.str());
  ASSERT_EQ(Run({"build", dumped}), 0) << err_.str();
  EXPECT_EQ(Read(PathOf("again.DTA")), Read(PathOf("survey.DTA")));
}

TEST_F(QgsetCommandTest, DumpReportsWhatItCannotRead) {
  const std::string source = Write("survey.toml", kOneQuestion);
  ASSERT_EQ(Run({"build", source}), 0);
  std::string bytes = Read(PathOf("survey.DTA"));
  // One byte less leaves 551; after the 2-byte count that is 549 of the record's 550 bytes, the
  // number in the message below.
  Write("cut.dta", bytes.substr(0, bytes.size() - 1));
  EXPECT_EQ(Run({"dump", PathOf("cut.dta")}), 1);
  EXPECT_THAT(err_.str(), HasSubstr(PathOf("cut.dta") + ": the file ends 549 bytes into record 1"));
  // The header lines are still printed, while the incomplete record is left out.
  EXPECT_EQ(out_.str(), "kind = \"question\"\nconferences = 9\n");

  // The bytes are a complete question set, so only the name can be the reason for the refusal.
  Write("survey.txt", bytes);
  EXPECT_EQ(Run({"dump", PathOf("survey.txt")}), 1);
  EXPECT_THAT(err_.str(), HasSubstr(".DTA or .MNU"));
  EXPECT_EQ(Run({"dump", PathOf("missing.MNU")}), 1);
  EXPECT_THAT(err_.str(), HasSubstr("cannot read"));
}

TEST_F(QgsetCommandTest, WrongCommandLines) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"make"},
      {"build"},
      {"build", "a.toml", "-o"},
      {"build", "a.toml", "b.toml"},
      {"build", "--force", "a.toml"},
      {"dump"},
      {"dump", "A.DTA", "B.DTA"},
  };
  for (const auto& args : cases) {
    // back() must not be called on an empty vector, and the first case is one.
    SCOPED_TRACE(args.empty() ? "(none)" : args.back());
    EXPECT_EQ(Run(args), 2);
    EXPECT_THAT(err_.str(), HasSubstr("Usage: qgset"));
    // Usage errors leave standard output empty, so redirected output does not pick up the message.
    EXPECT_EQ(out_.str(), "");
  }
}

TEST_F(QgsetCommandTest, HelpExplainsTheFormat) {
  ASSERT_EQ(Run({"--help"}), 0);
  EXPECT_THAT(out_.str(), HasSubstr("qgset build SOURCE.toml [-o OUTPUT]"));
  EXPECT_THAT(out_.str(), HasSubstr("qgset dump FILE.DTA|FILE.MNU"));
  EXPECT_THAT(out_.str(), HasSubstr("[[question]]"));

  ASSERT_EQ(Run({"build", "--help"}), 0);
  // Kept as a copy, because the help of dump replaces the stream's content further down.
  const std::string help = out_.str();
  for (const char* key :
       {"conferences", "kind", "display", "comment", "text", "min, max", "type", "parameter",
        "upgrade", "values", "branch", "return", "record_question", "record_answer", "answer_file",
        "answer_kind", "conference_flags", "conference_flags_beyond_count"}) {
    // The line break and two blanks require the key to begin an indented line; a mention in
    // running text is not enough.
    EXPECT_THAT(help, HasSubstr(std::string("\n  ") + key)) << key;
  }
  EXPECT_THAT(help, HasSubstr("\n[[choice]] keys"));
  for (const char* width : {"78", "70", "4, 4, 5, 5, 4 and 4", "13", "40"}) {
    EXPECT_THAT(help, HasSubstr(width));
  }
  ASSERT_EQ(Run({"dump", "--help"}), 0);
  EXPECT_THAT(out_.str(), HasSubstr("\"07\""));
  EXPECT_THAT(out_.str(), HasSubstr("written \"?\""));
}

// The examples in the help are sources that build, shown line by line.
TEST(HelpExampleTest, ExamplesBuild) {
  const std::string help(BuildHelp());
  struct Case {
    std::string_view source;
    RecordKind kind;
  };
  for (const Case c : {Case{ExampleQuestionSet(), RecordKind::kQuestion},
                       Case{ExampleChoiceFile(), RecordKind::kChoice}}) {
    const std::string source(c.source);
    SCOPED_TRACE(source);
    const BuildResult r = BuildFromSource(source);
    // The message is evaluated only when the assertion fails, so errors[0] is not touched after a
    // good build.
    ASSERT_TRUE(r.ok()) << r.errors[0].message;
    EXPECT_EQ(r.kind, c.kind);
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) {
        // Looks for the whole line with its two-blank indentation, so the help cannot drift from
        // the source that was built above.
        EXPECT_THAT(help, HasSubstr("\n  " + line + "\n"));
      }
    }
  }
}

}  // namespace
}  // namespace qg
