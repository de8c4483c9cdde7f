// The ring driver and the direct driver on an imitated line: water marks, pause, cancel, the
// modem lines of a serial tty and the line error counters, where the exact moment the door
// blocks matters.

#include <sys/ioctl.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/fake_line_device.h"
#include "terminal/serial_line.h"

namespace qg {
namespace {

using testing::FakeLineDevice;
using testing::FakeLineState;

// The device object is handed over to the SerialLine, but its state is shared, so a test can still
// set writeRoom, input or modemLines and read back output, waits and modemChanges. The port is
// already open when the constructor returns. A test that needs the device to show something at the
// moment of opening has to build its SerialLine by hand, as the one for the line error counters
// does.
struct FakeLine {
  std::shared_ptr<FakeLineState> state = std::make_shared<FakeLineState>();
  std::unique_ptr<SerialLine> line;

  explicit FakeLine(LineSettings settings = {}, bool serialTty = true) {
    state->serialTty = serialTty;
    // A comPort() of 0 is how the line reports that it has no port, so default settings are moved
    // to port 1 to get a line that works.
    if (settings.comPort == 0) settings.comPort = 1;
    line = std::make_unique<SerialLine>(settings, std::make_unique<FakeLineDevice>(state));
    line->OpenPort();
  }
  // Queues n bytes of c while the device takes nothing, 255 at a time as the door sends.
  void Fill(std::size_t n, char c = 'a') {
    // With no room for the whole loop, the bytes have to stay in the ring. Putting the old room
    // back afterwards is a plain assignment and sends nothing by itself; the queue moves at a
    // later call on the line.
    std::size_t room = state->writeRoom;
    state->writeRoom = 0;
    while (n > 0) {
      // The piece size keeps the filling free of waits, because a text waits when it finds more
      // than 2700 bytes queued. Fill(2701) sends ten pieces of 255 and one of 151, and that last
      // piece still finds 2550 in the ring.
      std::size_t k = n < 255 ? n : 255;
      line->SendText(std::string(k, c));
      n -= k;
    }
    state->writeRoom = room;
  }
  // CharReady also takes in what the device has waiting, so bytes just placed in state->input are
  // picked up here. ReadChar is called after a byte is known to be ready and therefore does not
  // block.
  std::string Drain() {
    std::string got;
    while (line->CharReady()) got.push_back(static_cast<char>(line->ReadChar()));
    return got;
  }
};

// Settings for the direct driver, which writes without queueing. LineSettings left at their
// defaults give the ring driver.
LineSettings Bios() {
  LineSettings s;
  s.serialBios = true;
  return s;
}

// ---- water marks ----

enum class Op { Send255, WaitRoom, WaitSent };

// One operation on a ring that already holds `fill` bytes. countsAtWaits lists the ring's count at
// each block, so its length is also the expected number of waits, and an empty list means the
// operation must go through at once.
struct WaterCase {
  const char* name;
  std::size_t fill;
  Op op;
  std::size_t roomPerWait;
  std::vector<int> countsAtWaits;  // the ring's count each time the door blocked
  int finalCount;
};
// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const WaterCase& c, std::ostream* os) {
  *os << c.name;
}

class WaterMarks : public ::testing::TestWithParam<WaterCase> {};

TEST_P(WaterMarks, BlockExactlyWhileTheRingIsAboveTheMark) {
  const WaterCase& c = GetParam();
  FakeLine f;
  f.state->writeRoom = 0;
  f.Fill(c.fill);
  ASSERT_EQ(f.line->txCount(), c.fill);
  ASSERT_EQ(f.state->waits, 0) << "filling up to 2701 never blocks";

  std::vector<int> counts;
  // The count is recorded before room is added, so it shows what the ring held when the door
  // blocked. With 2701 queued and 200 bytes of room per wait, the waits see 2701 and 2501. The
  // ring is then at 2301, which is no longer above 2400, and the 255 new bytes bring it to 2556.
  f.state->onWait = [&](FakeLineState& s, int) {
    counts.push_back(f.line->txCount());
    s.writeRoom += c.roomPerWait;
    return true;
  };
  switch (c.op) {
    case Op::Send255:
      f.line->SendText(std::string(255, 'b'));
      break;
    case Op::WaitRoom:
      f.line->WaitRoom();
      break;
    case Op::WaitSent:
      f.line->WaitSent();
      break;
  }
  EXPECT_EQ(counts, c.countsAtWaits);
  EXPECT_EQ(f.line->txCount(), c.finalCount);
  // Nothing is lost or reordered: what went out plus what is queued is what was sent.
  std::size_t sent = c.fill + (c.op == Op::Send255 ? 255 : 0);
  EXPECT_EQ(f.state->output.size() + f.line->txCount(), sent);
  // The fill was queued first, and no case lets out more bytes than it queued, so a 'b' in the
  // output would mean that the new text had overtaken the old.
  EXPECT_EQ(f.state->output, std::string(f.state->output.size(), 'a'));
}

INSTANTIATE_TEST_SUITE_P(
    Ring, WaterMarks,
    ::testing::Values(
        WaterCase{"Text255With2700QueuedDoesNotWait", 2700, Op::Send255, 0, {}, 2955},
        WaterCase{"Text255With2701WaitsDownTo2400", 2701, Op::Send255, 200, {2701, 2501}, 2556},
        WaterCase{"WaitRoomStopsAt2400", 2600, Op::WaitRoom, 100, {2600, 2500}, 2400},
        WaterCase{"WaitRoomAt2400DoesNotWait", 2400, Op::WaitRoom, 0, {}, 2400},
        WaterCase{"WaitSentEmptiesTheRing", 250, Op::WaitSent, 100, {250, 150, 50}, 0}),
    test::CaseName());

// The 600 bytes do not fit on top of the 2700 already queued, so SendText has to wait for room
// between its pieces. The sum of 3300 shows that no piece was dropped on the way, and the last
// comparison shows that their order was kept.
TEST(SerialLineRing, LongTextGoesInPiecesAndNeverOverflows) {
  FakeLine f;
  f.state->writeRoom = 0;
  f.Fill(2700);
  f.state->onWait = [](FakeLineState& s, int) {
    s.writeRoom += 100;
    return true;
  };
  f.line->SendText(std::string(600, 'b'));
  EXPECT_LE(f.line->txCount(), SerialLine::kRingSize);
  EXPECT_EQ(f.state->output.size() + f.line->txCount(), 3300u);
  // The largest std::size_t stands for unlimited room, so that WaitSent can empty the ring
  // whatever is left in it.
  f.state->writeRoom = static_cast<std::size_t>(-1);
  f.line->WaitSent();
  EXPECT_EQ(f.state->output, std::string(2700, 'a') + std::string(600, 'b'));
}

// ---- collected output in the ring ----

// While output is collected the ring holds what is sent until it reaches 2600 bytes, then moves
// it to the line in whole pieces of 2 KB, the rest staying for the next; a text that crosses the
// ring's end keeps its order. The write position is
// placed first by sending and draining bytes outside the collection.
struct StagedCase {
  // The expected numbers follow from the mark of 2600 and the piece of 2048. For texts of 2500 and
  // 300, the second goes in as 255 and 45: the first part brings the ring to 2755, 2048 bytes
  // leave, 707 stay, and the last 45 make 752.
  const char* name;
  std::size_t writePosBefore;  // bytes sent and written out before collecting
  std::vector<std::size_t> texts;
  std::size_t writtenWhileCollecting;
  int writesWhileCollecting;
  int countAfter;
};
void PrintTo(const StagedCase& c, std::ostream* os) {
  *os << c.name;
}

class StagedRing : public ::testing::TestWithParam<StagedCase> {};

TEST_P(StagedRing, HoldsTextBelowTheStageMarkAndMovesItThere) {
  const StagedCase& c = GetParam();
  FakeLine f;
  // No collection is active yet, so these texts go straight through and leave the ring empty. What
  // remains of them is the write position, which decides where the collected texts meet the ring's
  // end.
  for (std::size_t left = c.writePosBefore; left > 0;) {
    std::size_t k = left < 255 ? left : 255;
    f.line->SendText(std::string(k, '-'));
    left -= k;
  }
  ASSERT_EQ(f.line->txCount(), 0);
  const std::string before = f.state->output;
  const int writesBefore = f.state->writeCalls;

  std::string sent;
  {
    // The checks on written bytes, write calls and count stand inside this scope because they
    // describe the ring while output is still being collected.
    CollectedOutput collected(*f.line);
    char c0 = 'a';
    for (std::size_t n : c.texts) {
      std::string text;
      // Each text starts one letter later and repeats after 23 letters. Neither 255 nor 2048 is a
      // multiple of 23, so pieces that were swapped or copied from the wrong place would not line
      // up with the expected text.
      for (std::size_t i = 0; i < n; ++i) text.push_back(static_cast<char>(c0 + i % 23));
      f.line->SendText(text);
      sent += text;
      ++c0;
    }
    EXPECT_EQ(f.state->output.size() - before.size(), c.writtenWhileCollecting);
    EXPECT_EQ(f.state->writeCalls - writesBefore, c.writesWhileCollecting);
    EXPECT_EQ(f.line->txCount(), c.countAfter);
  }
  f.line->WaitSent();
  EXPECT_EQ(f.state->output, before + sent);
}

INSTANTIATE_TEST_SUITE_P(
    Ring, StagedRing,
    ::testing::Values(
        StagedCase{"BelowTheMarkNothingIsWritten", 0, {2000, 599}, 0, 0, 2599},
        StagedCase{"ReachingTheMarkWritesTheRing", 0, {2000, 600}, 2048, 1, 552},
        StagedCase{"ALongTextMovesAtTheMarkBetweenItsPieces", 0, {2500, 300}, 2048, 1, 752},
        StagedCase{"ATextEndingAtTheRingsEnd", 2990, {10, 5}, 0, 0, 15},
        StagedCase{"ATextAcrossTheRingsEnd", 2990, {4, 20, 1}, 0, 0, 25},
        StagedCase{"ATextAcrossTheRingsEndUpToTheMark", 2000, {1999, 800}, 2048, 1, 751},
        StagedCase{"OneByteBelowTheMark", 2999, {2598, 1, 1}, 2048, 1, 552}),
    test::CaseName());

// The lean line on the ring driver writes what it lets through straight into the ring where
// it can. What reaches the caller must be what the lean line makes of the same texts taken one
// by one through a buffer, and the ring must still move to the line exactly when it reaches
// 2600 bytes: near the ring's end, with held bytes that wrap, and with texts that cross the mark.
struct LeanRingCase {
  const char* name;
  std::size_t writePosBefore;
  std::vector<std::size_t> texts;  // lengths; 0 is a line end
};
void PrintTo(const LeanRingCase& c, std::ostream* os) {
  *os << c.name;
}

// Text with colour codes, some repeated, some cut off at the text's end.
std::string ColouredText(std::size_t n, std::size_t seed) {
  // The first code stands twice because codes are taken in turn: the same colour then comes two
  // times in a row, which gives the lean line a repeat to deal with.
  static const char* const kCodes[] = {"\x1b[0;1;33m", "\x1b[0;1;33m", "\x1b[44m", "\x1b[0m"};
  std::string text;
  for (std::size_t i = 0; text.size() < n; ++i) {
    // Every ninth step adds a whole code and the others add one letter. The seed shifts both
    // patterns, so texts sent one after another differ in where their codes fall.
    if ((i + seed) % 9 == 0) {
      text += kCodes[(i / 9 + seed) % 4];
    } else {
      text.push_back(static_cast<char>('A' + (i + seed) % 26));
    }
  }
  // The loop can run past n by part of a code. Cutting back to n gives the exact length and may
  // leave an unfinished sequence, which the next text then follows.
  text.resize(n);
  return text;
}

class LeanRing : public ::testing::TestWithParam<LeanRingCase> {};

TEST_P(LeanRing, SendsWhatTheLeanLineMakesAndMovesTheRingAtTheMark) {
  const LeanRingCase& c = GetParam();
  LineSettings settings;
  settings.lean = true;
  FakeLine f(settings);
  // The reference keeps its state from text to text, as the line under test does. It therefore has
  // to see the same texts in the same order, the dashes that set the write position included;
  // skipping one would let the two drift apart.
  LeanLine reference;
  std::string expected;
  auto referencePass = [&](std::string_view text) {
    // RoomFor gives the buffer size for a text of this length, and Pass returns the end of what it
    // wrote. The difference is the number of bytes let through, which is the number the ring has
    // to grow by.
    std::string room(LeanLine::RoomFor(text.size()), '\0');
    char* end = reference.Pass(text, PenMarks{}, ControlPlaces{}, room.data());
    std::string passed(room.data(), end);
    expected += passed;
    return passed.size();
  };
  for (std::size_t left = c.writePosBefore; left > 0;) {
    std::size_t k = left < 255 ? left : 255;
    const std::string text(k, '-');
    referencePass(text);
    f.line->SendText(text);
    // Flushing after each text leaves nothing held back, so the collected part starts from an
    // empty ring and from output that already equals the reference.
    f.line->FlushOutput();
    left -= k;
  }
  ASSERT_EQ(f.line->txCount(), 0);
  ASSERT_EQ(f.state->output, expected);

  {
    CollectedOutput collected(*f.line);
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      const std::size_t held = f.line->txCount();
      const int writes = f.state->writeCalls;
      std::size_t passed = 0;
      if (c.texts[i] == 0) {
        passed = referencePass("\r\n");
        f.line->SendLineEnd();
      } else {
        const std::string text = ColouredText(c.texts[i], i);
        passed = referencePass(text);
        f.line->SendText(text);
      }
      // The decision rests on the bytes let through, not on the length of the text. With 2500
      // held, a text that passes 99 bytes must stay in the ring, while one that passes 100 reaches
      // 2600 and must cause a write.
      if (held + passed < SerialLine::kRingStageSize) {
        EXPECT_EQ(f.state->writeCalls, writes) << "text " << i;
        EXPECT_EQ(f.line->txCount(), held + passed) << "text " << i;
      } else {
        // A text of 3000 bytes may reach the mark more than once, so it is enough here that at
        // least one write happened.
        EXPECT_GT(f.state->writeCalls, writes) << "text " << i;
      }
      // The bytes still in the ring cannot be read from here, so '?' takes their place on both
      // sides. This checks that the output so far is the start of the expected text and that the
      // ring holds exactly as many bytes as are missing from it.
      ASSERT_EQ(f.state->output + std::string(f.line->txCount(), '?'),
                expected.substr(0, f.state->output.size()) +
                    std::string(expected.size() - f.state->output.size(), '?'))
          << "text " << i;
    }
  }
  f.line->WaitSent();
  EXPECT_EQ(f.state->output, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ring, LeanRing,
    ::testing::Values(
        LeanRingCase{"LinesFromTheStart", 0, {70, 0, 73, 0, 1, 0, 0, 200, 0}},
        LeanRingCase{"LinesAcrossTheRingsEnd", 2950, {30, 0, 40, 0, 80, 0}},
        LeanRingCase{"HeldBytesThatWrap", 2990, {250, 250, 250, 250, 250, 250, 250, 250, 100, 0}},
        LeanRingCase{
            "LinesUpToTheMark", 100, {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 60,  0,   80,  0,   90,  0,   100, 0,   70,  0}},
        LeanRingCase{"ALongTextAcrossTheMark", 0, {400, 400, 400, 400, 400, 400, 400, 400, 0}},
        LeanRingCase{"TextsLongerThanTheRing", 1000, {2000, 700, 0, 3000, 0}},
        LeanRingCase{"ManyLineEnds", 2998, {0, 0, 0, 0, 5, 0, 0}}),
    test::CaseName());

// ---- pause, cancel ----

TEST(SerialLineRing, PauseHoldsOutputUntilAnyByteWhichIsDropped) {
  FakeLine f;
  f.state->input = "\x13";
  f.line->Pump();
  ASSERT_TRUE(f.line->paused());
  f.line->SendText("abc");
  EXPECT_EQ(f.state->output, "");
  EXPECT_EQ(f.line->txCount(), 3);

  f.state->input = "x";
  f.line->Pump();
  EXPECT_FALSE(f.line->paused());
  EXPECT_EQ(f.state->output, "abc");
  EXPECT_FALSE(f.line->CharReady()) << "the resuming byte is not delivered";
}

TEST(SerialLineRing, CtrlKEmptiesBothRingsAndCallsOnCancel) {
  FakeLine f;
  int cancels = 0;
  f.line->onCancel = [&] { ++cancels; };
  // With no room on the device and two bytes received but not yet read, both rings hold something
  // when Ctrl-K arrives.
  f.state->writeRoom = 0;
  f.line->SendText("abc");
  f.state->input = "AB";
  f.line->Pump();
  ASSERT_EQ(f.line->txCount(), 3);
  ASSERT_EQ(f.line->rxCount(), 2);

  f.state->input = "\x0B";
  f.line->Pump();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(f.line->txCount(), 0);
  EXPECT_EQ(f.line->rxCount(), 0);
  // Room is given back before looking at the output; otherwise a queue that was merely stuck would
  // pass for one that was emptied.
  f.state->writeRoom = 100;
  f.line->WaitSent();
  EXPECT_EQ(f.state->output, "") << "the queued text was cancelled";
  f.state->input = "C";
  EXPECT_EQ(f.Drain(), "C");
}

TEST(SerialLineRing, FullReceiveRingDropsFurtherBytesButStillHonoursCtrlK) {
  FakeLine f;
  int cancels = 0;
  f.line->onCancel = [&] { ++cancels; };
  f.state->input = std::string(3000, 'a') + "bbb";
  f.line->Pump();
  EXPECT_EQ(f.line->rxCount(), 3000);
  std::string got = f.Drain();
  EXPECT_EQ(got, std::string(3000, 'a'));
  // The ring takes 3000 of these bytes and drops the last 'c'. Ctrl-K is acted on as it arrives
  // and needs no place in the ring. It empties the ring, so the 'd' behind it can be stored again
  // in the same pump.
  f.state->input = std::string(3001, 'c') + "\x0B" + "d";
  f.line->Pump();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(f.Drain(), "d");
}

// ---- a serial tty: CTS, DCD, DTR, line errors ----

struct CtsCase {
  const char* name;
  bool ignoreCts;
  bool serialTty;
  bool cts;
  const char* expectedOutput;
};
void PrintTo(const CtsCase& c, std::ostream* os) {
  *os << c.name;
}

class ClearToSend : public ::testing::TestWithParam<CtsCase> {};

TEST_P(ClearToSend, GatesTheRingDriverOnASerialTty) {
  const CtsCase& c = GetParam();
  LineSettings s;
  s.ignoreCts = c.ignoreCts;
  FakeLine f(s, c.serialTty);
  // CTS is lowered after the port was opened, so the driver has to look at the modem lines when it
  // sends and cannot rely on their state at opening.
  if (!c.cts) f.state->modemLines &= ~TIOCM_CTS;
  f.line->SendText("abc");
  EXPECT_EQ(f.state->output, c.expectedOutput);
  f.state->modemLines |= TIOCM_CTS;
  f.line->WaitSent();
  EXPECT_EQ(f.state->output, "abc") << "raising CTS lets the rest go";
}

INSTANTIATE_TEST_SUITE_P(Ring, ClearToSend,
                         ::testing::Values(CtsCase{"CtsLowHolds", false, true, false, ""},
                                           CtsCase{"CtsHighSends", false, true, true, "abc"},
                                           CtsCase{"IgnoreCtsSends", true, true, false, "abc"},
                                           CtsCase{"NoModemLinesSends", false, false, false,
                                                   "abc"}),
                         test::CaseName());

TEST(SerialLineTty, CarrierIsDcdAndReadCharGives227OnceTheRingIsEmpty) {
  FakeLine f;
  EXPECT_TRUE(f.line->CarrierPresent());
  // The received 'A' has to survive the loss of the carrier: ReadChar hands out what the ring
  // holds first, and returns 227 once it is empty.
  f.state->input = "A\x13";  // A, then a pause that the lost carrier clears
  f.line->Pump();
  ASSERT_TRUE(f.line->paused());
  f.state->modemLines &= ~TIOCM_CD;
  EXPECT_FALSE(f.line->CarrierPresent());
  EXPECT_EQ(f.line->ReadChar(), 'A') << "bytes already received still come";
  EXPECT_EQ(f.line->ReadChar(), 227);
  EXPECT_FALSE(f.line->paused());
  f.state->modemLines |= TIOCM_CD;
  EXPECT_TRUE(f.line->CarrierPresent()) << "a serial line's carrier may come back";
}

TEST(SerialLineTty, ReadCharWaitsForTheNextByte) {
  FakeLine f;
  // The second argument is the number of the wait, so the byte appears during the third one.
  // ReadChar must keep waiting through the two that bring nothing.
  f.state->onWait = [](FakeLineState& s, int n) {
    if (n == 3) s.input = "Q";
    return true;
  };
  EXPECT_EQ(f.line->ReadChar(), 'Q');
  EXPECT_EQ(f.state->waits, 3);
}

TEST(SerialLineTty, DtrAndRtsRaisedAtOpenDropDtrKeepsRts) {
  FakeLine f;
  ASSERT_FALSE(f.state->modemChanges.empty());
  // The first change to the modem lines must raise DTR and RTS in one step. DropDtr and RaiseDtr
  // later touch DTR alone.
  EXPECT_EQ(f.state->modemChanges.front(), std::make_pair(TIOCM_DTR | TIOCM_RTS, true));
  f.line->DropDtr();
  EXPECT_EQ(f.state->modemLines & TIOCM_DTR, 0);
  EXPECT_NE(f.state->modemLines & TIOCM_RTS, 0);
  f.line->RaiseDtr();
  EXPECT_NE(f.state->modemLines & TIOCM_DTR, 0);
  EXPECT_NE(f.state->modemLines & TIOCM_RTS, 0);
}

TEST(SerialLineTty, DtrIsLeftAloneOnALineWithoutModemLines) {
  FakeLine f({}, /*serialTty=*/false);
  f.line->DropDtr();
  f.line->RaiseDtr();
  EXPECT_TRUE(f.state->modemChanges.empty());
}

TEST(SerialLineTty, LineErrorsCountTheDeviceDeltasSinceOpen) {
  // The counters must hold values before the port is opened, because those values are the base.
  // FakeLine opens in its constructor, so the line is built by hand here.
  auto state = std::make_shared<FakeLineState>();
  state->counters = LineCounters{1, 2, 3, 4};
  LineSettings s;
  s.comPort = 2;
  SerialLine line(s, std::make_unique<FakeLineDevice>(state));
  line.OpenPort();
  // Against the base of 1, 2, 3, 4 this gives 2 overruns, no parity error, 1 framing error and 5
  // breaks. The later step from 2 to 3 adds one parity error, and it is noticed by CharReady as
  // well as by Pump.
  state->counters = LineCounters{3, 2, 4, 9};
  line.Pump();
  EXPECT_EQ(line.lineErrors().overrun, 2);
  EXPECT_EQ(line.lineErrors().parity, 0);
  EXPECT_EQ(line.lineErrors().framing, 1);
  EXPECT_EQ(line.lineErrors().brk, 5);
  state->counters = LineCounters{3, 3, 4, 9};
  line.CharReady();
  EXPECT_EQ(line.lineErrors().parity, 1);
  EXPECT_EQ(line.lineErrors().overrun, 2) << "counted once, not again at the next pump";
}

TEST(SerialLineTty, WaitsGiveUpWhenTheCarrierIsGoneAndNothingMaySend) {
  FakeLine f;
  // Without CTS the ring may not send, and without DCD there is no caller to wait for. If either
  // one were present, the wait would have a reason to go on or the bytes could leave.
  f.state->modemLines &= ~(TIOCM_CTS | TIOCM_CD);
  f.Fill(2701);
  f.line->WaitSent();
  EXPECT_EQ(f.line->txCount(), 2701) << "returned instead of waiting for ever";
  f.line->SendText(std::string(255, 'b'));
  EXPECT_EQ(f.line->txCount(), 2701) << "a text with no room is lost, the ring never overflows";
}

TEST(SerialLineTty, WithoutCarrierButClearToSendTheModemStillGetsItsCommands) {
  FakeLine f;
  f.state->modemLines &= ~TIOCM_CD;
  f.line->SendText("ATH1\r");
  f.line->WaitSent();
  EXPECT_EQ(f.state->output, "ATH1\r");
}

// ---- ClosePort ----

TEST(SerialLineRing, ClosePortSendsWhatIsQueuedThenRestoresAndUsesTheDirectDriver) {
  FakeLine f;
  f.state->writeRoom = 0;
  f.line->SendText("bye");
  // The device takes nothing until the line waits for it. ClosePort must therefore wait for the
  // three bytes to leave before it restores the device, which outputAtRestore confirms.
  f.state->onWait = [](FakeLineState& s, int) {
    s.writeRoom = 100;
    return true;
  };
  f.line->ClosePort();
  EXPECT_TRUE(f.state->restored);
  EXPECT_EQ(f.state->outputAtRestore, 3u);
  EXPECT_TRUE(f.line->serialBios());
  f.line->SendText("!");
  EXPECT_EQ(f.state->output, "bye!");
  EXPECT_EQ(f.line->txCount(), 0);
}

// ---- the direct driver ----

struct DirectCase {
  const char* name;
  bool strip7;
  std::string input;
  std::string delivered;
};
void PrintTo(const DirectCase& c, std::ostream* os) {
  *os << c.name;
}

class DirectReceive : public ::testing::TestWithParam<DirectCase> {};

TEST_P(DirectReceive, StoresEveryByteAsItCame) {
  const DirectCase& c = GetParam();
  LineSettings s = Bios();
  s.strip7 = c.strip7;
  FakeLine f(s);
  int cancels = 0;
  // The callback is set although it must not run: on this driver Ctrl-K is data, and the count of
  // 0 proves that it was not acted on.
  f.line->onCancel = [&] { ++cancels; };
  f.state->input = c.input;
  EXPECT_EQ(f.Drain(), c.delivered);
  EXPECT_EQ(cancels, 0);
  EXPECT_FALSE(f.line->paused());
}

// The literals are split because a hex escape takes in every hex digit that follows it, and A and
// B are hex digits. In the last case strip7 is on, yet 0xC1 does not become 0x41: this driver
// leaves bit 7 alone.
INSTANTIATE_TEST_SUITE_P(Direct, DirectReceive,
                         ::testing::Values(DirectCase{"CtrlSIsAnOrdinaryByte", false,
                                                      "\x13"
                                                      "AB",
                                                      "\x13"
                                                      "AB"},
                                           DirectCase{"CtrlKIsDeliveredNotRun", false,
                                                      "A\x0B"
                                                      "B",
                                                      "A\x0B"
                                                      "B"},
                                           DirectCase{"NoBit7Strip", true, "\xC1\xE2", "\xC1\xE2"}),
                         test::CaseName());

TEST(SerialLineDirect, SendTextWritesStraightOutAndWaitSentDoesNothing) {
  FakeLine f(Bios());
  f.line->SendText("abc");
  EXPECT_EQ(f.state->output, "abc");
  EXPECT_EQ(f.line->txCount(), 0);
  f.state->writeRoom = 0;
  f.line->SendText("def");  // the line takes nothing: the send times out
  f.line->WaitSent();
  EXPECT_EQ(f.state->waits, 1) << "one time-out for the text, none in WaitSent";
  EXPECT_EQ(f.line->txCount(), 0);
}

TEST(SerialLineDirect, SendTextWaitsForRoomWithinTheTimeOut) {
  FakeLine f(Bios());
  f.state->writeRoom = 2;
  // Six bytes go out two at a time, with room for two more appearing at each wait. A text on the
  // direct driver is given up when a wait brings no room, not because it needs several writes.
  f.state->onWait = [](FakeLineState& s, int) {
    s.writeRoom = 2;
    return true;
  };
  f.line->SendText("abcdef");
  EXPECT_EQ(f.state->output, "abcdef");
}

TEST(SerialLineDirect, ReadCharGives227WithoutCarrier) {
  FakeLine f(Bios());
  f.state->input = "Z";
  EXPECT_EQ(f.line->ReadChar(), 'Z');
  f.state->modemLines &= ~TIOCM_CD;
  EXPECT_EQ(f.line->ReadChar(), 227);
}

// ---- a line's end ----

// SendLineEnd sends what SendText of CR LF sends, and leaves the line as that does: on both
// drivers, lean and exact, after a colour not yet sent, inside an unfinished sequence, after a
// clear (which a second clear repeats), and on a line that hung up.
TEST(SerialLineEnd, IsSentAsTheTextOfItsCrAndLf) {
  // Each entry brings the line into a state that a line end might disturb. The first two numbers
  // of a mark are the position and length of its code: in "ab\x1b[0;1;31m" the code starts at 2
  // and is 9 bytes long.
  struct Before {
    const char* name;
    std::string text;
    std::vector<PenMark> marks;  // the door's colour codes in it
    bool hangUp = false;
  };
  const std::vector<Before> befores = {
      {"nothing", "", {}},
      {"a marked colour not yet sent", "ab\x1b[0;1;31m", {{2, 9, 0x0C}}},
      {"a marked colour sent", "\x1b[0;1;31mab", {{0, 9, 0x0C}}},
      {"a colour code of the file's", "\x1b[0;1;32mxy", {}},
      {"an unfinished sequence", "a\x1b[1;", {}},
      {"an escape alone", "a\x1b", {}},
      {"a clear", "\x1b[2J\x1b[H", {}},
      {"a hang-up", "ab", {}, true},
  };
  // What follows the line end shows the state it left: the pen, the clear, the sequence.
  const std::string after = "\x1b[1;31m\x1b[2J\x1b[Hz\r\n";
  for (const bool bios : {true, false}) {
    for (const bool lean : {true, false}) {
      for (const Before& b : befores) {
        SCOPED_TRACE(::testing::Message()
                     << b.name << (bios ? ", direct" : ", ring") << (lean ? ", lean" : ", exact"));
        LineSettings settings;
        settings.serialBios = bios;
        settings.lean = lean;
        // Two equal lines go through the same history and differ in a single call. Without modem
        // lines the loss of the carrier has to come from hangUp, which the line notices when
        // CarrierPresent is called.
        FakeLine byText(settings, /*serialTty=*/false);
        FakeLine byLineEnd(settings, /*serialTty=*/false);
        for (FakeLine* f : {&byText, &byLineEnd}) {
          f->line->SendText(b.text, b.marks);
          if (b.hangUp) {
            f->state->hangUp = true;
            f->line->CarrierPresent();
          }
        }
        byText.line->SendText("\r\n");
        byLineEnd.line->SendLineEnd();
        // This is compared before `after` is sent, because sending it would change the state in
        // question. The outputs are compared once everything has been flushed and has left the
        // ring.
        EXPECT_EQ(byLineEnd.line->TakesQuietly(after), byText.line->TakesQuietly(after));
        for (FakeLine* f : {&byText, &byLineEnd}) {
          f->line->SendText(after);
          f->line->FlushOutput();
          f->line->WaitSent();
        }
        EXPECT_EQ(byLineEnd.state->output, byText.state->output);
        EXPECT_EQ(byText.line->hungUp(), b.hangUp);
        EXPECT_EQ(byLineEnd.line->hungUp(), b.hangUp);
      }
    }
  }
}

}  // namespace
}  // namespace qg
