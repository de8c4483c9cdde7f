// Navigation between question sets (branches, calls and their returns, with the calling set's
// answer file) and the effects of answers on the upgrade settings and the conference set.

#include "questionnaire/navigation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "questionnaire/quiz_rig_test.h"
#include "support/case_name.h"

namespace qg {
namespace {

using namespace quiztest;
using Names = std::vector<std::string>;

const std::string kStars(62, '*');
const std::string kHeader = "\r\n" + kStars + "\r\nFrom: JOHN DOE, 12-31-92 (12:00)\r\n";

// A question that takes any answer of up to 10 characters and records it.
QuestionFixture Ask(const std::string& text) {
  QuestionFixture q;
  q.question = text;
  q.min = "1";
  q.max = "10";
  q.type = "N";
  return q;
}

// A question whose every answer earns its branch (type X with no parameter).
QuestionFixture Call(const std::string& text, const std::string& target, bool comeBack) {
  QuestionFixture q = Ask(text);
  q.type = "X";
  q.branch = true;
  q.target = target;
  q.returns = comeBack;
  return q;
}

QuestionFixture WithAnswerFile(QuestionFixture q, const std::string& kind,
                               const std::string& name) {
  q.kind = kind;
  q.file = name;
  return q;
}

// A branch with return: the called set from its first question, then the question after the
// branching one; the answers go on into the calling set's answer file without a new header.
TEST(Navigation, CallReturnsToTheNextQuestionAndItsAnswerFile) {
  QuizRig t;
  WriteQuestionSet(
      "A.DTA", {WithAnswerFile(Ask("A1?"), "ANS", "A.ANS"), Call("A2?", "B", true), Ask("A3?")});
  WriteQuestionSet("B.DTA", {Ask("B1?"), Ask("B2?")});
  t.Answers({"a1", "a2", "b1", "b2", "a3"});
  t.Run("A");
  EXPECT_EQ(t.Asked(), (Names{"A1?", "A2?", "B1?", "B2?", "A3?"}));
  EXPECT_EQ(ReadText("A.ANS"), kHeader +
                                   "Q: A1?\r\nA: a1\r\n"
                                   "Q: A2?\r\nA: a2\r\n"
                                   " \r\n"  // the set was left
                                   "Q: A3?\r\nA: a3\r\n");
  EXPECT_EQ(t.state.questionSetName.str(), "A.DTA");
  EXPECT_EQ(t.state.returns.Count(), 0);
  EXPECT_EQ(t.state.callDepth, 0);
  EXPECT_TRUE(t.state.ansFileOpen);
  EXPECT_FALSE(t.r.flags.logoffRequested);
}

TEST(Navigation, BranchWithoutReturnNeverComesBack) {
  QuizRig t;
  WriteQuestionSet("A.DTA", {Call("A1?", "B", false), Ask("A2?")});
  WriteQuestionSet("B.DTA", {Ask("B1?")});
  t.Answers({"a1", "b1"});
  t.Run("A");
  EXPECT_EQ(t.Asked(), (Names{"A1?", "B1?"}));
  EXPECT_EQ(t.state.returns.Count(), 0);
  EXPECT_EQ(t.state.questionSetName.str(), "B.DTA");
}

// Inside a called set, a branch without return replaces that set; the end of the replacing
// set returns to the point saved by the call.
TEST(Navigation, BranchInsideACalledSetReturnsToTheCaller) {
  QuizRig t;
  WriteQuestionSet("A.DTA", {Call("A1?", "B", true), Ask("A2?")});
  WriteQuestionSet("B.DTA", {Call("B1?", "C", false), Ask("B2?")});
  WriteQuestionSet("C.DTA", {Ask("C1?")});
  t.Answers({"a1", "b1", "c1", "a2"});
  t.Run("A");
  EXPECT_EQ(t.Asked(), (Names{"A1?", "B1?", "C1?", "A2?"}));
  EXPECT_EQ(t.state.returns.Count(), 0);
  EXPECT_EQ(t.state.callDepth, 0);
}

// A choice with branch and return in a question whose own return flag is "Y" pushes one
// return point: the calling set's rest is asked once.
TEST(Navigation, ChoiceAndQuestionReturnFlagsPushOnePoint) {
  QuizRig t;
  ChoiceFixture go = Choice("~");
  go.branch = true;
  go.target = "B";
  go.returns = true;
  WriteChoiceFile("WAYS.MNU", {go});
  QuestionFixture pick = Ask("A1?");
  pick.type = "M";
  pick.parameter = "WAYS";
  pick.returns = true;
  WriteQuestionSet("A.DTA", {pick, Ask("A2?")});
  WriteQuestionSet("B.DTA", {Ask("B1?")});
  t.Answers({"anything", "b1", "a2", "again"});
  t.Run("A");
  EXPECT_EQ(t.Asked(), (Names{"A1?", "B1?", "A2?"}));
  EXPECT_EQ(t.state.returns.Count(), 0);
  EXPECT_EQ(t.state.callDepth, 0);
}

TEST(Navigation, ChoiceReturnFlagAloneMakesACall) {
  QuizRig t;
  ChoiceFixture go = Choice("GO");
  go.branch = true;
  go.target = "B";
  go.returns = true;
  WriteChoiceFile("WAYS.MNU", {go});
  QuestionFixture pick = Ask("A1?");
  pick.type = "M";
  pick.parameter = "WAYS";
  pick.target = "C";  // the question's own target is not taken
  WriteQuestionSet("A.DTA", {pick, Ask("A2?")});
  WriteQuestionSet("B.DTA", {Ask("B1?")});
  WriteQuestionSet("C.DTA", {Ask("C1?")});
  t.Answers({"go", "b1", "a2"});
  t.Run("A");
  EXPECT_EQ(t.Asked(), (Names{"A1?", "B1?", "A2?"}));
}

// A call made by the last question of a called set comes back after that set's end, and so
// goes on back to the set that called it.
TEST(Navigation, ReturnAfterTheLastQuestionGoesOnToTheOuterCaller) {
  QuizRig t;
  WriteQuestionSet("A.DTA", {Call("A1?", "B", true), Ask("A2?")});
  WriteQuestionSet("B.DTA", {Call("B1?", "C", true)});
  WriteQuestionSet("C.DTA", {Ask("C1?")});
  t.Answers({"a1", "b1", "c1", "a2"});
  t.Run("A");
  EXPECT_EQ(t.Asked(), (Names{"A1?", "B1?", "C1?", "A2?"}));
  EXPECT_EQ(t.state.returns.Count(), 0);
  EXPECT_EQ(t.state.callDepth, 0);
}

// The first set is named with its directory (longer than 12 characters): the return opens the
// same file again.
TEST(Navigation, CallFromASetNamedWithItsDirectoryComesBack) {
  QuizRig t;
  mkdir("QUIZZES", 0755);
  WriteQuestionSet("QUIZZES/MAINSET.DTA", {Call("M1?", "B", true), Ask("M2?")});
  WriteQuestionSet("B.DTA", {Ask("B1?")});
  t.Answers({"m1", "b1", "m2"});
  t.Run("QUIZZES\\MAINSET");
  EXPECT_EQ(t.Asked(), (Names{"M1?", "B1?", "M2?"}));
  EXPECT_TRUE(t.reporter.reports.empty());
}

// A branch target that cannot be opened is reported; the questionnaire ends there with
// configLoaded cleared, and no return is attempted.
TEST(Navigation, MissingBranchTargetEndsTheQuestionnaire) {
  QuizRig t;
  WriteQuestionSet("A.DTA", {Call("A1?", "NOSUCH", true), Ask("A2?")});
  t.Answers({"a1", "a2"});
  t.Run("A");
  EXPECT_EQ(t.Asked(), (Names{"A1?"}));
  ASSERT_EQ(t.reporter.reports.size(), 1u);
  EXPECT_EQ(t.reporter.reports[0].file, "NOSUCH.DTA");
  EXPECT_FALSE(t.r.flags.configLoaded);
  EXPECT_EQ(t.state.questions.Count(), 0);
}

TEST(Navigation, EmptyCalledSetReturnsAtOnce) {
  QuizRig t;
  WriteQuestionSet("A.DTA", {Call("A1?", "EMPTY", true), Ask("A2?")});
  WriteQuestionSet("EMPTY.DTA", {});
  t.Answers({"a1", "a2"});
  t.Run("A");
  EXPECT_EQ(t.Asked(), (Names{"A1?", "A2?"}));
}

// ---- effects on the upgrade settings ----

void Configure(UpgradeSettings& s) {
  const char* values[] = {"20", "60", "1000", "0", "30", "10"};
  for (std::size_t i = 0; i < 6; ++i) s.Set(i, values[i]);
}

std::vector<std::string> Settings(const UpgradeSettings& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < 6; ++i) out.push_back(s.Get(i));
  return out;
}

QuestionFixture Qualifying(const std::string& text, std::array<std::string, 6> values) {
  QuestionFixture q = Ask(text);
  q.type = "W";
  q.parameter = "YES";
  q.upgrade = true;
  q.values = values;
  return q;
}

// "~" leaves the configured setting; a value with a sign replaces the setting as text.
TEST(AnswerEffects, QualifyingAnswerAppliesTheQuestionsValues) {
  QuizRig t;
  Configure(t.state.upgradeSettings);
  WriteQuestionSet("A.DTA", {Qualifying("PAY?", {"+10", "~", "500", "1~", "U", "~"})});
  t.Answers({"yes"});
  t.Run("A");
  EXPECT_EQ(Settings(t.state.upgradeSettings), (Names{"+10", "60", "500", "0", "U", "10"}));
}

TEST(AnswerEffects, AnswerThatDoesNotQualifyChangesNothing) {
  QuizRig t;
  Configure(t.state.upgradeSettings);
  WriteQuestionSet("A.DTA", {Qualifying("PAY?", {"99", "99", "99", "99", "99", "99"})});
  t.Answers({"no"});
  t.Run("A");
  EXPECT_EQ(Settings(t.state.upgradeSettings), (Names{"20", "60", "1000", "0", "30", "10"}));
}

// A type R answer without the parameter makes every setting "~"; a later question's upgrade
// sets them again.
TEST(AnswerEffects, RefusalClearsTheSettingsUntilALaterUpgrade) {
  QuizRig t;
  Configure(t.state.upgradeSettings);
  QuestionFixture agree = Ask("AGREE?");
  agree.type = "R";
  agree.parameter = "I AGREE";
  WriteQuestionSet("A.DTA",
                   {agree, Ask("MORE?"), Qualifying("PAY?", {"50", "~", "~", "~", "~", "~"})});
  t.Answers({"no", "x", "yes"});
  t.Run("A");
  EXPECT_EQ(Settings(t.state.upgradeSettings), (Names{"50", "~", "~", "~", "~", "~"}));
  EXPECT_FALSE(t.state.skipUpgrade);  // the last question asked allowed it
}

// A record that asks nothing does not earn the previous answer's upgrade with its own values.
TEST(AnswerEffects, RecordAskingNothingEarnsNothing) {
  QuizRig t;
  Configure(t.state.upgradeSettings);
  QuestionFixture note;
  note.comment = "Thank you";
  note.upgrade = true;
  note.values = {"255", "255", "255", "255", "255", "255"};
  WriteQuestionSet("A.DTA", {Qualifying("PAY?", {"50", "~", "~", "~", "~", "~"}), note});
  t.Answers({"yes"});
  t.Run("A");
  EXPECT_EQ(Settings(t.state.upgradeSettings), (Names{"50", "60", "1000", "0", "30", "10"}));
}

struct ConferenceCase {
  const char* name;
  bool usersSys;
  bool classic;
  std::string answer;
  std::vector<std::uint8_t> expected;
};

void PrintTo(const ConferenceCase& c, std::ostream* os) {
  *os << c.name;
}

class ConferenceFlagsTable : public ::testing::TestWithParam<ConferenceCase> {};

// Conference flags are combined only when the record's upgrade takes effect and the PCBoard
// version was recognised; flags beyond the door's set are not combined.
TEST_P(ConferenceFlagsTable, CombinedWhenTheUpgradeTakesEffect) {
  const ConferenceCase& c = GetParam();
  QuizRig t;
  t.r.flags.usersSysMode = c.usersSys;
  t.r.flags.classicUserMode = c.classic;
  t.MakeConferenceSet(2);
  QuestionFixture q = Qualifying("JOIN?", {"~", "~", "~", "~", "~", "~"});
  q.flags = {0x02, 0x80, 0xFF};  // conferences 1, 15 and 16 to 23
  WriteQuestionSet("A.DTA", {q}, 24);
  t.Answers({c.answer});
  t.Run("A");
  EXPECT_EQ(t.state.conferenceSet, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ConferenceFlagsTable,
    ::testing::Values(ConferenceCase{"Classic", false, true, "yes", {0x03, 0x80}},
                      ConferenceCase{"UsersSys", true, false, "yes", {0x03, 0x80}},
                      ConferenceCase{"VersionNotRecognised", false, false, "yes", {0x01, 0x00}},
                      ConferenceCase{"NotQualifying", false, true, "no", {0x01, 0x00}}),
    test::CaseName());

TEST(AnswerEffects, ChoiceFlagsAreCombinedWithItsUpgrade) {
  QuizRig t;
  t.MakeConferenceSet(1);
  ChoiceFixture red = Choice("RED");
  red.upgrade = true;
  red.flags = {0x10};
  ChoiceFixture other = Choice("~");
  other.flags = {0x20};  // selected without upgrade: not combined
  WriteChoiceFile("COLORS.MNU", {red, other}, 8);
  QuestionFixture pick = Ask("COLOUR?");
  pick.type = "M";
  pick.parameter = "COLORS";
  pick.upgrade = true;
  pick.flags = {0x40};  // the question's own: not combined, the choice decides
  WriteQuestionSet("A.DTA", {pick, pick}, 8);
  t.Answers({"red", "blue"});
  t.Run("A");
  EXPECT_EQ(t.state.conferenceSet, (std::vector<std::uint8_t>{0x11}));
}

TEST(OrConferenceFlags, ShortBlockCountsAsZeros) {
  QuestionnaireState s;
  s.conferenceSetSize = 3;
  s.conferenceSet = {0x01, 0x00, 0x00};
  OrConferenceFlags({0x0E}, s);
  EXPECT_EQ(s.conferenceSet, (std::vector<std::uint8_t>{0x0F, 0x00, 0x00}));
}

}  // namespace
}  // namespace qg
