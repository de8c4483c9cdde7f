// The door layer end to end: a call started for the sysop at the node and one for a caller on a
// pseudo-terminal, each shown a text, asked for an answer and closed down, with the screens read
// by a real terminal emulator; and the quizgate program itself, its usage lines and its
// start-up on a board.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dosfile/shared_files.h"
#include "e2e/call_rig.h"
#include "host/door_layer.h"
#include "support/door_board.h"
#include "support/pty_pair.h"
#include "util/clock.h"
#include "util/dates.h"

namespace qg {
namespace {

using e2e::ForegroundIndex;
using e2e::Terminal;

// Someone at a screen answers once the question is there.
std::thread AnswerWhenAsked(Terminal& screen, std::string question, std::string answer) {
  return std::thread([&screen, question, answer] {
    if (screen.Shows(question)) screen.Type(answer);
  });
}

// What the call does in between start-up and close-down: a text, a question, the answer.
std::string AskForTheName(DoorLayer& door) {
  door.display().ShowLine("$GREEN$Welcome to the board, @FIRST@.");
  door.display().Show("$YELLOW$Your name? ");
  std::string answer;
  door.input().ReadLine(answer, 20);
  door.display().NewLine();
  door.display().ShowLine("$CYAN$Thank you, " + answer + ".");
  return answer;
}

class DoorCall : public ::testing::Test {
 protected:
  void SetUp() override {
    // On since now, with hours to go, so that the real clock never ends the call.
    board.caller.logonMinute = static_cast<std::uint16_t>(MinutesSinceMidnight(RealClock()));
    board.caller.timeLimit = 600;
    board.caller.firstName = "JOHN";
    board.Write();
  }
  test::DoorBoard board;
};

TEST_F(DoorCall, ALocalCallOnTheNodesOwnTerminal) {
  Terminal node(Terminal::kNodesTerminal);
  DoorOptions options;
  options.localTerminal = node.slave();
  options.terminalType = "xterm-256color";
  DoorLayer door({"NONE", "C:\\PCB", "LOCAL"}, RealClock(), std::move(options));
  door.InitDoorLayer();
  door.StartDoor();
  std::thread sysop = AnswerWhenAsked(node, "Your name?", "Sysop Sam\r");
  const std::string answer = AskForTheName(door);
  sysop.join();
  door.ShutDown();
  door.console().Flush();

  EXPECT_EQ(answer, "Sysop Sam");
  ASSERT_TRUE(node.Shows("Thank you, Sysop Sam.")) << node.Text();
  const std::string shown = node.Text();
  EXPECT_NE(shown.find("Welcome to the board, SYSOP.\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Your name? Sysop Sam\n"), std::string::npos) << shown;
  EXPECT_TRUE(door.callerValues().localMode);
}

TEST_F(DoorCall, ARemoteCallOnAPseudoTerminal) {
  Terminal caller(Terminal::kCallersLine);
  termios before{};
  ASSERT_EQ(tcgetattr(caller.slave(), &before), 0);
  board.env.Set("COMDEV", caller.SlaveName());
  DoorOptions options;
  options.localTerminal = -1;
  options.keepLocalCells = true;
  auto door = std::make_unique<DoorLayer>(std::vector<std::string>{"NONE", "C:\\PCB"}, RealClock(),
                                          std::move(options));
  door->InitDoorLayer();
  door->StartDoor();
  std::thread person = AnswerWhenAsked(caller, "Your name?", "John\r");
  const std::string answer = AskForTheName(*door);
  person.join();
  door->ShutDown();

  EXPECT_EQ(answer, "John");
  ASSERT_TRUE(caller.Shows("Thank you, John.")) << caller.Text();
  const std::string shown = caller.Text();
  EXPECT_NE(shown.find("Welcome to the board, JOHN.\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Your name? John\n"), std::string::npos) << shown;
  // The caller uses colour: $GREEN$ and $CYAN$ are bright green and cyan.
  const VTermScreenCell welcome = caller.CellOf("Welcome");
  EXPECT_EQ(ForegroundIndex(welcome) % 8, 2);
  EXPECT_EQ(welcome.attrs.bold, 1u);
  EXPECT_EQ(ForegroundIndex(caller.CellOf("Thank")) % 8, 6);
  // The local screen showed the call as well.
  EXPECT_NE(door->console().Screen().RowText(1).find("Welcome to the board, JOHN."),
            std::string::npos);
  door.reset();
  termios after{};
  ASSERT_EQ(tcgetattr(caller.slave(), &after), 0);
  EXPECT_TRUE(testing::SameTermios(before, after)) << "the line is given back as it was found";
  EXPECT_EQ(board.CallerLog(), "") << "nothing happened that the caller log would record";
}

// ---- the program itself ----

TEST(QuizgateProgram, WithoutParametersItShowsTheUsageAndEndsWith99) {
  test::DoorBoard board;
  Terminal node(Terminal::kNodesTerminal);
  e2e::Process door(e2e::DoorCommand({}, ""), node.slave());
  ASSERT_TRUE(node.Shows("(15 second delay) Press (Enter):")) << node.Text();
  const std::string shown = node.Text();
  EXPECT_NE(shown.find("\nUsage:   QUIZGATE CONFIG_FILE SYSTEM_DIR [LOCAL]\n"
                       "Example: QUIZGATE QUIZGATE.CFG C:\\PCB LOCAL\n"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find(" Invalid command parameters\n"), std::string::npos) << shown;
  node.Type("\r");  // a key at the node ends the pause at once
  const e2e::Outcome e = door.Wait();
  EXPECT_TRUE(e.exited);
  EXPECT_EQ(e.code, 99);
  const std::string err = board.dir.Read("$door.err");
  EXPECT_NE(err.find(" in QuizGate 3.40 of 04-01-91\r\n  Invalid command parameters\r\n"),
            std::string::npos)
      << err;
}

TEST(QuizgateProgram, ARemoteCallIsToldOfTheEventAndHandedBack) {
  test::DoorBoard board;
  board.caller.logonMinute = 60;  // 01:00, the fake time below
  board.caller.timeLimit = 120;
  board.datLines[111] = "-1";  // an event at 02:00 with 5 minutes' lead
  board.datLines[112] = "02:00";
  board.datLines[113] = "5";
  board.Write();
  Terminal caller(Terminal::kCallersLine);
  board.env.Set("COMDEV", caller.SlaveName());
  e2e::Process door(e2e::DoorCommand({"NONE", "C:\\PCB"}, "@1992-12-02 01:00:00"));
  const e2e::Outcome e = door.Wait();
  EXPECT_TRUE(e.exited);
  // Without a configuration file the door goes straight to its parting screen and hands the
  // caller back with the level PCBoard passed.
  EXPECT_EQ(e.code, 10);
  // The parting screen clears the notice away, so it is looked for in what the line carried.
  ASSERT_TRUE(caller.WaitFor("because an event")) << caller.Received();
  EXPECT_NE(caller.Received().find(
                "Time limit reduced from (120) because an event is scheduled in 55 minutes.\r\n"),
            std::string::npos)
      << caller.Received();
}

// A door killed while it wrote PCBOARD.SYS back leaves its half-written copy beside it, with
// the caller's password in it; the next door on the node removes it and writes its own copy
// no more open than the file.
TEST(QuizgateProgram, ACopyOfPcboardSysLeftByAKilledDoorIsRemovedAtTheNextStart) {
  test::DoorBoard board;
  board.Write();
  const std::string sys = board.dir.File("PCB/PCBOARD.SYS");
  ASSERT_EQ(::chmod(sys.c_str(), 0600), 0);
  const pid_t killed = ::fork();
  if (killed == 0) {
    std::string temp;
    CreateReplacement(sys, &temp);
    ::raise(SIGKILL);
  }
  ASSERT_GT(killed, 0);
  ::waitpid(killed, nullptr, 0);
  auto copies = [&board] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(board.dir.File("PCB"))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".PCBOARD.SYS.", 0) == 0) names.push_back(name);
    }
    return names;
  };
  ASSERT_EQ(copies().size(), 1u);

  Terminal caller(Terminal::kCallersLine);
  board.env.Set("COMDEV", caller.SlaveName());
  e2e::Process door(e2e::DoorCommand({"NONE", "C:\\PCB"}, "@1992-12-02 10:00:00"));
  const e2e::Outcome e = door.Wait();
  EXPECT_TRUE(e.exited);
  EXPECT_EQ(e.code, 10);
  EXPECT_TRUE(copies().empty());
  struct stat st {};
  ASSERT_EQ(::stat(sys.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(QuizgateProgram, AMissingUsersFileIsReportedInTheCallerLogAndEndsWith99) {
  test::DoorBoard board;
  board.Write({"USERS"});
  Terminal caller(Terminal::kCallersLine);
  board.env.Set("COMDEV", caller.SlaveName());
  // Ten times the speed, so the fifteen seconds of the pause pass quickly.
  e2e::Process door(e2e::DoorCommand({"NONE", "C:\\PCB"}, "@1992-12-02 10:00:00 x10"));
  const e2e::Outcome e = door.Wait();
  EXPECT_TRUE(e.exited);
  EXPECT_EQ(e.code, 99);
  const std::string message = "Error: [9,999] Can't open: C:\\PCB\\MAIN\\USERS";
  EXPECT_EQ(board.CallerLog(), test::DoorBoard::LogLine("      " + message));
  // The caller's name is taken from the record only once it was read: @USER@ is still empty.
  EXPECT_EQ(board.dir.Read("$door.err"), "12-02-92 10:00 (1)  in QuizGate 3.40 of 04-01-91\r\n " +
                                             message + " (" + board.dir.File("PCB/MAIN/USERS") +
                                             ")\r\n");
}

}  // namespace
}  // namespace qg
