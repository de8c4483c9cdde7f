// The sysop's shell: the command processor runs with the terminal handed over and returns to
// the call, the caller told before and after; one that cannot be run leads straight to the
// return; the child gets the terminal (or nothing) as its standard files, no other descriptor
// of the door, and the signals the door ignores back at their defaults.

#include "sysop/dos_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/scratch_dir.h"
#include "sysop/sysop_rig_test.h"

namespace qg {
namespace {

using sysoptest::SysopCall;

void WriteScript(const std::string& path, const std::string& body) {
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(("#!/bin/sh\n" + body).c_str(), f);
  std::fclose(f);
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

TEST(SysopShell, RunsTheCommandProcessorAndComesBackToTheCall) {
  SysopCall call;
  ASSERT_EQ(call.Start(), -1);
  const std::string script = call.board.dir.File("shell.sh");
  WriteScript(script, "echo back > ran.txt\n");
  call.door->startFields().shellProgram = script;
  call.Caller();

  call.sysop->SysopKey(scan::kF5);

  EXPECT_EQ(call.board.dir.Read("ran.txt"), "back\n");
  const std::string caller = call.Caller();
  const std::size_t left = caller.find("Sysop exited to DOS at 10:30\r\n");
  const std::size_t back = caller.find("Sysop back from DOS at 10:30\r\n");
  ASSERT_NE(left, std::string::npos) << caller;
  ASSERT_NE(back, std::string::npos) << caller;
  EXPECT_LT(left, back);
  EXPECT_EQ(caller.find("Type EXIT"), std::string::npos) << "that is for the sysop only";
  EXPECT_EQ(call.CallerLog(), SysopCall::LogLine("      Sysop exited to DOS at 10:30") +
                                  SysopCall::LogLine("      Sysop back from DOS at 10:30"));
  // The screen is the call's again: its window above the status area, which is drawn anew.
  EXPECT_EQ(call.Screen().WindowBottom(), 23);
  EXPECT_EQ(call.Columns(24, 1, 9), " (14400E)");
  EXPECT_EQ(call.door->terminalState().lineCount, 2000) << "the prompt is redrawn";
}

TEST(SysopShell, ACommandProcessorThatCannotRunLeadsStraightBack) {
  SysopCall call;
  ASSERT_EQ(call.Start(), -1);
  call.door->startFields().shellProgram = call.board.dir.File("no-such-shell");
  call.sysop->SysopKey(scan::kF5);
  EXPECT_EQ(call.CallerLog(), SysopCall::LogLine("      Sysop exited to DOS at 10:30") +
                                  SysopCall::LogLine("      Sysop back from DOS at 10:30"));
  EXPECT_FALSE(call.door->flags().logoffRequested);
  EXPECT_EQ(call.Screen().WindowBottom(), 23);
}

class CommandProcessor : public ::testing::Test {
 protected:
  std::string File(const std::string& name) { return dir.File(name); }
  test::ScratchDir dir;
};

TEST_F(CommandProcessor, GetsTheTerminalAndNothingElseOfTheDoor) {
  // A descriptor the door holds open, and SIGINT ignored as the door ignores it.
  const int held = ::open(File("held").c_str(), O_CREAT | O_RDWR, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::dup2(held, 200), 200);
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &previous);

  WriteScript(File("child.sh"),
              "cd \"$(dirname \"$0\")\"\n"
              "echo on-the-terminal\n"
              "if [ -e /proc/$$/fd/200 ]; then echo open > fd200; else echo closed > fd200; fi\n"
              "grep SigIgn /proc/$$/status | cut -f2 > sigign\n");
  const int terminal = ::open(File("terminal").c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
  ASSERT_GE(terminal, 0);
  EXPECT_TRUE(RunCommandProcessor(File("child.sh"), terminal));
  ::close(terminal);
  ::sigaction(SIGINT, &previous, nullptr);
  ::close(200);
  ::close(held);

  EXPECT_EQ(dir.Read("terminal"), "on-the-terminal\n");
  EXPECT_EQ(dir.Read("fd200"), "closed\n");
  const unsigned long ignored = std::strtoul(dir.Read("sigign").c_str(), nullptr, 16);
  EXPECT_EQ(ignored & (1ul << (SIGINT - 1)), 0ul) << dir.Read("sigign");
}

TEST_F(CommandProcessor, WithoutATerminalReadsNothingAndWritesNowhere) {
  WriteScript(File("child.sh"), "cd \"$(dirname \"$0\")\"\ncat > input\necho lost\n");
  EXPECT_TRUE(RunCommandProcessor(File("child.sh"), -1));
  EXPECT_EQ(dir.Read("input"), "");
}

TEST_F(CommandProcessor, TellsWhetherItRanToASuccessfulEnd) {
  WriteScript(File("fails.sh"), "exit 3\n");
  EXPECT_FALSE(RunCommandProcessor(File("fails.sh"), -1));
  EXPECT_FALSE(RunCommandProcessor(File("missing.sh"), -1));
  EXPECT_FALSE(RunCommandProcessor("", -1));
}

}  // namespace
}  // namespace qg
