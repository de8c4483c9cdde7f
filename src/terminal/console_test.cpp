#include "terminal/console.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>

#include <string>
#include <vector>

#include "support/pty_pair.h"
#include "terminal/terminal_restore.h"

namespace qg {
namespace {

using qg::testing::PtyPair;
using qg::testing::SameTermios;

struct VideoCase {
  const char* pcb;
  const char* ovcrt;
  bool bios;
};

TEST(ConsoleVideoPath, BioInPcbOrAnyOvcrtChoosesBios) {
  const VideoCase cases[] = {
      {"", "", false},        {"/BIO", "", true}, {"/FOSSIL /BIO /X", "", true},
      {"/FOSSIL", "", false}, {"BIO", "", false}, {"", "1", true},
      {"", "NO", true},
  };
  for (const VideoCase& c : cases) {
    EXPECT_EQ(ChoosesBiosVideo(c.pcb, c.ovcrt), c.bios) << c.pcb << "|" << c.ovcrt;
  }
}

TEST(ConsoleVideoPath, ReadFromEnvironment) {
  setenv("PCB", "/BIO", 1);
  unsetenv("OVCRT");
  ConsoleOptions options = ConsoleOptions::FromEnvironment(-1);
  EXPECT_EQ(options.pcb, "/BIO");
  EXPECT_EQ(options.ovcrt, "");
  ManualClock clock;
  Console console(clock);
  console.InitConsole(options);
  EXPECT_TRUE(console.biosVideo);
  unsetenv("PCB");
  setenv("OVCRT", "1", 1);
  console.InitConsole(ConsoleOptions::FromEnvironment(-1));
  EXPECT_TRUE(console.biosVideo);
  unsetenv("OVCRT");
  console.InitConsole(ConsoleOptions::FromEnvironment(-1));
  EXPECT_FALSE(console.biosVideo);
}

TEST(ConsoleHeadless, ScreenStillAnswersWithoutTerminal) {
  ManualClock clock;
  Console console(clock);
  console.InitConsole({});
  EXPECT_TRUE(console.Headless());
  EXPECT_EQ(console.screenRows, 23);
  EXPECT_EQ(console.Screen().Rows(), 25);
  EXPECT_EQ(console.Screen().WindowBottom(), 25);
  EXPECT_EQ(console.KeyboardFd(), -1);
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 255);
  console.Write("\x1b[3;7Hx");
  EXPECT_EQ(console.CursorColumn(), 8);
  EXPECT_EQ(console.CursorRow(), 3);
}

// Without a terminal nothing draws the cells, and none are kept unless a look at them is
// asked for; the cursor and the attribute are kept either way.
TEST(ConsoleHeadless, KeepsCellsOnlyWhenAsked) {
  const std::string blank(VirtualScreen::kColumns, ' ');
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    ManualClock clock;
    Console console(clock);
    console.InitConsole(keep ? ConsoleOptions::HeadlessKeepingCells() : ConsoleOptions{});
    EXPECT_TRUE(console.Headless());
    EXPECT_EQ(console.Screen().KeepsCells(), keep);
    console.Write("\x1b[1;33mHello\r\nWorld");
    EXPECT_EQ(console.CursorColumn(), 6);
    EXPECT_EQ(console.CursorRow(), 2);
    EXPECT_EQ(console.TextAttribute(), 0x0E);
    EXPECT_EQ(console.Screen().RowText(1), keep ? "Hello" + blank.substr(5) : blank);
    EXPECT_EQ(console.Screen().At(1, 2).attr, keep ? 0x0E : VirtualScreen::kInitialAttribute);
  }
}

TEST(ConsoleHeadless, PipeIsNoTerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ManualClock clock;
  Console console(clock);
  ConsoleOptions options;
  options.terminalFd = fds[1];
  console.InitConsole(options);
  EXPECT_TRUE(console.Headless());
  EXPECT_EQ(console.KeyboardFd(), -1);
  close(fds[0]);
  close(fds[1]);
}

TEST(ConsoleStart, BrightWhiteOnBlackAndColoursFromScreen) {
  ManualClock clock;
  Console console(clock);
  console.SetTextAttribute(0x1E);  // what the screen had before the door
  console.InitConsole({});
  console.Start();
  EXPECT_EQ(console.TextAttribute(), 0x0F);
  // ESC [ m re-applies the remembered yellow on blue, with the current bold.
  console.Write("\x1b[m");
  EXPECT_EQ(console.TextAttribute(), 0x1E);
  console.SetTextAttribute(0x07);
  console.Write("\x1b[m");
  EXPECT_EQ(console.TextAttribute(), 0x16);
}

ConsoleOptions OnTerminal(int fd) {
  ConsoleOptions options;
  options.terminalFd = fd;
  options.terminalType = "xterm-256color";
  return options;
}

struct RowsCase {
  int terminalRows;
  const char* pcb;
  int screenRows;
};

TEST(ConsoleRows, MeasuredOnDirectPathOnly) {
  const RowsCase cases[] = {
      {43, "", 41}, {25, "", 23}, {50, "", 48}, {43, "/BIO", 23}, {2, "", 23}};
  for (const RowsCase& c : cases) {
    PtyPair pty(c.terminalRows);
    ASSERT_TRUE(pty.ok());
    pty.StartReading();
    ManualClock clock;
    Console console(clock);
    ConsoleOptions options = OnTerminal(pty.slave);
    options.pcb = c.pcb;
    console.InitConsole(options);
    EXPECT_EQ(console.screenRows, c.screenRows) << c.terminalRows << c.pcb;
    EXPECT_EQ(console.Screen().Rows(), c.screenRows + 2);
    EXPECT_EQ(console.Screen().WindowTop(), 1);
    EXPECT_EQ(console.Screen().WindowBottom(), c.screenRows + 2);
    console.Close();
  }
}

class ConsoleOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    // A distinctive cooked mode, so that an inexact restore shows.
    ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
    before.c_cc[VERASE] = 8;
    before.c_iflag &= ~IXON;
    before.c_lflag |= ECHO | ICANON;
    ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &before), 0);
    ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
    pty.StartReading();
  }
  termios Current() {
    termios t{};
    tcgetattr(pty.slave, &t);
    return t;
  }

  PtyPair pty;
  termios before{};
  ManualClock clock;
};

TEST_F(ConsoleOnPty, DrawsFrameAsUtf8AndRestoresTerminalExactly) {
  Console console(clock);
  console.InitConsole(OnTerminal(pty.slave));
  ASSERT_FALSE(console.Headless());
  EXPECT_EQ(console.KeyboardFd(), pty.slave);
  const termios during = Current();
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON), 0u);
  console.Write("\xda\xc4\xc4\xbf\r\n\xb3\x82\x82\xb3\r\n\xc0\xc4\xc4\xd9");
  console.Flush();
  EXPECT_TRUE(pty.WaitFor("\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80\xe2\x94\x90"));  // ┌──┐
  EXPECT_TRUE(pty.WaitFor("\xc3\xa9\xc3\xa9"));                                  // éé
  EXPECT_TRUE(pty.WaitFor("\xe2\x94\x94\xe2\x94\x80\xe2\x94\x80\xe2\x94\x98"));  // └──┘
  console.Close();
  EXPECT_TRUE(SameTermios(Current(), before));
  EXPECT_TRUE(console.Headless());
  EXPECT_EQ(console.KeyboardFd(), -1);
}

TEST_F(ConsoleOnPty, DestructorRestoresTerminal) {
  {
    Console console(clock);
    console.InitConsole(OnTerminal(pty.slave));
    ASSERT_FALSE(console.Headless());
    EXPECT_FALSE(SameTermios(Current(), before));
  }
  EXPECT_TRUE(SameTermios(Current(), before));
}

TEST_F(ConsoleOnPty, SuspendHandsBackTerminalAndResumeRedraws) {
  Console console(clock);
  console.InitConsole(OnTerminal(pty.slave));
  console.Write("MARKER-ONE");
  console.Flush();
  ASSERT_TRUE(pty.WaitFor("MARKER-ONE"));
  console.Suspend();
  EXPECT_TRUE(SameTermios(Current(), before));
  const std::size_t sizeBeforeResume = pty.Received().size();
  console.Resume();
  EXPECT_EQ(Current().c_lflag & (ECHO | ICANON), 0u);
  // The whole screen is drawn again after the hand-back.
  EXPECT_TRUE(pty.WaitFor("MARKER-ONE", sizeBeforeResume));
  console.Close();
  EXPECT_TRUE(SameTermios(Current(), before));
}

TEST_F(ConsoleOnPty, ThrottledWritesAppearOnFlush) {
  Console console(clock);  // the manual clock stands still: no time-based drawing
  console.InitConsole(OnTerminal(pty.slave));
  console.Write("first");
  console.Flush();
  ASSERT_TRUE(pty.WaitFor("first"));
  console.Write("-second");
  console.Flush();
  EXPECT_TRUE(pty.WaitFor("-second"));
}

// While output flows, the screen is drawn once the throttle's time has passed, without waiting
// for a Flush; before that, writes are only kept.
TEST_F(ConsoleOnPty, FlowingOutputIsDrawnOncePerThrottle) {
  Console console(clock);
  console.InitConsole(OnTerminal(pty.slave));
  console.Write("first");
  console.Flush();
  ASSERT_TRUE(pty.WaitFor("first"));
  const std::size_t drawn = pty.Received().size();
  // The clock stands still: however many writes come, none is drawn yet.
  for (int i = 0; i < 4 * ScreenRenderer::kChangesPerClockLook; ++i) console.Write("-kept");
  // Everything drawn so far has arrived once a marker written after it has.
  const std::string marker = "<marker>";
  ASSERT_EQ(::write(pty.slave, marker.data(), marker.size()), static_cast<ssize_t>(marker.size()));
  ASSERT_TRUE(pty.WaitFor(marker, drawn));
  EXPECT_EQ(pty.Received().find("-kept", drawn), std::string::npos);
  // Once the throttle's time has passed, one of the next few writes of a flow draws what
  // came before it.
  clock.Advance(ScreenRenderer::kThrottleMs);
  for (int i = 0; i < ScreenRenderer::kChangesPerClockLook; ++i)
    console.Write("<" + std::to_string(i) + ">");
  EXPECT_TRUE(pty.WaitFor("-kept-kept", drawn));
  EXPECT_TRUE(pty.WaitFor("-kept<0>", drawn));
}

TEST_F(ConsoleOnPty, KeysTypedAtTerminalArriveAsPcCodes) {
  Console console(clock);
  console.InitConsole(OnTerminal(pty.slave));
  pty.Type("y\x1b[21~\x1bx\x1b[1;2S\x7f");
  const std::vector<int> expected = {'y', 0, 68, 0, 45, 0, 87, 8};
  std::vector<int> got;
  for (std::size_t i = 0; i < expected.size(); ++i) got.push_back(console.ReadKey());
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(console.KeyPressed());
}

TEST_F(ConsoleOnPty, LoneEscapeArrivesAlone) {
  Console console(clock);
  console.InitConsole(OnTerminal(pty.slave));
  pty.Type("\x1b");
  EXPECT_EQ(console.ReadKey(), 27);
  EXPECT_FALSE(console.KeyPressed());
}

// A terminal closed by its far side is never polled again (poll would report it at once,
// for ever), and the keyboard falls silent.
TEST(LocalKeyboard, HangUpStopsPolling) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  LocalKeyboard keyboard(fds[0]);
  ASSERT_EQ(write(fds[1], "k", 1), 1);
  close(fds[1]);
  EXPECT_TRUE(keyboard.KeyPressed());
  EXPECT_EQ(keyboard.ReadKey(), 'k');
  EXPECT_FALSE(keyboard.KeyPressed());
  EXPECT_EQ(keyboard.Fd(), -1);
  EXPECT_EQ(keyboard.ReadKey(), 255);
  close(fds[0]);
}

TEST(LocalKeyboard, EscapeBeforeHangUpStillArrives) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  LocalKeyboard keyboard(fds[0]);
  ASSERT_EQ(write(fds[1], "\x1b", 1), 1);
  close(fds[1]);
  EXPECT_EQ(keyboard.ReadKey(), 27);
  close(fds[0]);
}

// The net below the orderly close: a door dying of a signal, or exiting without unwinding,
// still leaves the terminal as it found it.
enum class Death { kAbort, kRaiseSegv, kRaiseBus, kRaiseFpe, kExit };

class ConsoleEmergencyRestore : public ConsoleOnPty, public ::testing::WithParamInterface<Death> {};

TEST_P(ConsoleEmergencyRestore, TerminalRestoredWhenDoorDies) {
#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature)
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
  // The child forks from a process whose pty reader thread may hold the sanitizer allocator's
  // lock, and the child allocates: under the sanitizer that can deadlock. The ordinary build
  // checks these deaths.
  GTEST_SKIP() << "fork from a threaded process, then allocation in the child";
#endif
#endif
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ManualClock childClock;
    auto* console = new Console(childClock);  // never destroyed: no orderly close
    console->InitConsole(OnTerminal(pty.slave));
    if (console->Headless()) _exit(90);
    switch (GetParam()) {
      case Death::kAbort:
        std::abort();
      case Death::kRaiseSegv:
        raise(SIGSEGV);
        break;
      case Death::kRaiseBus:
        raise(SIGBUS);
        break;
      case Death::kRaiseFpe:
        raise(SIGFPE);
        break;
      case Death::kExit:
        std::exit(3);
    }
    _exit(91);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFEXITED(status) && (WEXITSTATUS(status) == 90 || WEXITSTATUS(status) == 91));
  if (GetParam() == Death::kExit) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0));
  }
  EXPECT_TRUE(SameTermios(Current(), before));
}

std::string DeathName(const ::testing::TestParamInfo<Death>& info) {
  static const char* const kNames[] = {"Abort", "Segv", "Bus", "Fpe", "Exit"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Deaths, ConsoleEmergencyRestore,
                         ::testing::Values(Death::kAbort, Death::kRaiseSegv, Death::kRaiseBus,
                                           Death::kRaiseFpe, Death::kExit),
                         DeathName);

TEST(TerminalRestore, DisarmedTerminalIsLeftAlone) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  termios saved{};
  ASSERT_EQ(tcgetattr(pty.slave, &saved), 0);
  termios changed = saved;
  changed.c_lflag &= ~(ECHO | ICANON);
  const int slot = ArmTerminalRestore(pty.slave, saved, "");
  ASSERT_GE(slot, 0);
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &changed), 0);
  DisarmTerminalRestore(slot);
  RestoreArmedTerminals();
  termios now{};
  tcgetattr(pty.slave, &now);
  EXPECT_TRUE(SameTermios(now, changed));
  const int again = ArmTerminalRestore(pty.slave, saved, "");
  ASSERT_GE(again, 0);
  RestoreArmedTerminals();
  tcgetattr(pty.slave, &now);
  EXPECT_TRUE(SameTermios(now, saved));
  DisarmTerminalRestore(again);
}

}  // namespace
}  // namespace qg
