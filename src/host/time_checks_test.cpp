// The time and carrier checks on a test clock, with an output that records what the checks
// say, and a line that imitates a serial tty (the carrier under the test's control) or a
// pseudo-terminal with a modem imitated at its other end.

#include "host/time_checks.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/message_params.h"
#include "host/board_settings.h"
#include "host/door_files.h"
#include "host/door_info.h"
#include "host/start_fields.h"
#include "support/board_fixtures.h"
#include "support/fake_line_device.h"
#include "support/pty_pair.h"
#include "terminal/key_waiter.h"
#include "terminal/serial_line.h"
#include "util/saved.h"

namespace qg {
namespace {

using testing::FakeLineDevice;
using testing::FakeLineState;

// A test clock whose sleeps the test can watch (and act on).
class WatchedClock final : public Clock {
 public:
  explicit WatchedClock(DateTime start) : clock(start) {}
  DateTime Now() const override { return clock.Now(); }
  std::int64_t MonotonicMs() const override { return clock.MonotonicMs(); }
  // The time moves before the hook runs, so a hook that reads slept() finds this sleep included.
  // The hang-up test relies on that.
  void Sleep(std::int64_t ms) override {
    clock.Sleep(ms);
    if (onSleep) onSleep();
  }
  ManualClock clock;
  std::function<void()> onSleep;
};

// A wait that moves the test clock on by its whole time-out.
class AdvancingWaiter final : public KeyWaiter {
 public:
  explicit AdvancingWaiter(Clock& clock) : clock_(clock) {}
  // ReadModemResponse ends on silence only when the clock moves, so each wait has to carry the
  // test clock forward. No real time passes.
  void WaitForInput(int timeoutMs) override { clock_.Sleep(timeoutMs); }
  bool LocalKeyPressed() override { return false; }
  std::uint8_t ReadLocalKey() override { return 255; }

 private:
  Clock& clock_;
};

struct Said {
  std::string what;  // the operation
  std::string text;
  std::uint16_t p5W = 0;         // $5W$ when it was said
  std::int16_t minutesLeft = 0;  // minutesLeft of PCBOARD.SYS when it was said ($TIME$)
  // The figures are left out of the comparison, so an expected list needs only operations and
  // texts. Tests that care about p5W or minutesLeft read them directly.
  bool operator==(const Said& o) const { return what == o.what && text == o.text; }
};

class RecordingOutput final : public CheckOutput {
 public:
  RecordingOutput(const MessageParams& params, const DoorInfo& info)
      : params_(params), info_(info) {}
  void Show(std::string_view t) override { Note("Show", t); }
  void ShowLine(std::string_view t) override { Note("ShowLine", t); }
  void ShowRawLine(std::string_view t) override { Note("ShowRawLine", t); }
  void NewLine() override {
    // Noted before the hook runs, so whatever a nested check says comes after its line end in the
    // record.
    Note("NewLine", "");
    // The display's line end checks the carrier, as the real one does.
    if (onNewLine) onNewLine();
  }
  void EraseLine() override { Note("EraseLine", ""); }
  void Beep() override { Note("Beep", ""); }
  void RequestRedraw() override { Note("RequestRedraw", ""); }
  void ShowAndLog(std::string_view t, bool show) override { Note(show ? "ShowAndLog" : "Log", t); }
  // Local-screen text is joined into one string apart from said, so the progress of the off-hook
  // dialogue can be compared as a whole.
  void WriteLocal(std::string_view t) override { local += t; }

  std::vector<Said> said;
  std::string local;
  std::function<void()> onNewLine;

 private:
  void Note(const char* what, std::string_view t) {
    // The figures are copied at the moment of the call, because a check may change them right
    // after speaking, as the event cut does.
    said.push_back({what, std::string(t), params_.p5W, info_.Get(DoorInfo::kMinutesLeft)});
  }
  const MessageParams& params_;
  const DoorInfo& info_;
};

// The checks of one call on an imitated serial line.
struct Checks {
  explicit Checks(test::CallerSys caller = {}, DateTime now = {1992, 12, 2, 10, 0, 0, 0})
      : clock(now),
        waiter(clock),
        lineState(std::make_shared<FakeLineState>()),
        line(RemoteLine(), std::make_unique<FakeLineDevice>(lineState)),
        out(params, info),
        checks(info, board, values, start, flags, params, clock, line, waiter, out) {
    // The image is filled after checks was built on it. That works because TimeChecks keeps
    // references and reads the figures at each call.
    info.FromFileBytes(test::PcboardSys(caller));
    // TimeChecks refers to this very field, so a test can still change it after construction.
    values.localMode = false;
    line.OpenPort();
  }
  static LineSettings RemoteLine() {
    LineSettings s;
    s.comPort = 1;
    return s;
  }
  // The date stays as it is, so a test that needs a time after midnight has to start on the later
  // day, as EventCall does.
  void SetTime(int hour, int minute) {
    DateTime t = clock.Now();
    t.hour = hour;
    t.minute = minute;
    t.second = 0;
    clock.clock.Set(t);
  }
  void SetCarrier(bool on) {
    // Only the carrier bit changes; DTR and the other modem lines keep their state.
    if (on) {
      lineState->modemLines |= TIOCM_CD;
    } else {
      lineState->modemLines &= ~TIOCM_CD;
    }
  }
  std::int64_t slept() const { return clock.clock.sleptMs(); }

  // Members are built in this order: waiter takes clock, line takes a copy of the lineState
  // pointer, and checks comes last because it refers to nearly all of them. Moving lineState below
  // line would hand over a pointer that does not exist yet.
  WatchedClock clock;
  AdvancingWaiter waiter;
  DoorInfo info;
  BoardSettings board;
  CallerValues values;
  StartFields start;
  DoorFlags flags;
  MessageParams params;
  std::shared_ptr<FakeLineState> lineState;
  SerialLine line;
  RecordingOutput out;
  TimeChecks checks;
};

// ---- time limit ----

TEST(TimeLimit, EnforcedOnlyInTheTimedModesWhileNotSuspended) {
  struct Case {
    char mode;
    bool suspended;
    int minutesUsed;
    bool loggedOff;
  };
  // 60 minutes and 5 of credit: 64 used leave 1, 65 leave none.
  const Case cases[] = {
      {'-', false, 64, false}, {'-', false, 65, true},  {'N', false, 65, true},
      {'-', false, 90, true},  {'R', false, 65, false}, {'K', false, 90, false},
      {'-', true, 65, false},  {'N', true, 90, false},
  };
  for (const Case& c : cases) {
    test::CallerSys caller;
    caller.logonMinute = 600;
    caller.timeLimit = 60;
    caller.creditMinutes = 5;
    Checks k(caller);
    k.start.modeChar = c.mode;
    k.flags.timeCheckSuspended = c.suspended;
    // 600 is 10:00, so the first 60 minutes used lead to 11:00 and the rest are its minutes: 65
    // used is 11:05. This holds for 60 to 119 minutes used.
    k.SetTime(11, c.minutesUsed - 60);
    k.checks.CheckTimeLimit();
    SCOPED_TRACE(std::string(1, c.mode) + " used " + std::to_string(c.minutesUsed));
    EXPECT_EQ(k.flags.logoffRequested, c.loggedOff);
    if (c.loggedOff) {
      // The whole record is compared, so a second message or an extra line end would fail here
      // too.
      EXPECT_EQ(k.out.said,
                (std::vector<Said>{{"NewLine", ""}, {"ShowAndLog", "Time Limit Exceeded!"}}));
    } else {
      EXPECT_TRUE(k.out.said.empty());
    }
  }
}

TEST(TimeLimit, SaysNothingWhenTheCallerIsAlreadyLeaving) {
  test::CallerSys caller;
  // A limit of 0 leaves no time, so the silence comes from logoffRequested and not from minutes
  // still left.
  caller.timeLimit = 0;
  Checks k(caller);
  k.flags.logoffRequested = true;
  k.checks.CheckTimeLimit();
  EXPECT_TRUE(k.out.said.empty());
}

// ---- the event ----

// Logon at 23:30, now 01:00: 90 minutes used of 210, so 120 left; the event at 02:00 with
// 5 minutes' lead leaves 55.
struct EventCall : Checks {
  EventCall() : Checks(Caller(), {1992, 12, 3, 1, 0, 0, 0}) {
    board.eventActive = true;
    board.eventTime = "02:00";
    board.eventLeadMinutes = 5;
  }
  static test::CallerSys Caller() {
    test::CallerSys c;
    // 1410 minutes after midnight, while the clock stands at 60 on the next day: 1440 - 1410 + 60
    // = 90 minutes used across midnight.
    c.logonMinute = 23 * 60 + 30;
    c.timeLimit = 210;
    return c;
  }
};

TEST(EventTime, CutsTheTimeLeftDownToTheEventAndSaysSoOnce) {
  EventCall k;
  EXPECT_EQ(k.checks.MinutesLeft(), 120);
  EXPECT_EQ(k.checks.MinutesToEvent(), 55);

  EXPECT_TRUE(k.checks.CheckEventTime(true));
  ASSERT_EQ(k.out.said.size(), 1u);
  EXPECT_EQ(k.out.said[0].what, "ShowLine");
  EXPECT_EQ(k.out.said[0].text,
            "$WHITE$Time limit reduced from ($TIME$) because an event is scheduled in $5W$ "
            "minutes.");
  EXPECT_EQ(k.out.said[0].p5W, 55);
  EXPECT_EQ(k.out.said[0].minutesLeft, 120) << "$TIME$ shows the time before the cut";
  // 55 minutes to the event less 120 left is -65. With it the allowance becomes 210 - 65 = 145,
  // and 145 - 90 used leaves the 55 checked next.
  EXPECT_EQ(k.info.Get(DoorInfo::kConferenceAddTime), -65);
  EXPECT_EQ(k.checks.MinutesLeft(), 55);

  // Later checks keep the cut and say nothing more.
  k.clock.clock.Advance(10 * 60 * 1000);
  // Ten minutes on, the time left and the time to the event have both fallen to 45. The event is
  // no longer the smaller figure, so nothing is cut again, and the equality still answers true.
  EXPECT_TRUE(k.checks.CheckEventTime(true));
  EXPECT_EQ(k.out.said.size(), 1u);
  EXPECT_EQ(k.info.Get(DoorInfo::kConferenceAddTime), -65);
  EXPECT_EQ(k.checks.MinutesLeft(), 45);
  EXPECT_FALSE(k.checks.announcePending());
}

TEST(EventTime, NoCutWhenTheBoardSaysSoOrNoEventIsScheduled) {
  EventCall k;
  k.board.noEventTimeCut = true;
  EXPECT_TRUE(k.checks.CheckEventTime(true)) << "the event still ends the call first";
  EXPECT_EQ(k.checks.MinutesLeft(), 120);
  EXPECT_TRUE(k.out.said.empty());

  EventCall none;
  // Without an active event the check returns before it looks at any figure, so both forms of the
  // question give false.
  none.board.eventActive = false;
  EXPECT_EQ(none.checks.MinutesToEvent(), 9999);
  EXPECT_FALSE(none.checks.CheckEventTime(true));
  EXPECT_FALSE(none.checks.CheckEventTime(false));
  EXPECT_EQ(none.checks.MinutesLeft(), 120);
  EXPECT_TRUE(none.out.said.empty());
}

TEST(EventTime, TheEventTimeHasComeAtItsMinute) {
  struct Case {
    int hour, minute;
    bool come;
  };
  // 01:56 is already inside the five minutes' lead, yet the event time has not come: -1 + 5 = 4.
  // The answer turns true only at 02:00, where the sum is 0.
  for (Case c : {Case{1, 0, false}, Case{1, 56, false}, Case{1, 59, false}, Case{2, 0, true},
                 Case{2, 30, true}}) {
    EventCall k;
    // With the cut switched off, only the returned answer is under test.
    k.board.noEventTimeCut = true;
    k.SetTime(c.hour, c.minute);
    EXPECT_EQ(k.checks.CheckEventTime(false), c.come) << c.hour << ":" << c.minute;
  }
}

TEST(EventTime, AnEventAlreadyInItsLeadTimeIsAnnouncedAsDueNow) {
  EventCall k;
  k.SetTime(1, 58);  // 3 minutes inside the lead time; 62 minutes left
  EXPECT_EQ(k.checks.MinutesToEvent(), -3);
  k.checks.CheckEventTime(true);
  ASSERT_EQ(k.out.said.size(), 1u);
  // Only the shown figure is held at 0; the cut works with the real one. 148 minutes are used and
  // 62 left, so -3 - 62 = -65 is added and -3 minutes remain.
  EXPECT_EQ(k.out.said[0].p5W, 0);
  EXPECT_EQ(k.checks.MinutesLeft(), -3);
}

// ---- credit ----

TEST(Credit, WholeMinutesAreAddedAndMoreTimeIsStillBoundedByTheEvent) {
  struct Case {
    std::int32_t seconds;
    std::int16_t credit;
    bool eventChecked;
  };
  for (Case c : {Case{300, 5, true}, Case{125, 2, true}, Case{59, 0, false}, Case{-59, 0, false},
                 Case{-300, -5, false}, Case{-61, -1, false}}) {
    // Each case needs a fresh call, since the first cut would use up the announcement that is
    // counted below.
    EventCall k;
    k.checks.AddCreditSeconds(c.seconds);
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(k.info.Get(DoorInfo::kCreditMinutes), c.credit);
    // The one message is that of the event cut, so its presence tells whether the credit led to an
    // event check.
    EXPECT_EQ(k.out.said.size(), c.eventChecked ? 1u : 0u);
    // 300 seconds raise the 120 minutes to 125, which the event cuts back to 55. -300 seconds give
    // 115 with no event check, although the event is nearer than that.
    EXPECT_EQ(k.checks.MinutesLeft(), c.eventChecked ? 55 : 120 + c.credit);
  }
}

// ---- time-left tag ----

TEST(TimeLeftTag, WithAndWithoutTheMinutesUsed) {
  Checks k;
  // The recorder expands nothing, so the tags are compared exactly as they are handed to the
  // display.
  k.checks.ShowTimeLeft(true);
  k.checks.ShowTimeLeft(false);
  EXPECT_EQ(k.out.said,
            (std::vector<Said>{
                {"Show", "$YELLOW$($GREEN$@TIMEUSED@ used, $RED$@TIMELEFT@ left$YELLOW$) "},
                {"Show", "$YELLOW$($RED$@TIMELEFT@ left$YELLOW$) "}}));
}

// ---- the last minutes ----

TEST(DisconnectWarning, OnceForEachMinuteFigureBelowFive) {
  test::CallerSys caller;
  caller.logonMinute = 600;
  caller.timeLimit = 7;
  Checks k(caller);
  std::vector<std::pair<int, std::string>> warnings;  // $5W$ and the line's end
  // Minutes left 7, 6, 6, 5, 4, 4, 3, 2, 1, 0, -1, -1, -2.
  for (int used : {0, 1, 1, 2, 3, 3, 4, 5, 6, 7, 8, 8, 9}) {
    k.SetTime(10, used);
    // The record is emptied for each step, so it holds what one call said, while warnings gathers
    // the results of all steps.
    k.out.said.clear();
    k.checks.WarnDisconnect();
    // Nothing is said at 7, 6 and 5 minutes, nor when the figure is the same as at the step
    // before.
    if (k.out.said.empty()) continue;
    // An assertion that ends the test, because the lines below index five entries.
    ASSERT_EQ(k.out.said.size(), 5u);
    EXPECT_EQ(k.out.said[0].what, "EraseLine");
    EXPECT_EQ(k.out.said[1], (Said{"Show", "$RED$Warning: Automatic disconnect in ($5W$) minute"}));
    EXPECT_EQ(k.out.said[2].what, "ShowRawLine");
    EXPECT_EQ(k.out.said[3].what, "Beep");
    EXPECT_EQ(k.out.said[4].what, "RequestRedraw");
    // 0, -1 and -2 are three different figures and so give three warnings, though each one shows
    // 0.
    warnings.emplace_back(k.out.said[1].p5W, k.out.said[2].text);
  }
  EXPECT_EQ(
      warnings,
      (std::vector<std::pair<int, std::string>>{
          {4, "s! "}, {3, "s! "}, {2, "s! "}, {1, "! "}, {0, "s! "}, {0, "s! "}, {0, "s! "}}));
}

TEST(DisconnectWarning, OnlyInModeMinus) {
  // N is a timed mode, with a time limit that is enforced, and still gets no warning.
  for (char mode : {'N', 'R', 'K'}) {
    test::CallerSys caller;
    caller.timeLimit = 2;
    Checks k(caller);
    k.start.modeChar = mode;
    k.checks.WarnDisconnect();
    EXPECT_TRUE(k.out.said.empty()) << mode;
    // Still kNotWarned: the mode is tested before the figure is remembered.
    EXPECT_EQ(k.checks.lastWarnedMinutes(), 99) << mode;
  }
}

// ---- carrier ----

TEST(Carrier, LookedAtAgainAfterASecond) {
  // Whether the carrier returns while CarrierGone waits for its second look.
  enum class Back { Never, WithinTheSecond };
  struct Case {
    const char* name;
    char mode;
    bool localMode;
    bool carrier;
    Back back;
    bool alreadyLeaving;
    bool closeDown;
    bool message;
    bool loggedOff;
    // The least time slept; the test allows less than 100 ms on top. It is 0 where no second look
    // is made.
    std::int64_t waitMs;
  };
  const Case cases[] = {
      {"present", '-', false, true, Back::Never, false, false, false, false, 0},
      {"local", '-', true, false, Back::Never, false, false, false, false, 0},
      {"lost", '-', false, false, Back::Never, false, false, true, true, 1000},
      {"lost, mode N", 'N', false, false, Back::Never, false, false, true, true, 1000},
      {"lost, mode R", 'R', false, false, Back::Never, false, false, false, true, 1000},
      {"back in time", '-', false, false, Back::WithinTheSecond, false, false, false, true, 1000},
      {"already leaving", '-', false, false, Back::Never, true, false, false, true, 0},
      {"after close-down", '-', false, false, Back::Never, false, true, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Checks k;
    k.start.modeChar = c.mode;
    k.values.localMode = c.localMode;
    k.flags.logoffRequested = c.alreadyLeaving;
    if (c.closeDown) k.checks.SetCloseDownMarker();
    k.SetCarrier(c.carrier);
    // The hook runs after a sleep and so before CarrierGone looks at the line again.
    if (c.back == Back::WithinTheSecond) k.clock.onSleep = [&] { k.SetCarrier(true); };
    // Every line end looks at the carrier again, as the display's does.
    k.out.onNewLine = [&] { k.checks.CheckCarrier(); };

    k.checks.CheckCarrier();

    EXPECT_EQ(k.flags.logoffRequested, c.loggedOff);
    if (c.message) {
      // A single line end and a single message also show that the check started from that line end
      // returned at once; otherwise both would appear again.
      EXPECT_EQ(k.out.said,
                (std::vector<Said>{{"NewLine", ""}, {"ShowAndLog", "Carrier Lost ..."}}));
    } else {
      EXPECT_TRUE(k.out.said.empty());
    }
    EXPECT_GE(k.slept(), c.waitMs);
    EXPECT_LT(k.slept(), c.waitMs + 100);
  }
}

TEST(Carrier, APortWithoutAnAddressIsALostCarrier) {
  Checks k;
  LineSettings port5;
  port5.comPort = 5;  // no address without COMBASE
  SerialLine none(port5, std::make_unique<FakeLineDevice>(k.lineState));
  none.OpenPort();
  // The fixture's own checks are bound to its line, so a second TimeChecks is built on the line
  // without an address. It shares the other parts, which is why the results are read from k.
  TimeChecks checks(k.info, k.board, k.values, k.start, k.flags, k.params, k.clock, none, k.waiter,
                    k.out);
  checks.CheckCarrier();
  EXPECT_TRUE(k.flags.logoffRequested);
  EXPECT_EQ(k.out.said.back(), (Said{"ShowAndLog", "Carrier Lost ..."}));
}

// ---- hang-up ----

TEST(HangUp, DrainsTheLineWaitsAndDropsDtrForGood) {
  struct Case {
    const char* connect;
    const char* dte;
    bool localMode;
    std::int64_t firstWaitMs;
  };
  // Different speeds mean a buffering modem: 14400 against 38400 waits 5000 ms, equal speeds wait
  // 500. The third case has different texts too, but a local call keeps the short wait.
  for (Case c : {Case{"38400", "38400", false, 500}, Case{"14400", "38400", false, 5000},
                 Case{"Local", "19200", true, 500}}) {
    test::CallerSys caller;
    caller.connectSpeed = c.connect;
    caller.dteSpeed = c.dte;
    Checks k(caller);
    k.values.localMode = c.localMode;
    // Without room to write, the text cannot leave when SendText is called and is still queued
    // when HangUp starts.
    k.lineState->writeRoom = 0;
    k.line.SendText("Bye");
    // The modem takes the text only when the door waits for it.
    k.lineState->onWait = [](FakeLineState& s, int) {
      s.writeRoom = 100;
      return true;
    };
    std::string sentAtFirstWait;
    // -1 stands for a first wait that is not over yet.
    std::int64_t firstWait = -1;
    std::size_t dtrChangesAtSecondWait = 0;
    k.clock.onSleep = [&] {
      if (firstWait < 0) {
        sentAtFirstWait = k.lineState->output;
      } else if (dtrChangesAtSecondWait == 0) {
        dtrChangesAtSecondWait = k.lineState->modemChanges.size();
      }
      // The wait may be slept in several pieces, so it counts as over once the total reaches the
      // expected length, and that total is kept.
      if (firstWait < 0 && k.slept() >= c.firstWaitMs) firstWait = k.slept();
    };
    // Forgets the changes made before this point, so the list below holds those of HangUp alone.
    k.lineState->modemChanges.clear();

    k.checks.HangUp();

    SCOPED_TRACE(c.connect);
    EXPECT_EQ(sentAtFirstWait, "Bye") << "the text is sent before the first wait";
    EXPECT_GE(firstWait, c.firstWaitMs);
    EXPECT_LT(firstWait, c.firstWaitMs + 100);
    // The further 500 ms are the pause after DTR has dropped.
    EXPECT_GE(k.slept(), c.firstWaitMs + 500);
    EXPECT_LT(k.slept(), c.firstWaitMs + 600);
    // One change only: DTR goes down and is not raised again.
    EXPECT_EQ(k.lineState->modemChanges, (std::vector<std::pair<int, bool>>{{TIOCM_DTR, false}}));
    EXPECT_EQ(k.lineState->modemLines & TIOCM_DTR, 0);
  }
}

// ---- modem responses ----

TEST(ModemResponse, PrintableCharactersUpToALineEndOfMoreThanOne) {
  struct Case {
    std::string bytes;
    std::string response;
  };
  // Line ends with nothing gathered before them are passed over. Control bytes and 0xC8 drop out
  // of the middle of a response without ending it. After CONNECT 2400 the read stops at the first
  // line end, and the OK is left for the next read.
  const Case cases[] = {
      {"OK\r\n", "OK"},
      {"\r\n\r\nOK\r\n", "OK"},
      {"X\nOK\r\n", "XOK"},  // a line end after one character does not end the response
      {std::string("O\x01K\xC8\x1b\r\n", 7), "OK"},
      {"CONNECT 2400\r\nOK\r\n", "CONNECT 2400"},
      {"OK", "?"},  // no line end within 5 seconds
      {"", "?"},
  };
  for (const Case& c : cases) {
    Checks k;
    k.lineState->input = c.bytes;
    const std::int64_t before = k.clock.MonotonicMs();
    EXPECT_EQ(k.checks.ReadModemResponse(), c.response) << c.bytes;
    // The last response stays available after the call that read it.
    EXPECT_EQ(k.checks.modemResponse(), c.response);
    if (c.response == "?") {
      // The clock starts on a whole second and each wait moves it to the next. A difference of 5
      // is not yet enough, so the time-out falls at the sixth second, inside both bounds.
      EXPECT_GT(k.clock.MonotonicMs() - before, 5000) << "more than 5 seconds";
      EXPECT_LE(k.clock.MonotonicMs() - before, 7000);
    } else {
      EXPECT_EQ(k.clock.MonotonicMs(), before) << "no waiting while bytes are there";
    }
  }
}

TEST(ModemResponse, AClockGoingBackPastMidnightEndsTheWait) {
  // The read starts at second 86398 of the day, and two waits later the count is back at 0. Before
  // midnight the difference can reach only 1, so without the test for a smaller value the time-out
  // would not come that day.
  Checks k({}, {1992, 12, 2, 23, 59, 58, 0});
  EXPECT_EQ(k.checks.ReadModemResponse(), "?");
  EXPECT_LE(k.clock.MonotonicMs(), 3000);
}

// ---- the off-hook dialogue against a modem on a pseudo-terminal ----

// The modem at the far end of a pseudo-terminal: it records what it is sent and, when it
// answers, echoes every byte and answers each command line with OK.
class PtyModem {
 public:
  explicit PtyModem(int master, bool answers) : master_(master), answers_(answers) {
    // Started in the body, when all members exist. thread_ is declared before mu_ and received_,
    // which Run uses, so starting it in the initializer list would be too early.
    thread_ = std::thread([this] { Run(); });
  }
  ~PtyModem() {
    // Run sees the flag after at most one poll time-out of 20 ms when nothing arrives. The join
    // has to finish before the members it uses are destroyed.
    stop_ = true;
    thread_.join();
  }
  std::string Received() {
    // The modem's thread may be appending at this moment, so the copy is made under the lock.
    std::lock_guard<std::mutex> lock(mu_);
    return received_;
  }

 private:
  void Run() {
    std::string command;
    char buf[256];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = read(master_, buf, sizeof buf);
      // A closed terminal or an error ends the thread early; the destructor can still join it.
      if (n <= 0) return;
      {
        // The lock covers only the append and is released before the answer is written to the
        // terminal.
        std::lock_guard<std::mutex> lock(mu_);
        received_.append(buf, static_cast<std::size_t>(n));
      }
      if (!answers_) continue;
      for (ssize_t i = 0; i < n; ++i) {
        std::string reply(1, buf[i]);
        if (buf[i] == '\r') {
          // A carriage return with no command before it is echoed without an OK. The drain step of
          // GoOffHook therefore runs into its time-out, and the OK it reads later belongs to the
          // command. The line end in front of OK completes the echoed ATH1 as a line of its own,
          // which is skipped for its A.
          if (!command.empty()) reply += "\r\nOK\r\n";
          command.clear();
        } else {
          command += buf[i];
        }
        [[maybe_unused]] ssize_t w = write(master_, reply.data(), reply.size());
      }
    }
  }

  int master_;
  bool answers_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mu_;
  std::string received_;
};

// A wait on the pseudo-terminal that moves the test clock on by its time-out when nothing
// came within a short real time.
class PtyWaiter final : public KeyWaiter {
 public:
  PtyWaiter(int fd, Clock& clock) : fd_(fd), clock_(clock) {}
  void WaitForInput(int timeoutMs) override {
    pollfd p{fd_, POLLIN, 0};
    // The 250 ms are real time, in which the modem's thread can answer. Moving the test clock at
    // every wait would let the five seconds run out before a slow thread had written anything.
    if (poll(&p, 1, 250) == 0) clock_.Sleep(timeoutMs);
  }
  bool LocalKeyPressed() override { return false; }
  std::uint8_t ReadLocalKey() override { return 255; }

 private:
  int fd_;
  Clock& clock_;
};

// Takes the clock, settings and output from a Checks, but puts its own line, waiter and checks in
// place of the imitated ones, so the dialogue runs over a real terminal.
struct OffHook {
  OffHook()
      : line(Settings(), MakeFdLineDevice(pty.slave, pty.slave, false)),
        waiter(pty.slave, k.clock),
        checks(k.info, k.board, k.values, k.start, k.flags, k.params, k.clock, line, waiter,
               k.out) {
    // The setting holds the command alone; GoOffHook adds the carriage return.
    savestr(k.board.offHookCommand, "ATH1");
    line.OpenPort();
  }
  static LineSettings Settings() {
    LineSettings s;
    s.comPort = 2;
    return s;
  }
  // pty and k come first because the line and the waiter take the slave end and the clock from
  // them while they are built.
  testing::PtyPair pty;
  Checks k;
  SerialLine line;
  PtyWaiter waiter;
  TimeChecks checks;
};

TEST(GoOffHook, AModemThatAnswersOkEndsAfterTheFirstAttempt) {
  OffHook o;
  // Ends the test before a modem's thread is started on a terminal that could not be opened.
  ASSERT_TRUE(o.pty.ok());
  PtyModem modem(o.pty.master, true);
  o.checks.GoOffHook();
  EXPECT_EQ(o.k.out.local, "Going Off-Hook ...OK \r\n");
  // The lone carriage return is the drain step. A single ATH1 after it shows that one attempt was
  // enough.
  EXPECT_EQ(modem.Received(), "\rATH1\r");
  EXPECT_EQ(o.checks.modemResponse(), "OK");
}

TEST(GoOffHook, ASilentModemGivesAQuestionMarkAndEndsToo) {
  OffHook o;
  ASSERT_TRUE(o.pty.ok());
  PtyModem modem(o.pty.master, false);
  o.checks.GoOffHook();
  // The time-out's question mark breaks the loop, so the other five attempts are not made.
  EXPECT_EQ(o.k.out.local, "Going Off-Hook ...? \r\n");
  EXPECT_EQ(modem.Received(), "\rATH1\r");
  // Two time-outs of more than 5 seconds each: the drain and the command's answer.
  EXPECT_GT(o.k.clock.MonotonicMs(), 10000);
}

TEST(GoOffHook, NothingWithoutAPortOrInALocalLogin) {
  OffHook local;
  local.k.values.localMode = true;
  local.checks.GoOffHook();
  EXPECT_EQ(local.k.out.local, "");

  Checks k;
  LineSettings noPort;
  // localMode is false in this fixture, so the early return here comes from the port number being
  // 0 and not from the local login.
  noPort.localCall = true;
  SerialLine none(noPort, std::make_unique<FakeLineDevice>(k.lineState));
  none.OpenPort();
  TimeChecks checks(k.info, k.board, k.values, k.start, k.flags, k.params, k.clock, none, k.waiter,
                    k.out);
  checks.GoOffHook();
  EXPECT_EQ(k.out.local, "");
}

}  // namespace
}  // namespace qg
