// Output collected on the caller's line (a display file shown): the same bytes in the same
// order, in few writes, sent before anything reads or waits on the line, held by a pause and
// dropped by a cancel. Both drivers.

#include <sys/ioctl.h>

#include <functional>
#include <memory>
#include <ostream>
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

struct Driver {
  const char* name;
  bool serialBios;
};
void PrintTo(const Driver& d, std::ostream* os) {
  *os << d.name;
}

struct Line {
  std::shared_ptr<FakeLineState> state = std::make_shared<FakeLineState>();
  std::unique_ptr<SerialLine> line;

  explicit Line(bool serialBios, bool lean = false) {
    LineSettings s;
    s.comPort = 1;
    s.serialBios = serialBios;
    s.lean = lean;
    line = std::make_unique<SerialLine>(s, std::make_unique<FakeLineDevice>(state));
    line->OpenPort();
  }
};

class Collected : public ::testing::TestWithParam<Driver> {
 protected:
  Line l_{GetParam().serialBios};
};

// A display's lines as the router sends them: the text, a wait for room in the ring, then CR
// and LF as two texts.
std::string SendLines(SerialLine& line, int count) {
  std::string sent;
  for (int i = 0; i < count; ++i) {
    const std::string text = "Line " + std::to_string(i) + " of the bulletin, \xDB\xB2 $5.00";
    line.SendText(text);
    line.WaitRoom();
    line.SendText("\r");
    line.SendText("\n");
    sent += text + "\r\n";
  }
  return sent;
}

TEST_P(Collected, ReachesTheCallerUnchangedInFewWrites) {
  std::string sent;
  {
    CollectedOutput collected(*l_.line);
    l_.line->SendText("Hi");
    EXPECT_EQ(l_.state->output, "") << "a short text waits in the stage";
    sent = "Hi" + SendLines(*l_.line, 1000);
  }
  EXPECT_EQ(l_.state->output, sent);
  // 3000 texts; a stage of some thousand bytes makes a write of many lines.
  EXPECT_LE(l_.state->writeCalls, static_cast<int>(sent.size() / 1000) + 2);
}

TEST_P(Collected, WithoutCollectingEachTextLeavesAtOnce) {
  l_.line->SendText("Hi");
  EXPECT_EQ(l_.state->output, "Hi");
  l_.line->SendText("!");
  EXPECT_EQ(l_.state->output, "Hi!");
  EXPECT_EQ(l_.state->writeCalls, 2);
}

TEST_P(Collected, OnlyTheOutermostEndSendsTheRest) {
  CollectedOutput outer(*l_.line);
  {
    CollectedOutput inner(*l_.line);
    l_.line->SendText("More: ");
  }
  EXPECT_EQ(l_.state->output, "");
  l_.line->CollectOutput(false);
  EXPECT_EQ(l_.state->output, "More: ");
  l_.line->CollectOutput(true);  // the guard's own end follows
}

TEST_P(Collected, ACancelDropsWhatIsStaged) {
  {
    CollectedOutput collected(*l_.line);
    l_.line->SendText("abc");
    l_.line->CancelRings();
    l_.line->SendText("^K");
  }
  EXPECT_EQ(l_.state->output, "^K");
}

// Every step that reads or waits on the line, or hangs it up, sends the stage first: a
// prompt reaches the caller before the door waits for the answer.
struct StepCase {
  const char* name;
  std::function<void(SerialLine&, FakeLineState&)> step;
};

class StagedBeforeStep : public ::testing::TestWithParam<std::tuple<Driver, StepCase>> {};

TEST_P(StagedBeforeStep, SendsWhatIsStaged) {
  Line l(std::get<0>(GetParam()).serialBios);
  l.line->CollectOutput(true);
  l.line->SendText("Your answer? ");
  ASSERT_EQ(l.state->output, "");
  std::get<1>(GetParam()).step(*l.line, *l.state);
  EXPECT_EQ(l.state->output, "Your answer? ");
  l.line->CollectOutput(false);
  EXPECT_EQ(l.state->output, "Your answer? ") << "sent once";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StagedBeforeStep,
    ::testing::Combine(
        ::testing::Values(Driver{"Ring", false}, Driver{"Direct", true}),
        ::testing::Values(
            StepCase{"CharReady", [](SerialLine& l, FakeLineState&) { l.CharReady(); }},
            StepCase{"ReadChar",
                     [](SerialLine& l, FakeLineState& s) {
                       s.input = "Y";
                       EXPECT_EQ(l.ReadChar(), 'Y');
                     }},
            StepCase{"WaitSent", [](SerialLine& l, FakeLineState&) { l.WaitSent(); }},
            StepCase{"FlushOutput", [](SerialLine& l, FakeLineState&) { l.FlushOutput(); }},
            StepCase{"DropDtr", [](SerialLine& l, FakeLineState&) { l.DropDtr(); }},
            StepCase{"ClosePort", [](SerialLine& l, FakeLineState&) { l.ClosePort(); }})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// A pseudo-terminal hands what it is given on in pieces of 2 KB: a display goes out as whole
// pieces (the direct driver's full stage is two of them, the ring moves one at a time), and what
// lies past them goes with the next write, on the exact line and on the lean one.
class CollectedPieces : public ::testing::TestWithParam<std::tuple<Driver, bool>> {};

TEST_P(CollectedPieces, ADisplayGoesOutInWholePiecesOfTheLine) {
  const auto [driver, lean] = GetParam();
  Line l(driver.serialBios, lean);
  std::string sent;
  {
    CollectedOutput collected(*l.line);
    sent = SendLines(*l.line, 1000);
  }
  l.line->WaitSent();  // the lean line keeps the rest for the door's next wait
  EXPECT_EQ(l.state->output, sent);
  const std::size_t piece =
      driver.serialBios ? SerialLine::kDirectStageSize : SerialLine::kLinePiece;
  const std::vector<std::size_t>& sizes = l.state->writeSizes;
  ASSERT_GE(sizes.size(), sent.size() / piece);
  for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], piece) << "write " << i;
  EXPECT_LE(sizes.back(), piece + 255);
}

INSTANTIATE_TEST_SUITE_P(Lines, CollectedPieces,
                         ::testing::Combine(::testing::Values(Driver{"Ring", false},
                                                              Driver{"Direct", true}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Lean" : "Exact");
                         });

class CollectedDirect : public ::testing::TestWithParam<bool> {};

TEST_P(CollectedDirect, AStageTheLineStopsTakingIsLostWhole) {
  Line l(true, GetParam());
  SerialLine& line = *l.line;
  FakeLineState* state = l.state.get();
  state->writeRoom = 100;  // then nothing within the time-out
  std::string sent;
  {
    CollectedOutput collected(line);
    sent = SendLines(line, 200);
    ASSERT_EQ(state->output, sent.substr(0, 100));
    state->writeRoom = static_cast<std::size_t>(-1);
    line.SendText("Next");
  }
  line.WaitSent();
  sent += "Next";
  // The stage that filled is lost from the line's 100th byte to its end, the bytes past the
  // written part included; what was staged after it arrives.
  ASSERT_LT(state->output.size(), sent.size());
  const std::size_t resumed = 100 + sent.size() - state->output.size();
  EXPECT_GT(resumed, SerialLine::kDirectStageSize);
  EXPECT_EQ(state->output, sent.substr(0, 100) + sent.substr(resumed));
}

INSTANTIATE_TEST_SUITE_P(Lines, CollectedDirect, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Lean" : "Exact"; });

TEST(CollectedRing, WhatWrapsAtTheRingsEndLeavesInOneWrite) {
  Line l(false);
  const std::string first(2000, 'a');
  l.line->SendText(first);
  ASSERT_EQ(l.state->output, first);
  // The line takes nothing for a while: the next 2000 bytes wait in the ring, from its place
  // 2001 round to 1000.
  l.state->writeRoom = 0;
  std::string second;
  for (int i = 0; i < 8; ++i) second += std::string(250, static_cast<char>('b' + i));
  l.line->SendText(second);
  ASSERT_EQ(l.line->txCount(), 2000);
  const int writesBefore = l.state->writeCalls;
  l.state->writeRoom = static_cast<std::size_t>(-1);
  l.line->WaitSent();
  EXPECT_EQ(l.state->output, first + second);
  EXPECT_EQ(l.state->writeCalls, writesBefore + 1);
}

TEST(CollectedRing, APausedLineIsNotWrittenUntilTheCallerResumes) {
  Line l(false);
  l.state->input = "\x13";
  l.line->Pump();
  ASSERT_TRUE(l.line->paused());
  {
    CollectedOutput collected(*l.line);
    SendLines(*l.line, 20);  // more than a stage's worth
  }
  EXPECT_EQ(l.state->output, "");
  l.state->input = "x";
  l.line->Pump();
  EXPECT_FALSE(l.line->paused());
  EXPECT_FALSE(l.state->output.empty());
}

TEST(CollectedRing, TheCallersCtrlKIsSeenWhenTheStageGoesOut) {
  Line l(false);
  int cancels = 0;
  l.line->onCancel = [&] { ++cancels; };
  CollectedOutput collected(*l.line);
  l.state->input = "\x0B";
  SendLines(*l.line, 100);
  EXPECT_EQ(cancels, 1) << "the line is looked at while output flows";
}

// A look at the line that finds nothing costs about what a write does: the ring driver looks
// once per some kilobytes written, not at every write, and a key the caller sends in the middle
// of a display is still seen within them.
TEST(CollectedRing, TheLineIsLookedAtOncePerSomeKilobytes) {
  Line l(false);
  {
    CollectedOutput collected(*l.line);
    SendLines(*l.line, 1000);
  }
  const int sent = static_cast<int>(l.state->output.size());
  ASSERT_GT(sent, 30000);
  EXPECT_GE(l.state->writeCalls, sent / 3000);
  EXPECT_LE(l.state->readCalls, sent / 8192 + 2);
}

TEST(CollectedRing, ACancelInTheMiddleOfADisplayIsSeenWithinSomeKilobytes) {
  Line l(false);
  l.state->inputAfter = 10000;
  l.state->inputLater = "\x0B";
  std::size_t sentAtCancel = 0;
  l.line->onCancel = [&] { sentAtCancel = l.state->output.size(); };
  CollectedOutput collected(*l.line);
  SendLines(*l.line, 1000);
  ASSERT_GT(sentAtCancel, 0u);
  EXPECT_LE(sentAtCancel, 10000u + 8192u + SerialLine::kRingSize);
}

TEST(CollectedRing, AHangUpIsSeenWhenTheStageGoesOut) {
  Line l(false);
  l.state->serialTty = false;
  l.state->hangUp = true;
  CollectedOutput collected(*l.line);
  SendLines(*l.line, 100);
  EXPECT_TRUE(l.line->hungUp());
  EXPECT_FALSE(l.line->CarrierPresent());
}

INSTANTIATE_TEST_SUITE_P(Drivers, Collected,
                         ::testing::Values(Driver{"Ring", false}, Driver{"Direct", true}),
                         test::CaseName());

}  // namespace
}  // namespace qg
