// Door start-up on a board written to disk: the local and the remote call, the serial driver
// choice, the usage lines and the fatal reports of start-up, the capture file, the environment,
// and the fatal path reaching the caller, the screen and the caller log. The waits of the calls
// here run on a test clock; the ones on a pseudo-terminal with the real clock are at the end.

#include "host/door_layer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/board_fixtures.h"
#include "support/door_board.h"
#include "support/fake_line_device.h"
#include "support/pty_pair.h"
#include "util/dates.h"
#include "util/halt.h"

namespace qg {
namespace {

using testing::FakeLineDevice;
using testing::FakeLineState;

// A wait that moves the test clock on by its whole time-out.
class AdvancingWaiter final : public KeyWaiter {
 public:
  explicit AdvancingWaiter(Clock& clock) : clock_(clock) {}
  // Sleeping on the test's clock makes a time-out pass at once. This is the clock the test owns,
  // not the flushing one the door wraps around it, so a wait here sends no staged output by
  // itself.
  void WaitForInput(int timeoutMs) override { clock_.Sleep(timeoutMs); }
  bool LocalKeyPressed() override { return false; }
  std::uint8_t ReadLocalKey() override { return 255; }

 private:
  Clock& clock_;
};

// The exit code of a Halt thrown by f; -1 when f returned.
int HaltCode(const std::function<void()>& f) {
  // Halt is the one exception caught. Any other passes through and fails the test, so it cannot be
  // mistaken for a start-up that returned. The -1 stays apart from the 99 that the failing
  // start-ups below end with.
  try {
    f();
  } catch (const Halt& h) {
    return h.exitCode;
  }
  return -1;
}

class DoorStart : public ::testing::Test {
 protected:
  // The members are initialised before this body runs, so the line state declared further down
  // already exists. It is shared by every Start of one test unless the test replaces it.
  DoorStart() { line->serialTty = true; }

  // Builds the door for the command line (headless, on the imitated line) and runs both
  // start-up steps; the exit code of a halt on the way, or -1.
  int Start(std::vector<std::string> params) {
    // The board goes to disk before the door is built, because start-up reads these files. Changes
    // a test makes to the board or to skip therefore have to come before Start.
    board.Write(skip);
    DoorOptions options;
    // With -1 the console is headless, so start-up does not pause after a warning for the sysop.
    // keepLocalCells still keeps the screen's cells, which Screen() reads.
    options.localTerminal = -1;
    options.keepLocalCells = true;
    options.installSignals = false;
    // The device goes into the door, but its state stays shared with the fixture, so a test can
    // see what was opened, sent and restored. A local call never takes the device out of the
    // options, which leaves opened false.
    options.lineDevice = std::make_unique<FakeLineDevice>(line);
    options.waiter = &waiter;
    // On a second Start in one test the new door is constructed before the assignment destroys the
    // old one. The new door's start-up steps run after that.
    door = std::make_unique<DoorLayer>(std::move(params), clock, std::move(options));
    // The door outlives a halt, so a test can still read its screen, flags and line after a
    // start-up that failed.
    return HaltCode([&] {
      door->InitDoorLayer();
      door->StartDoor();
    });
  }

  // The local screen's rows, trailing blanks removed, one line each.
  std::string Screen() {
    std::string all;
    VirtualScreen& s = door->console().Screen();
    for (int row = 1; row <= s.Rows(); ++row) {
      std::string r = s.RowText(row);
      // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
      // is erased and just the line break remains. "AB  " gives 1 + 1 = 2 and keeps "AB".
      r.erase(r.find_last_not_of(' ') + 1);
      all += r + "\n";
    }
    return all;
  }
  std::string Caller() {
    // The line may still hold text on its way out; reading the imitated line's output before this
    // wait could miss the end of it.
    door->line().WaitSent();
    return line->output;
  }

  test::DoorBoard board;
  std::vector<std::string> skip;
  // One o'clock at night on 2 December 1992. The expected values follow from it: a logon clock of
  // 1 * 3600 = 3600 seconds, logon minute 1 * 60 = 60, and "12-02-92 01:00" in the reports.
  ManualClock clock{{1992, 12, 2, 1, 0, 0, 0}};
  AdvancingWaiter waiter{clock};
  std::shared_ptr<FakeLineState> line = std::make_shared<FakeLineState>();
  // Declared last and so destroyed first: the door keeps references to the clock and the waiter
  // above, which have to outlive it.
  std::unique_ptr<DoorLayer> door;
};

// ---- the local call ----

TEST_F(DoorStart, ALocalCallInventsTheSysopAsCaller) {
  board.users[0].pageLength = 20;
  ASSERT_EQ(Start({"NONE", "C:\\PCB", "LOCAL"}), -1);
  const StartFields& f = door->startFields();
  EXPECT_TRUE(f.localCall);
  EXPECT_EQ(f.modeChar, 'K');
  EXPECT_EQ(f.configFile, "NONE");
  // The start directory holds at most 50 characters, so a longer path of the test directory is
  // compared by its first 50.
  EXPECT_EQ(f.startDir.str(), board.dir.path().substr(0, 50));
  EXPECT_EQ(f.playDir, f.startDir);
  EXPECT_EQ(f.versionText, "3.40 of 04-01-91");
  EXPECT_EQ(f.logonClock, 3600);

  const DoorInfo& info = door->doorInfo();
  // Read through text(), a switch shows its two stored characters: "-1" when on, two blanks when
  // it was never set. Display comes on in InitDoorLayer, the caller alarm in LoadLocalDefaults.
  EXPECT_EQ(info.Get(DoorInfo::kDisplayOn.text()), "-1");
  EXPECT_EQ(info.Get(DoorInfo::kCallerAlarmOn.text()), "-1");
  EXPECT_EQ(info.Get(DoorInfo::kConnectSpeed), "Local");
  EXPECT_EQ(info.Get(DoorInfo::kDteSpeed), "19200");
  EXPECT_EQ(info.Get(DoorInfo::kLogonTime), "01:00");
  EXPECT_EQ(info.Get(DoorInfo::kLogonMinute), 60);
  EXPECT_EQ(info.Get(DoorInfo::kUserRecordNumber), 1);
  EXPECT_EQ(info.Get(DoorInfo::kTimeLimit), 120);
  EXPECT_EQ(info.Get(DoorInfo::kCreditMinutes), 0);
  EXPECT_EQ(info.Get(DoorInfo::kGraphicsMode), 'N');
  EXPECT_EQ(info.Get(DoorInfo::kPrinterOn.text()), "  ")
      << "everything else of PCBOARD.SYS is blank";

  const CallerValues& v = door->callerValues();
  EXPECT_TRUE(v.localMode);
  EXPECT_FALSE(v.ansiColor);
  EXPECT_EQ(v.speedText, "Local");
  EXPECT_EQ(v.fullNameText, "SYSOP");
  EXPECT_EQ(v.firstNameText, "SYSOP");
  EXPECT_EQ(v.currentSecurity, 10) << "record 1 of the USERS file";

  // For a local call MakeLineDevice returns before it looks at the port or the device, so the line
  // object exists but has no port behind it.
  EXPECT_EQ(door->line().comPort(), 0);
  EXPECT_FALSE(line->opened);
  EXPECT_EQ(door->inputSettings().modeChar, 'K');
  EXPECT_EQ(door->inputSettings().pageLength, 20);
  EXPECT_EQ(door->fatal().versionText(), "3.40 of 04-01-91");
  EXPECT_EQ(door->console().TextAttribute(), 0x0F) << "bright white on black";
  EXPECT_FALSE(door->flags().logoffRequested);
  // The logon minute was set to the present minute, so none of the 120 minutes is used up yet.
  EXPECT_EQ(door->timeChecks().MinutesLeft(), 120);
}

TEST_F(DoorStart, ALocalCallShowsColourWhenTheBoardSaysSo) {
  board.datLines[4] = "-1";  // local graphics
  ASSERT_EQ(Start({"NONE", "C:\\PCB", "LOCAL"}), -1);
  // LoadLocalDefaults first sets 'N' and no colour, then turns both round once the board's
  // settings are read. StartDoor copies the result into the terminal state afterwards, so the two
  // flags are checked separately.
  EXPECT_TRUE(door->callerValues().ansiColor);
  EXPECT_TRUE(door->terminalState().ansiColor);
  EXPECT_EQ(door->doorInfo().Get(DoorInfo::kGraphicsMode), 'Y');
}

TEST_F(DoorStart, ANearEventCutsTheTimeAndSaysWhatItWas) {
  board.datLines[111] = "-1";     // event active
  board.datLines[112] = "02:00";  // at two
  board.datLines[113] = "5";      // five minutes' lead
  ASSERT_EQ(Start({"NONE", "C:\\PCB", "LOCAL"}), -1);
  EXPECT_NE(Screen().find("Time limit reduced from (120) because an event is scheduled in 55 "
                          "minutes.\n"),
            std::string::npos)
      << Screen();
  // It is 01:00 and the event is at 02:00, so 60 minutes less the lead of 5 leave 55. The cut is
  // stored as added time: 55 - 120 = -65. The time limit field itself is not what carries it.
  EXPECT_EQ(door->timeChecks().MinutesLeft(), 55);
  EXPECT_EQ(door->doorInfo().Get(DoorInfo::kConferenceAddTime), -65);
}

// ---- the remote call ----

TEST_F(DoorStart, ARemoteCallReadsTheCallersFilesAndOpensTheLine) {
  board.caller.connectSpeed = "2400";
  board.caller.fullName = "JOHN DOE";
  board.users[1].securityLevel = 20;
  board.datLines[111] = "-1";
  board.datLines[112] = "02:00";
  board.datLines[113] = "5";
  board.caller.logonMinute = 0;  // on since midnight: 60 used of 60 + 120 left...
  board.caller.timeLimit = 180;  // ... 120 left, 55 to the event
  // Without LOCAL the caller comes from PCBOARD.SYS. NONE as the configuration makes
  // ChooseSerialDriver return before it opens a file, with serialBios still true.
  ASSERT_EQ(Start({"NONE", "C:\\PCB"}), -1);
  EXPECT_FALSE(door->startFields().localCall);
  EXPECT_EQ(door->startFields().modeChar, '-');
  EXPECT_EQ(door->callerValues().fullNameText, "JOHN DOE");
  EXPECT_EQ(door->callerValues().speedText, "2400");
  // User records count from 1 and the array from 0, so record 2 is users[1], the one given level
  // 20 above.
  EXPECT_EQ(door->callerValues().currentSecurity, 20) << "record 2, as PCBOARD.SYS says";
  EXPECT_TRUE(door->callerValues().ansiColor);
  EXPECT_FALSE(door->callerValues().localMode);
  EXPECT_TRUE(line->opened);
  EXPECT_EQ(door->line().comPort(), 1);
  EXPECT_TRUE(door->startFields().serialBios) << "no configuration file: the direct driver";
  // The caller is told of the event, in white.
  const std::string caller = Caller();
  EXPECT_NE(caller.find("\x1b[0;1;37mTime limit reduced from (120) because an event is "
                        "scheduled in 55 minutes.\r\n"),
            std::string::npos)
      << caller;
}

TEST_F(DoorStart, ALostCarrierAtStartEndsTheCall) {
  line->modemLines = 0;  // no DCD
  // A lost carrier throws no Halt: StartDoor returns normally and leaves logoffRequested set.
  // Whoever runs the door has to look at that flag before going on.
  ASSERT_EQ(Start({"NONE", "C:\\PCB"}), -1);
  EXPECT_TRUE(door->flags().logoffRequested);
  EXPECT_EQ(board.CallerLog(), test::DoorBoard::LogLine("      Carrier Lost ..."));
}

TEST_F(DoorStart, TheFirstLineOfTheConfigurationChoosesTheDriver) {
  struct Case {
    std::string firstLine;
    std::string connectSpeed;
    bool serialBios;
  };
  // The first character decides, after the line is put in upper case: "h-driver" counts as H,
  // while " I" starts with a blank and does not count. A connect speed of "Local" keeps serialBios
  // true even with I.
  for (const Case& c :
       {Case{"I", "2400", false}, Case{"h-driver", "2400", false}, Case{"B", "2400", true},
        Case{"", "2400", true}, Case{" I", "2400", true}, Case{"I", "Local", true}}) {
    SCOPED_TRACE(c.firstLine + " " + c.connectSpeed);
    board.caller.connectSpeed = c.connectSpeed;
    // The name is relative, so the file is found because the test directory is the current one.
    // ChooseSerialDriver reads the first line and leaves the second alone.
    board.dir.Write("QG.CFG", c.firstLine + "\r\nMY BOARD\r\n");
    ASSERT_EQ(Start({"QG.CFG", "C:\\PCB"}), -1);
    EXPECT_EQ(door->startFields().serialBios, c.serialBios);
    EXPECT_EQ(door->line().serialBios(), c.serialBios || c.connectSpeed == "Local");
  }
}

// What the caller had received at each sleep of the door.
class WatchingClock final : public Clock {
 public:
  WatchingClock(ManualClock& inner, const FakeLineState& line) : inner_(inner), line_(line) {}
  DateTime Now() const override { return inner_.Now(); }
  std::int64_t MonotonicMs() const override { return inner_.MonotonicMs(); }
  void Sleep(std::int64_t ms) override {
    // The copy is taken before the inner clock moves, so an entry is what the caller had when the
    // sleep began. The door's flushing clock sends staged text before it passes the sleep on to
    // this one.
    receivedAtSleep.push_back(line_.output);
    inner_.Sleep(ms);
  }
  std::vector<std::string> receivedAtSleep;

 private:
  ManualClock& inner_;
  const FakeLineState& line_;
};

TEST_F(DoorStart, AShownTextReachesTheCallerBeforeTheDoorSleepsEvenWhileOutputIsCollected) {
  for (const std::string firstLine : {"I", "B"}) {  // the door's own driver, the direct one
    SCOPED_TRACE(firstLine);
    board.caller.connectSpeed = "2400";
    board.dir.Write("QG.CFG", firstLine + "\r\nMY BOARD\r\n");
    board.Write(skip);
    // A fresh state for each driver, so that text sent in the first round cannot satisfy the
    // search in the second.
    line = std::make_shared<FakeLineState>();
    line->serialTty = true;
    // This clock lives for one round and refers to that round's line state. Start is not used here
    // because it would hand the door the fixture's clock instead.
    WatchingClock watching(clock, *line);
    DoorOptions options;
    options.localTerminal = -1;
    options.keepLocalCells = true;
    options.installSignals = false;
    options.lineDevice = std::make_unique<FakeLineDevice>(line);
    options.waiter = &waiter;
    door = std::make_unique<DoorLayer>(std::vector<std::string>{"QG.CFG", "C:\\PCB"}, watching,
                                       std::move(options));
    ASSERT_EQ(HaltCode([&] {
                door->InitDoorLayer();
                door->StartDoor();
              }),
              -1);
    {
      CollectedOutput collected(door->line());
      door->display().ShowRaw("Please Wait ...");
      // The text must still be held back here; had it gone out already, finding it at the sleep
      // would prove nothing about the flush.
      ASSERT_EQ(line->output.find("Please Wait ..."), std::string::npos) << "staged";
      // The delay has to run on the door's own clock. A sleep on the fixture's clock would bypass
      // both the flush and the recording.
      Delay(door->clock(), 10000);
    }
    ASSERT_FALSE(watching.receivedAtSleep.empty());
    // The first recorded sleep must already show the text. A sleep during start-up would have been
    // recorded ahead of it, without the text, so this also shows there was none.
    EXPECT_NE(watching.receivedAtSleep.front().find("Please Wait ..."), std::string::npos);
    // The door refers to the clock local to this round, so it is destroyed before that clock goes
    // out of scope.
    door.reset();
  }
}

// ---- start-up that fails ----

TEST_F(DoorStart, TooFewParametersShowTheUsage) {
  for (const auto& params : {std::vector<std::string>{}, std::vector<std::string>{"QG.CFG"}}) {
    ::unlink("$door.err");
    // Both lists have fewer than the two parameters StartDoor asks for. The usage halts before any
    // record is loaded or the line is opened.
    ASSERT_EQ(Start(params), 99);
    const std::string screen = Screen();
    // The comparison stops at the end of the example line, since the fatal report follows on the
    // same screen.
    EXPECT_EQ(screen.substr(0, screen.find("\n", screen.find("Example"))),
              "\nUsage:   QUIZGATE CONFIG_FILE SYSTEM_DIR [LOCAL]\n"
              "Example: QUIZGATE QUIZGATE.CFG C:\\PCB LOCAL");
    // No caller or node is known yet, so $NODE$ stands unexpanded and the name between the two
    // blanks is empty. The message brings one leading blank of its own and the report adds
    // another.
    EXPECT_EQ(board.dir.Read("$door.err"),
              "12-02-92 01:00 ($NODE$)  in QuizGate 3.40 of 04-01-91\r\n"
              "  Invalid command parameters\r\n");
    EXPECT_FALSE(line->opened);
  }
}

TEST_F(DoorStart, AMissingFileEndsStartUpWithItsCode) {
  struct Case {
    std::string missing;
    std::string message;
    bool logged;           // the caller log is known by then
    std::string hostPath;  // beside the name in the error file
  };
  // The cases follow the order in which LoadRemoteCall needs the files. The caller log's path
  // comes from PCBOARD.DAT, so failures up to and including that file leave no log entry.
  const Case cases[] = {
      {"PCBOARD.SYS", "Error: [9,990] Can't open: C:\\PCB\\PCBOARD.SYS", false,
       board.dir.File("PCB/PCBOARD.SYS")},
      {"PCBOARD.DAT", "Error: [108] Can't open: C:\\PCB\\PCBOARD.DAT", false,
       board.dir.File("PCB/PCBOARD.DAT")},
      {"QG.CFG", "Error: [10,000] Can't open: QG.CFG", true, board.dir.File("QG.CFG")},
      {"USERS", "Error: [9,999] Can't open: C:\\PCB\\MAIN\\USERS", true,
       board.dir.File("PCB/MAIN/USERS")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    // Skipping a file does not remove the copy an earlier round wrote, so all are deleted first.
    // The error file and the caller log go too, as both are compared whole below.
    for (const char* f : {"$door.err", "PCB/MAIN/CALLER", "QG.CFG", "PCB/PCBOARD.SYS",
                          "PCB/PCBOARD.DAT", "PCB/MAIN/USERS"}) {
      ::unlink(f);
    }
    if (c.missing != "QG.CFG") board.dir.Write("QG.CFG", "B\r\n");
    skip = {c.missing};
    ASSERT_EQ(Start({"QG.CFG", "C:\\PCB"}), 99);
    const std::string err = board.dir.Read("$door.err");
    // The heading line differs with how much was loaded before the failure, so it is cut off at
    // its line break. The host path appears in this file but not in the log or the message on the
    // screen.
    EXPECT_EQ(err.substr(err.find("\r\n") + 2), " " + c.message + " (" + c.hostPath + ")\r\n");
    EXPECT_EQ(board.CallerLog(), c.logged ? test::DoorBoard::LogLine("      " + c.message) : "");
    EXPECT_NE(Screen().find(c.message), std::string::npos);
    EXPECT_FALSE(line->opened) << "start-up fails before the line is opened";
  }
}

TEST_F(DoorStart, NoCallerLoggedInEndsTheCall) {
  // A blank name in PCBOARD.SYS is taken as nobody logged in, although the record number, 2, is
  // valid and is quoted in the report.
  board.caller.fullName = " ";
  ASSERT_EQ(Start({"NONE", "C:\\PCB"}), 99);
  const std::string err = board.dir.Read("$door.err");
  EXPECT_NE(err.find(" Error: Not Logged In or Invalid User Number in PCBOARD.SYS! U=2\r\n"),
            std::string::npos)
      << err;
}

// ---- the fatal path once the call runs ----

TEST_F(DoorStart, AFatalFailureReachesTheCallerTheScreenAndTheLogAndClosesLineAndCapture) {
  board.env.Set("PRODEBUG", "ON");
  // Without graphics the caller's text carries no colour sequences, so the output can be compared
  // exactly.
  board.caller.graphicsMode = 'N';
  ASSERT_EQ(Start({"NONE", "C:\\PCB"}), -1);
  ASSERT_TRUE(door->capture().isOpen());
  // Drops what start-up sent, leaving the fatal report alone in the comparison.
  line->output.clear();
  // $3$ in the message stands for this parameter; the report shows the expanded path in all its
  // places.
  door->params().p3 = "C:\\PCB\\GEN\\BLT";
  EXPECT_EQ(HaltCode([&] { door->fatal().FatalError("Lost $3$"); }), 99);

  // Read directly and not through Caller(), because the fatal path has already closed the line by
  // now.
  EXPECT_EQ(line->output, "\r\nLost C:\\PCB\\GEN\\BLT\r\nFatal Error!  Returning to system...\r\n");
  EXPECT_TRUE(line->restored) << "the line is given back";
  EXPECT_FALSE(door->capture().isOpen());
  EXPECT_EQ(board.CallerLog(), test::DoorBoard::LogLine("      Lost C:\\PCB\\GEN\\BLT"));
  EXPECT_NE(Screen().find("Lost C:\\PCB\\GEN\\BLT\n"), std::string::npos);
  // Headless: nobody reads the local screen, so there is no pause for a sysop.
  EXPECT_EQ(Screen().find("(15 second delay)"), std::string::npos) << Screen();
  const std::string capture = board.dir.Read("DEBUG.OUT");
  EXPECT_NE(capture.find("Lost C:\\PCB\\GEN\\BLT\r\nFatal Error!"), std::string::npos) << capture;
  EXPECT_EQ(board.dir.Read("$door.err"),
            "12-02-92 01:00 (1) JOHN DOE in QuizGate 3.40 of 04-01-91\r\n"
            " Lost C:\\PCB\\GEN\\BLT\r\n");
}

TEST_F(DoorStart, ARunTimeFailureOfTheLayerBecomesTheFatalReport) {
  ASSERT_EQ(Start({"NONE", "C:\\PCB", "LOCAL"}), -1);
  // The file layer's own report of a missing drive reaches the local screen.
  EXPECT_EQ(door->files().dos_open("Q:\\NOWHERE", kOpenRead), -1);
  // The failed open gives -1 and a report; it throws no Halt, so the call goes on. The text comes
  // through the layer's WriteLine.
  EXPECT_NE(Screen().find("DOS error ["), std::string::npos) << Screen();
}

// ---- the capture file ----

TEST_F(DoorStart, TheCaptureFileOfADebuggingCall) {
  struct Case {
    std::string prodebug, capfile;
    bool debugging;
    std::string file;
  };
  // PRODEBUG is matched exactly, so "on" does not count. In the last case debugging starts on, but
  // NODIR does not exist, the capture file cannot be opened, and debugging is off once start-up
  // ends.
  for (const Case& c :
       {Case{"ON", "", true, "DEBUG.OUT"}, Case{"ON", "MY.CAP", true, "MY.CAP"},
        Case{"on", "", false, "DEBUG.OUT"}, Case{"ON", "NODIR/X.CAP", false, "NODIR/X.CAP"}}) {
    SCOPED_TRACE(c.prodebug + " " + c.capfile);
    ::unlink("DEBUG.OUT");
    board.env.Set("PRODEBUG", c.prodebug);
    board.env.Set("CAPFILE", c.capfile);
    ASSERT_EQ(Start({"NONE", "C:\\PCB", "LOCAL"}), -1);
    EXPECT_EQ(door->files().debugging(), c.debugging);
    EXPECT_EQ(door->capture().isOpen(), c.debugging);
    // The door goes first, so that the capture file is no longer open when its presence and
    // contents are checked.
    door.reset();
    EXPECT_EQ(board.dir.Exists(c.file), c.debugging);
    if (c.debugging) {
      // The whole file is the first line StartDoor writes, made of the clock, the speed and the
      // caller's name.
      EXPECT_EQ(board.dir.Read(c.file), "12-02-92 01:00 (Local) SYSOP\r\n");
    }
  }
}

TEST_F(DoorStart, TheCaptureFileOfAMultiNodeBoardCarriesTheNode) {
  board.env.Set("PRODEBUG", "ON");
  board.datLines[89] = "-1";  // multi-node
  board.datLines[90] = "12";
  ASSERT_EQ(Start({"NONE", "C:\\PCB"}), -1);
  // On a multi-node board the node number goes into the default name, so 12 gives DEBUG12.OUT and
  // nodes do not share a file.
  EXPECT_TRUE(board.dir.Exists("DEBUG12.OUT"));
}

// ---- the environment ----

TEST_F(DoorStart, TheRetryCountAndTheShellFromTheEnvironment) {
  struct Case {
    const char* retry;  // null: unset
    int count;
  };
  // Unset, zero and text that is no number all give the default of 5; a usable number is taken as
  // it is, also with two digits.
  for (Case c : {Case{nullptr, 5}, Case{"0", 5}, Case{"x", 5}, Case{"3", 3}, Case{"12", 12}}) {
    if (c.retry) {
      board.env.Set("RETRY_COUNT", c.retry);
    } else {
      board.env.Unset("RETRY_COUNT");
    }
    ASSERT_EQ(Start({"NONE", "C:\\PCB", "LOCAL"}), -1);
    EXPECT_EQ(door->files().retryCount(), c.count) << (c.retry ? c.retry : "unset");
  }
  board.env.Set("COMSPEC", "C:\\DOS\\COMMAND.COM");
  ASSERT_EQ(Start({"NONE", "C:\\PCB", "LOCAL"}), -1);
  EXPECT_EQ(door->startFields().shellProgram, "C:\\DOS\\COMMAND.COM");
  // COMSPEC wins over SHELL when both are set, so it has to go before SHELL can be seen to count.
  board.env.Unset("COMSPEC");
  board.env.Set("SHELL", "/bin/dash");
  ASSERT_EQ(Start({"NONE", "C:\\PCB", "LOCAL"}), -1);
  EXPECT_EQ(door->startFields().shellProgram, "/bin/dash");
}

TEST_F(DoorStart, TheTransferTableIsResetWithItsFirstEntryCurrent) {
  ASSERT_EQ(Start({"NONE", "C:\\PCB", "LOCAL"}), -1);
  door->startFields().transfer.Select('A');
  door->startFields().transferEntries[3].count = 9;
  // Running the initialisation again must undo both changes above: the selected entry and the used
  // count. StartDoor is not needed, as the table is reset in the first step already.
  door->InitDoorLayer();
  EXPECT_EQ(door->startFields().transfer.current, '0');
  EXPECT_EQ(door->startFields().transferEntries[3].count, 0);
  EXPECT_EQ(door->startFields().transferEntries[43].second, 1.0);
}

// ---- the caller's line on a pseudo-terminal, with the real clock ----

class DoorOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal check belongs in SetUp and not in a constructor: when it fails here, the test body
    // is skipped.
    ASSERT_TRUE(pty.ok());
    board.env.Set("COMDEV", pty.SlaveName());
    // On since a minute ago, with hours to go.
    board.caller.logonMinute = static_cast<std::uint16_t>(MinutesSinceMidnight(RealClock()));
    board.caller.timeLimit = 600;
    board.Write();
  }
  void Start(std::vector<std::string> params = {"NONE", "C:\\PCB"}) {
    // The other options keep their defaults: the signal handlers are installed, the wait is the
    // door's own poll, and the line is the one COMDEV names.
    DoorOptions options;
    options.localTerminal = -1;
    door = std::make_unique<DoorLayer>(std::move(params), RealClock(), std::move(options));
    door->InitDoorLayer();
    door->StartDoor();
  }
  // Reads what the caller received until text came (a closed master must not have a reader
  // thread blocked on it).
  bool CallerSees(std::string_view text) {
    std::string got;
    char buf[256];
    // The text may arrive in pieces, so they are joined before searching. The ten seconds apply to
    // each piece, not to the whole; a time-out, an error or the end of the line gives false.
    while (got.find(text) == std::string::npos) {
      pollfd p{pty.master, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) return false;
      const ssize_t n = ::read(pty.master, buf, sizeof buf);
      if (n <= 0) return false;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }
  // Something happens to the call a moment after the door began to wait.
  void Soon(std::function<void()> act) {
    // The 200 ms let the test's main thread get into its wait first. Call this once per test:
    // assigning to a thread that is still joinable ends the program.
    helper = std::thread([act] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      act();
    });
  }
  void TearDown() override {
    // A thread destroyed while joinable would end the program, and the act may still use the door
    // or the terminal, so it is joined before they go.
    if (helper.joinable()) helper.join();
  }

  test::DoorBoard board;
  testing::PtyPair pty;
  std::unique_ptr<DoorLayer> door;
  std::thread helper;
};

TEST_F(DoorOnPty, AHangUpDuringAWaitEndsTheCallAsALostCarrier) {
  Start();
  door->display().ShowLine("Your answer?");
  // The line sends what the door showed at the latest when the door waits for the key.
  bool seen = false;
  Soon([this, &seen] {
    seen = CallerSees("Your answer?");
    ::close(pty.master);
    // Marks the descriptor as gone, so that its number is not used or closed again after it may
    // have been given to another file.
    pty.master = -1;
  });
  EXPECT_EQ(door->input().GetKey(), 227);
  // The join comes before seen is read: the helper writes it, and without the join the two threads
  // would race for it.
  helper.join();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(door->flags().logoffRequested);
  EXPECT_EQ(board.CallerLog(), test::DoorBoard::LogLine("      Carrier Lost ..."));
}

TEST_F(DoorOnPty, SigtermDuringAWaitEndsTheCallAsALostCarrier) {
  Start();
  // The signal goes to this very process, so the test depends on the handlers StartDoor installed;
  // by default SIGTERM would end the test program. The handler's note wakes the wait, and the next
  // check turns it into a lost carrier.
  Soon([] { ::kill(::getpid(), SIGTERM); });
  EXPECT_EQ(door->input().GetKey(), 227);
  EXPECT_TRUE(door->flags().logoffRequested);
  EXPECT_EQ(board.CallerLog(), test::DoorBoard::LogLine("      Carrier Lost ..."));
}

TEST_F(DoorOnPty, SighupInModeRLogsOffWithoutAWord) {
  Start({"NONE", "C:\\PCB", "R"});
  Soon([] { ::kill(::getpid(), SIGHUP); });
  EXPECT_EQ(door->input().GetKey(), 227);
  EXPECT_TRUE(door->flags().logoffRequested);
  // The call ends just as in the SIGTERM test, with the same key value and flag, but in mode R no
  // entry is made.
  EXPECT_EQ(board.CallerLog(), "");
}

TEST_F(DoorOnPty, CtrlCAndABrokenPipeDoNotEndTheCall) {
  Start();
  Soon([this] {
    ::kill(::getpid(), SIGINT);
    ::kill(::getpid(), SIGPIPE);
    // Gives the door time to react to the two signals before the key arrives. Getting 'y' then
    // shows that the wait survived them.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pty.Type("y");
  });
  EXPECT_EQ(door->input().GetKey(), 'y');
  EXPECT_FALSE(door->flags().logoffRequested);
}

TEST_F(DoorOnPty, ASignalEndsALocalCallToo) {
  // No device is opened here and there is no local keyboard, so it is the signal that ends the
  // wait. TakeHangUpSignal sets logoffRequested itself, whatever the carrier check finds.
  Start({"NONE", "C:\\PCB", "LOCAL"});
  Soon([] { ::kill(::getpid(), SIGTERM); });
  EXPECT_EQ(door->input().GetKey(), 227);
  EXPECT_TRUE(door->flags().logoffRequested);
  EXPECT_EQ(board.CallerLog(), "") << "a local call has no carrier to lose";
}

}  // namespace
}  // namespace qg
