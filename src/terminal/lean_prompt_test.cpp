// A prompt on the lean line and on the exact one: the lean line sends the prompt in one write
// before the door waits for the caller's first key, echoes each later key as the key alone, and
// the caller receives the same screen either way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/input_rig.h"

namespace qg {
namespace {

using inputrig::InputRig;

LineSettings Line(bool lean) {
  LineSettings s = inputrig::RemoteLine();
  s.lean = lean;
  return s;
}

struct PromptCall {
  std::vector<std::string> writes;  // each write of the door, in order
  std::string stacked;              // the answer taken
};

// The caller answers "yes" to a colour prompt, a key a second, then Enter.
PromptCall AskContinue(bool lean) {
  InputRig rig({1992, 12, 31, 12, 0, 0, 0}, Line(lean));
  rig.state.ansiColor = true;
  rig.waiter.CallerTypesAt(1000, "y");
  rig.waiter.CallerTypesAt(2000, "e");
  rig.waiter.CallerTypesAt(3000, "s");
  rig.waiter.CallerTypesAt(4000, "\r");
  rig.input.AskPrompt("Continue?", "(Y/N)");
  rig.line.WaitSent();
  return {rig.traffic->writes, rig.state.stackedAnswers.str()};
}

std::string Joined(const std::vector<std::string>& writes, std::size_t from, std::size_t to) {
  std::string all;
  for (std::size_t i = from; i < to && i < writes.size(); ++i) all += writes[i];
  return all;
}

TEST(LeanPrompt, GoesOutInOneWriteAndEchoesEachLaterKeyAlone) {
  const PromptCall lean = AskContinue(true);
  EXPECT_EQ(lean.stacked, "YES");
  ASSERT_GE(lean.writes.size(), 4u);
  // Prompt and choices in their colours, then the answer's colour held back for the first key.
  EXPECT_EQ(lean.writes[0], "\x1b[0;1;33mContinue? \x1b[32m(Y/N)");
  EXPECT_EQ(lean.writes[1], "\x1b[0my");
  EXPECT_EQ(lean.writes[2], "e");
  EXPECT_EQ(lean.writes[3], "s");
}

TEST(LeanPrompt, TheExactLineSendsEveryTextAsItComes) {
  const PromptCall exact = AskContinue(false);
  EXPECT_EQ(exact.stacked, "YES");
  // The same prompt in pieces, and the default colour before each echo.
  const std::string prompt = "\x1b[0;1;33mContinue? \x1b[0;1;32m(Y/N)\x1b[0m";
  std::size_t firstEcho = 0;
  while (firstEcho < exact.writes.size() && exact.writes[firstEcho] != "y") ++firstEcho;
  ASSERT_LT(firstEcho, exact.writes.size());
  EXPECT_GT(firstEcho, 1u) << "the prompt went out in more than one write";
  EXPECT_EQ(Joined(exact.writes, 0, firstEcho), prompt + "\x1b[0m");
  EXPECT_EQ(exact.writes[firstEcho + 1], "\x1b[0m");
  EXPECT_EQ(exact.writes[firstEcho + 2], "e");
}

}  // namespace
}  // namespace qg
