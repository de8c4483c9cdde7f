// The sample board through the real programs: qgset demo and qgset check, and the demo script
// off a terminal, which builds and checks the board instead of starting a call.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/call_rig.h"
#include "support/board_fixtures.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class BoardDemoTest : public ::testing::Test {
 protected:
  void SetUp() override { old_ = fs::current_path(); }
  void TearDown() override { fs::current_path(old_); }

  // Runs a program with standard input from /dev/null (no terminal): its exit code, and its
  // output and error as one text.
  struct Shown {
    int status;
    std::string out;
  };
  Shown Run(std::vector<std::string> args) {
    const qg::e2e::Caught c = qg::e2e::RunCaught(std::move(args), scratch_);
    return Shown{c.code, c.out + c.err};
  }

  qg::test::ScratchDir scratch_{"demo-e2e"};
  fs::path dir_ = scratch_.path();
  fs::path old_;
};

TEST_F(BoardDemoTest, TheWrittenBoardPassesTheCheckAndABrokenOneFails) {
  const fs::path board = dir_ / "board";
  ASSERT_EQ(Run({QG_BINARY_DIR "/qgset", "demo", board.string()}).status, 0);
  ::setenv("DOSDRIVE_C", board.c_str(), 1);
  fs::current_path(board / "QUIZ");

  const Shown good = Run({QG_BINARY_DIR "/qgset", "check", "QUIZGATE.CFG", "C:\\PCB"});
  EXPECT_EQ(good.status, 0) << good.out;
  EXPECT_NE(good.out.find("OK C:\\PCB\\PCBOARD.DAT: version 14.1\n"), std::string::npos)
      << good.out;
  EXPECT_EQ(good.out.find("ERROR"), std::string::npos) << good.out;

  fs::remove(board / "QUIZ" / "EXTRA.DTA");
  const Shown broken = Run({QG_BINARY_DIR "/qgset", "check", "QUIZGATE.CFG", "C:\\PCB"});
  EXPECT_EQ(broken.status, 1) << broken.out;
  EXPECT_NE(broken.out.find("ERROR EXTRA.DTA (" + (fs::current_path() / "EXTRA.DTA").string() +
                            "): cannot be opened (FILE NOT FOUND), named by SURVEY.DTA record 5\n"),
            std::string::npos)
      << broken.out;
}

// What the check says of the configuration's lines, of PCBoard's PCBOARD.SYS and of a drive it
// cannot find, as the real program prints it.
TEST_F(BoardDemoTest, TheCheckNamesLinesTheCallerAndAMissingDrive) {
  const fs::path board = dir_ / "board";
  ASSERT_EQ(Run({QG_BINARY_DIR "/qgset", "demo", board.string()}).status, 0);
  ::setenv("DOSDRIVE_C", board.c_str(), 1);
  fs::current_path(board / "QUIZ");
  // The configuration begun with a remark, its first question set renamed, and cut to 20 lines.
  std::vector<std::string> lines;
  {
    std::ifstream in("QUIZGATE.CFG", std::ios::binary);
    for (std::string line; std::getline(in, line) && lines.size() < 20;) lines.push_back(line);
  }
  lines[0] = "# QuizGate for the demo board\r";
  lines[8] = "NOSUCH\r";
  {
    std::ofstream out("QUIZGATE.CFG", std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
  }
  qg::test::CallerSys caller;
  caller.fullName = "ANN SMITH";
  caller.userRecordNumber = 3;
  std::ofstream(board / "PCB" / "PCBOARD.SYS", std::ios::binary) << qg::test::PcboardSys(caller);

  const Shown found = Run({QG_BINARY_DIR "/qgset", "check", "QUIZGATE.CFG", "C:\\PCB"});
  EXPECT_EQ(found.status, 1) << found.out;
  const std::string quiz = fs::current_path().string();
  for (const std::string& line : {
           std::string("WARNING QUIZGATE.CFG:1: looks like a comment, but the door reads none"),
           std::string("WARNING QUIZGATE.CFG: has 20 lines: lines 21 to 24 read as empty"),
           "ERROR NOSUCH.DTA (" + quiz +
               "/NOSUCH.DTA): cannot be opened (FILE NOT FOUND), named by QUIZGATE.CFG:9\n",
           std::string("OK C:\\PCB\\PCBOARD.SYS: ANN SMITH is logged in (USERS record 3)\n"),
       }) {
    EXPECT_NE(found.out.find(line), std::string::npos) << line << "\n" << found.out;
  }

  ::unsetenv("DOSDRIVE_C");
  const Shown lost = Run({QG_BINARY_DIR "/qgset", "check", "QUIZGATE.CFG", "C:\\PCB"});
  EXPECT_EQ(lost.status, 1) << lost.out;
  EXPECT_NE(lost.out.find("ERROR C:\\PCB\\PCBOARD.DAT (drive C: has no DOSDRIVE_C variable): "
                          "cannot be opened (DIR NOT FOUND)\n"),
            std::string::npos)
      << lost.out;
  EXPECT_NE(lost.out.find("ERROR QUIZGATE.CFG:6: display file C:\\QUIZ\\INTRO (drive C: has no "
                          "DOSDRIVE_C variable) does not exist, nor a variant of it\n"),
            std::string::npos)
      << lost.out;
}

TEST_F(BoardDemoTest, TheDemoScriptOffATerminalChecksTheBoardInsteadOfCalling) {
  // A build directory of its own, so the board lands in this test's directory.
  const fs::path build = dir_ / "build";
  fs::create_directories(build);
  fs::create_symlink(QG_BINARY_DIR "/qgset", build / "qgset");
  fs::create_symlink(QG_BINARY_DIR "/quizgate", build / "quizgate");

  const Shown o = Run({QG_SOURCE_DIR "/scripts/demo.sh", build.string()});
  EXPECT_EQ(o.status, 0) << o.out;
  EXPECT_NE(o.out.find("Not on a terminal"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("OK CARD.CAN"), std::string::npos) << o.out;
  EXPECT_TRUE(fs::exists(build / "demo" / "QUIZ" / "SURVEY.DTA"));
  // No call was made: the door's records are as the demo wrote them.
  EXPECT_FALSE(fs::exists(build / "demo" / "PCB" / "MAIN" / "CALLER"));
}

}  // namespace
