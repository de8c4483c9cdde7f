// The qgset program itself: exit status and the form of its error lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/call_rig.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the built qgset binary as a child process and checks its exit codes, its output and the
// bytes it writes. Each test puts a TOML source in its own scratch directory, passes it through
// Run, and inspects the caught result and the files left beside the source.
class QgsetCliTest : public ::testing::Test {
 protected:
  // Runs the real binary with standard output and error caught.
  qg::e2e::Caught Run(std::vector<std::string> args) {
    args.insert(args.begin(), QG_BINARY_DIR "/qgset");
    return qg::e2e::RunCaught(std::move(args), scratch_);
  }

  qg::test::ScratchDir scratch_{"qgset-cli"};
  // Initialised from scratch_, so it must stay declared after it.
  fs::path dir_ = scratch_.path();
};

TEST_F(QgsetCliTest, BadSourceExitsWithOneAndNamesThePlace) {
  const fs::path source = dir_ / "survey.toml";
  std::ofstream(source) << "conferences = 9\n[[question]]\ntext = \"Age?\"\ntype = \"Q\"\n";
  const qg::e2e::Caught o = Run({"build", source.string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_TRUE(o.err.starts_with(source.string() + ":4:8: type: ")) << o.err;
  EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
  EXPECT_FALSE(fs::exists(dir_ / "survey.DTA"));
}

TEST_F(QgsetCliTest, GoodSourceIsBuiltAndDumpedBack) {
  const fs::path source = dir_ / "survey.toml";
  std::ofstream(source) << "conferences = 9\n[[question]]\ntext = \"Age?\"\nmin = 1\nmax = 3\n"
                           "type = \"C\"\nparameter = \"18\"\nconference_flags = [3]\n";
  const qg::e2e::Caught built = Run({"build", source.string()});
  ASSERT_EQ(built.code, 0) << built.err;
  const std::string file = scratch_.Read("survey.DTA");
  ASSERT_EQ(file.size(), 2u + 548 + 2);
  // A length byte, 4, precedes the text. The literal is split because A is a hex digit and would
  // otherwise join the \x04 escape.
  EXPECT_EQ(file.substr(2 + 158, 5),
            "\x04"
            "Age?");
  // Flags follow the 548-byte record; conference 3 sets bit 3, 1 << 3 = 0x08.
  EXPECT_EQ(static_cast<unsigned char>(file[2 + 548]), 0x08);

  const qg::e2e::Caught dumped = Run({"dump", (dir_ / "survey.DTA").string()});
  EXPECT_EQ(dumped.code, 0) << dumped.err;
  EXPECT_NE(dumped.out.find("parameter = \"18\"\n"), std::string::npos) << dumped.out;
  EXPECT_NE(dumped.out.find("conference_flags = [3]\n"), std::string::npos) << dumped.out;

  const qg::e2e::Caught help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("qgset build SOURCE.toml [-o OUTPUT]"), std::string::npos);
  // An unknown command exits with 2, distinct from the 1 of a bad source.
  EXPECT_EQ(Run({"frobnicate"}).code, 2);
}

}  // namespace
