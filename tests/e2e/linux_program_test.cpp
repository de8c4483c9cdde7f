// The real programs as a Linux sysop meets them: --help and --version, a system directory given
// as a Linux path, COMDEV naming the line of a board without a port in PCBOARD.DAT, a drive
// without its DOSDRIVE_X variable, and QUIZGATE.ERR naming where a file was looked for.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/call_rig.h"
#include "support/case_name.h"
#include "support/door_board.h"
#include "support/scratch_dir.h"

namespace qg {
namespace {

constexpr const char* kTime = "@1992-12-02 10:00:00";

struct InfoCase {
  std::string name;
  std::string program;
  std::string argument;
  std::string firstLine;
};

class ProgramInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(ProgramInfo, IsPrintedOnStandardOutputWithoutTouchingTheBoard) {
  const InfoCase& c = GetParam();
  // A board directory with the names a door would read and write, all of them left alone.
  test::DoorBoard board;
  board.Write();
  const std::vector<std::string> before = board.dir.List("PCB");
  test::ScratchDir outputs("info");
  e2e::OutputFile out(outputs.File("stdout")), err(outputs.File("stderr"));
  e2e::Terminal node(e2e::Terminal::kNodesTerminal);
  e2e::Process p({std::string(QG_BINARY_DIR "/") + c.program, c.argument},
                 e2e::Stdio{node.slave(), out.fd(), err.fd()}, {"TERM=xterm"});
  const e2e::Outcome e = p.Wait();
  ASSERT_TRUE(e.exited);
  EXPECT_EQ(e.code, 0);
  const std::string text = out.Text();
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.firstLine) << text;
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(err.Text(), "");
  EXPECT_EQ(board.dir.List(), (std::vector<std::string>{"PCB"}))
      << "no $door.err, QUIZGATE.ERR or work log";
  EXPECT_EQ(board.dir.List("PCB"), before);
  EXPECT_EQ(board.CallerLog(), "");
  EXPECT_EQ(node.Received(), "") << "nothing drawn at the node, no pause to wait through";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramInfo,
    ::testing::Values(
        InfoCase{"DoorHelp", "quizgate", "--help",
                 "Usage: quizgate CONFIG_FILE SYSTEM_DIR [MODE] [LOCAL]\n"},
        InfoCase{"DoorShortHelp", "quizgate", "-h",
                 "Usage: quizgate CONFIG_FILE SYSTEM_DIR [MODE] [LOCAL]\n"},
        InfoCase{"DoorVersion", "quizgate", "--version", "quizgate (QuizGate) 3.12\n"},
        InfoCase{"ToolVersion", "qgset", "--version", "qgset (QuizGate) 3.12\n"},
        InfoCase{"ToolHelp", "qgset", "--help", "Usage: qgset build SOURCE.toml [-o OUTPUT]\n"}),
    test::CaseName());

// Every help a sysop can ask for reads on a terminal of 80 columns without a line folded by
// the terminal; the qgset usage names each form of its commands.
TEST(HelpTexts, FitATerminalOfEightyColumns) {
  const std::vector<std::vector<std::string>> asked = {
      {"quizgate", "--help"},      {"qgset", "--help"},         {"qgset", "build", "--help"},
      {"qgset", "dump", "--help"}, {"qgset", "demo", "--help"}, {"qgset", "check", "--help"},
  };
  for (const std::vector<std::string>& command : asked) {
    test::ScratchDir outputs("help");
    e2e::OutputFile out(outputs.File("stdout"));
    std::vector<std::string> argv = command;
    argv[0] = std::string(QG_BINARY_DIR "/") + argv[0];
    e2e::Process p(argv, e2e::Stdio{-1, out.fd(), -1});
    ASSERT_EQ(p.Wait().code, 0) << command[0] << " " << command[1];
    const std::string text = out.Text();
    ASSERT_FALSE(text.empty()) << command[0] << " " << command[1];
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      const std::string line = text.substr(at, end - at);
      // Characters, not bytes: the build help shows letters of the PC character set in UTF-8.
      std::size_t characters = 0;
      for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      EXPECT_LE(characters, 79u) << command[0] << " " << command[1] << ": " << line;
      at = end + 1;
    }
  }
  test::ScratchDir outputs("usage");
  e2e::OutputFile out(outputs.File("stdout"));
  e2e::Process p({QG_BINARY_DIR "/qgset", "--help"}, e2e::Stdio{-1, out.fd(), -1});
  ASSERT_EQ(p.Wait().code, 0);
  EXPECT_NE(out.Text().find("\n       qgset check --drop DROP_DIR CONFIG_FILE\n"),
            std::string::npos)
      << out.Text();
}

TEST(VersionText, NamesTheCopyrightAndTheLicence) {
  test::ScratchDir outputs("info");
  e2e::OutputFile out(outputs.File("stdout"));
  e2e::Process p({QG_BINARY_DIR "/quizgate", "--version"}, e2e::Stdio{-1, out.fd(), -1});
  ASSERT_EQ(p.Wait().code, 0);
  EXPECT_NE(out.Text().find("Copyright (c) 2026 The QuizGate developers\n"), std::string::npos);
  EXPECT_NE(out.Text().find("MIT"), std::string::npos);
}

// A call without a configuration file goes straight to the parting screen and hands the caller
// back with the level PCBoard passed (10): the door found and read the board.
class LinuxBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    board.caller.logonMinute = 600;  // 10:00, the fake time
    board.caller.timeLimit = 120;
  }
  e2e::Outcome CallWith(const std::string& systemDir) {
    board.env.Set("COMDEV", caller.SlaveName());
    e2e::Process door(e2e::DoorCommand({"NONE", systemDir}, kTime), e2e::Stdio{-1, -1, -1});
    return door.Wait();
  }
  test::DoorBoard board;
  e2e::Terminal caller{e2e::Terminal::kCallersLine};
};

TEST_F(LinuxBoard, ASystemDirectoryGivenAsALinuxPathIsUsedAsItIs) {
  board.Write();
  // A directory in lower and mixed case, which upper-casing would miss, and longer than a DOS
  // name could be, which cutting would miss.
  const std::string parent = "srv/Bulletin-Boards-Of-This-Machine/Node-Directories";
  std::filesystem::create_directories(board.dir.File(parent));
  std::filesystem::create_directory_symlink(board.dir.File("PCB"), board.dir.File(parent + "/Pcb"));
  ASSERT_GT(board.dir.File(parent + "/Pcb").size(), 60u);
  const e2e::Outcome e = CallWith(board.dir.File(parent + "/Pcb"));
  ASSERT_TRUE(e.exited);
  EXPECT_EQ(e.code, 10) << board.dir.Read("$door.err");
  EXPECT_FALSE(board.dir.Exists("$door.err")) << board.dir.Read("$door.err");
  EXPECT_TRUE(caller.WaitFor("Returning to")) << caller.Received();
}

TEST_F(LinuxBoard, ComdevNamesTheLineWhenPcboardDatSaysNone) {
  board.datLines[51] = "NONE";
  board.Write();
  const e2e::Outcome e = CallWith("C:\\PCB");
  ASSERT_TRUE(e.exited);
  EXPECT_EQ(e.code, 10);
  // The caller is served on the line COMDEV names instead of being left with nothing.
  EXPECT_TRUE(caller.WaitFor("Returning to")) << caller.Received();
  EXPECT_FALSE(board.dir.Exists("$door.err")) << board.dir.Read("$door.err");
}

TEST_F(LinuxBoard, ADriveWithoutItsVariableIsNamedInTheReport) {
  board.Write();
  board.env.Unset("DOSDRIVE_C");
  test::ScratchDir outputs("drive");
  e2e::OutputFile err(outputs.File("stderr"));
  board.env.Set("COMDEV", caller.SlaveName());
  e2e::Process door(e2e::DoorCommand({"NONE", "C:\\PCB"}, kTime), e2e::Stdio{-1, -1, err.fd()});
  const e2e::Outcome e = door.Wait();
  ASSERT_TRUE(e.exited);
  EXPECT_EQ(e.code, 99);
  const std::string message =
      "Error: [9,990] Can't open: C:\\PCB\\PCBOARD.SYS (drive C: has no DOSDRIVE_C variable)";
  EXPECT_NE(board.dir.Read("$door.err").find(" " + message + "\r\n"), std::string::npos)
      << board.dir.Read("$door.err");
  EXPECT_NE(err.Text().find(" " + message + "\n"), std::string::npos) << err.Text();
}

struct OwnFileCase {
  std::string name;
  std::string configFile;  // as the command line names it
  std::string unableLine;  // line 4 of the entry; {D} is the door's directory
  std::string errorLine;
};

class OwnFileReport : public ::testing::TestWithParam<OwnFileCase> {};

// A local call whose configuration cannot be read goes on to the exit flow; its QUIZGATE.ERR
// entry names the file as the command line did and where it was looked for on this machine.
// The call ends with the caller's level as if all went well, so the sysop who started it also
// reads the failure on standard error, with where the entry went.
TEST_P(OwnFileReport, NamesWhereTheFileWasLookedFor) {
  const OwnFileCase& c = GetParam();
  test::DoorBoard board;
  board.Write();
  board.env.Unset("DOSDRIVE_Q");
  test::ScratchDir outputs("own-file");
  e2e::OutputFile err(outputs.File("stderr"));
  e2e::Process door(e2e::DoorCommand({c.configFile, "C:\\PCB", "LOCAL"}, kTime),
                    e2e::Stdio{-1, -1, err.fd()});
  const e2e::Outcome e = door.Wait();
  ASSERT_TRUE(e.exited);
  EXPECT_EQ(e.code, 10) << "the caller's level: the call itself ended normally";
  const std::string here = std::filesystem::current_path().string();
  std::string unable = c.unableLine;
  if (const std::size_t at = unable.find("{D}"); at != std::string::npos) {
    unable.replace(at, 3, here);
  }
  const std::string entry = board.dir.Read("QUIZGATE.ERR");
  EXPECT_NE(entry.find("\r\n" + unable + "\r\n" + c.errorLine + "\r\n"), std::string::npos)
      << entry;
  EXPECT_EQ(err.Text(), "Entered in QUIZGATE.ERR (" + here + "/QUIZGATE.ERR):\n " + unable + "\n " +
                            c.errorLine + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, OwnFileReport,
    ::testing::Values(
        OwnFileCase{"MissingFile", "NOSUCH.CFG", "Unable to read NOSUCH.CFG ({D}/NOSUCH.CFG)",
                    "Error : DOS: File not found"},
        OwnFileCase{"DriveWithoutItsVariable", "Q:\\QUIZ\\QG.CFG",
                    "Unable to read Q:\\QUIZ\\QG.CFG (drive Q: has no DOSDRIVE_Q variable)",
                    "Error : DOS: Path not found"}),
    test::CaseName());

}  // namespace
}  // namespace qg
