// The qgset program itself: exit status and the form of its error lines.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class QgsetCliTest : public ::testing::Test {
 protected:
  // Runs the real binary with standard output and error caught in files.
  Outcome Run(std::vector<std::string> args) {
    const std::string program = QG_BINARY_DIR "/qgset";
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Outcome o;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return o;
    int wstatus = 0;
    if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) o.status = WEXITSTATUS(wstatus);
    o.out = ReadFile(out);
    o.err = ReadFile(err);
    return o;
  }

  qg::test::ScratchDir scratch_{"qgset-cli"};
  fs::path dir_ = scratch_.path();
};

TEST_F(QgsetCliTest, BadSourceExitsWithOneAndNamesThePlace) {
  const fs::path source = dir_ / "survey.toml";
  std::ofstream(source) << "conferences = 9\n[[question]]\ntext = \"Age?\"\ntype = \"Q\"\n";
  const Outcome o = Run({"build", source.string()});
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(o.err.starts_with(source.string() + ":4:8: type: ")) << o.err;
  EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
  EXPECT_FALSE(fs::exists(dir_ / "survey.DTA"));
}

TEST_F(QgsetCliTest, GoodSourceIsBuiltAndDumpedBack) {
  const fs::path source = dir_ / "survey.toml";
  std::ofstream(source) << "conferences = 9\n[[question]]\ntext = \"Age?\"\nmin = 1\nmax = 3\n"
                           "type = \"C\"\nparameter = \"18\"\nconference_flags = [3]\n";
  const Outcome built = Run({"build", source.string()});
  ASSERT_EQ(built.status, 0) << built.err;
  const std::string file = ReadFile(dir_ / "survey.DTA");
  ASSERT_EQ(file.size(), 2u + 548 + 2);
  EXPECT_EQ(file.substr(2 + 158, 5),
            "\x04"
            "Age?");
  EXPECT_EQ(static_cast<unsigned char>(file[2 + 548]), 0x08);

  const Outcome dumped = Run({"dump", (dir_ / "survey.DTA").string()});
  EXPECT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_NE(dumped.out.find("parameter = \"18\"\n"), std::string::npos) << dumped.out;
  EXPECT_NE(dumped.out.find("conference_flags = [3]\n"), std::string::npos) << dumped.out;

  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("qgset build SOURCE.toml [-o OUTPUT]"), std::string::npos);
  EXPECT_EQ(Run({"frobnicate"}).status, 2);
}

}  // namespace
