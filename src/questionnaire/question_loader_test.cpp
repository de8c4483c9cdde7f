// Loading question sets and choice files: names, the conference flag blocks beside each
// record, reports of files that cannot be opened, and files that end inside a record.

#include "questionnaire/question_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/file_layer.h"
#include "dosfile/runtime_error.h"
#include "questionnaire/questionnaire_state.h"
#include "questionnaire/quiz_rig_test.h"
#include "support/input_rig.h"
#include "support/scratch_dir.h"
#include "util/clock.h"

namespace qg {
namespace {

using namespace quiztest;

// Members are built in declaration order, so the clock, files, flags, reporter and state exist
// before the loader, which keeps references to them. The scratch directory comes first and so
// outlives them all on the way down.
struct LoaderRig {
  LoaderRig() : files(clock), reporter(flags), loader(files, reporter, flags, state) {}
  test::ScratchWorkDir dir{"questions"};
  ManualClock clock;
  FileLayer files;
  DoorFlags flags;
  RecordingReporter reporter;
  QuestionnaireState state;
  QuestionLoader loader;
};

QuestionFixture Asking(const std::string& text) {
  QuestionFixture q;
  q.question = text;
  return q;
}

TEST(ReadQuestionSet, HeaderAloneIsASetOfNoQuestions) {
  LoaderRig t;
  // The two bytes are the header, a 16-bit number of conferences, here 0. No record follows, and
  // the file still loads: a set of no questions differs from a failed open by the result and
  // questionSetLoaded, not by the count.
  WriteBytes("EMPTY.DTA", {0, 0});
  t.state.questionSetName = "EMPTY";
  EXPECT_TRUE(t.loader.ReadQuestionSet());
  EXPECT_EQ(t.state.questions.Count(), 0);
  EXPECT_TRUE(t.state.questionSetLoaded);
  EXPECT_TRUE(t.flags.configLoaded);
  EXPECT_TRUE(t.reporter.reports.empty());
}

TEST(ReadQuestionSet, NameBeforeItsFirstDotGetsTheExtension) {
  const struct {
    std::string given;
    std::string opened;
  } cases[] = {
      {"SURVEY", "SURVEY.DTA"},
      {"SURVEY.XYZ", "SURVEY.DTA"},
      {"SURVEY.DTA", "SURVEY.DTA"},
      {"SURVEY.A.B", "SURVEY.DTA"},
  };
  for (const auto& c : cases) {
    // A fresh rig for each name, so that a count of 1 cannot be left over from the name before.
    LoaderRig t;
    WriteQuestionSet("SURVEY.DTA", {Asking("ONE?")});
    t.state.questionSetName = c.given;
    EXPECT_TRUE(t.loader.ReadQuestionSet()) << c.given;
    // The state holds the name that was opened, not the one given: "SURVEY.A.B" is cut at its
    // first dot and becomes "SURVEY.DTA".
    EXPECT_EQ(t.state.questionSetName.str(), c.opened);
    EXPECT_EQ(t.state.questions.Count(), 1) << c.given;
  }
}

// N = 9: two bytes of flags after every record, bits 0 to 8 meaningful; the block beside each
// record is as long as the door's conference set when that is longer, zeros beyond the file's.
TEST(ReadQuestionSet, NineConferencesGiveTwoFlagBytesPerRecord) {
  LoaderRig t;
  // Four bytes are more than the two that 9 conferences take in the file, so each fetched block
  // must be filled up with two zero bytes.
  t.state.conferenceSetSize = 4;
  QuestionFixture first = Asking("FIRST?");
  // Conference n is bit n % 8 of byte n / 8: conference 8 is bit 0 of the second byte, conference
  // 7 is bit 7 (0x80) of the first.
  first.flags = {0x01, 0x01};  // conferences 0 and 8
  QuestionFixture second = Asking("SECOND?");
  second.flags = {0x80, 0x00};  // conference 7
  WriteQuestionSet("FLAGS.DTA", {first, second}, 9);
  t.state.questionSetName = "FLAGS";
  ASSERT_TRUE(t.loader.ReadQuestionSet());
  ASSERT_EQ(t.state.questions.Count(), 2);
  EXPECT_EQ(t.state.questionFlagsSize, 2);
  EXPECT_EQ(t.state.highestConference, 9);
  // Fetched in reverse order, so that the result has to come from the position asked for and not
  // from the record read last.
  ASSERT_TRUE(t.loader.FetchQuestion(2));
  EXPECT_EQ(t.state.currentQuestion.questionText(), "SECOND?");
  EXPECT_EQ(t.state.currentQuestionFlags, (ConferenceFlags{0x80, 0, 0, 0}));
  ASSERT_TRUE(t.loader.FetchQuestion(1));
  EXPECT_EQ(t.state.currentQuestion.questionText(), "FIRST?");
  EXPECT_EQ(t.state.currentQuestionFlags, (ConferenceFlags{0x01, 0x01, 0, 0}));
}

TEST(ReadQuestionSet, NoConferencesGiveZeroBlocksOfTheSetsSize) {
  LoaderRig t;
  // With a header of 0 no flag bytes stand between the records. The second record reads correctly
  // just when the loader skips none, and the block of three zeros comes from this size alone.
  t.state.conferenceSetSize = 3;
  t.state.highestConference = 40;
  WriteQuestionSet("PLAIN.DTA", {Asking("A?"), Asking("B?")}, 0);
  t.state.questionSetName = "PLAIN";
  ASSERT_TRUE(t.loader.ReadQuestionSet());
  ASSERT_EQ(t.state.questions.Count(), 2);
  EXPECT_EQ(t.state.questionFlagsSize, 0);
  EXPECT_EQ(t.state.highestConference, 40);  // a header of 0 replaces nothing
  ASSERT_TRUE(t.loader.FetchQuestion(2));
  EXPECT_EQ(t.state.currentQuestion.questionText(), "B?");
  EXPECT_EQ(t.state.currentQuestionFlags, (ConferenceFlags{0, 0, 0}));
}

TEST(ReadQuestionSet, MissingFileIsReportedAndLeavesTheStoreEmpty) {
  LoaderRig t;
  // A set is loaded first so that the failed load has something to empty. On an untouched store
  // the checks for no questions and no flags would prove nothing.
  WriteQuestionSet("OLD.DTA", {Asking("OLD?")});
  t.state.questionSetName = "OLD";
  ASSERT_TRUE(t.loader.ReadQuestionSet());
  ASSERT_EQ(t.state.questions.Count(), 1);

  t.state.questionSetName = "MISSING";
  EXPECT_FALSE(t.loader.ReadQuestionSet());
  EXPECT_EQ(t.state.questions.Count(), 0);
  EXPECT_TRUE(t.state.questionFlags.empty());
  EXPECT_FALSE(t.state.questionSetLoaded);
  EXPECT_FALSE(t.flags.configLoaded);
  EXPECT_TRUE(t.flags.errorLogged);
  ASSERT_EQ(t.reporter.reports.size(), 1u);
  EXPECT_EQ(t.reporter.reports[0].code, 2);
  EXPECT_EQ(t.reporter.reports[0].file, "MISSING.DTA");
  EXPECT_EQ(t.reporter.reports[0].operation, '1');
}

// A file that ends inside its header, a record or a record's flags is a failed read, which the
// door's exit handler turns into its fatal report; it is never a short set.
TEST(ReadQuestionSet, FileEndingInsideARecordIsAReadFailure) {
  QuestionFixture q = Asking("CUT?");
  q.flags = {0xFF, 0x01};
  const std::vector<std::uint8_t> whole =
      FileBytes(9, {QuestionBytes(q), QuestionBytes(q)}, {q.flags, q.flags});
  // A record takes 548 bytes and its flags 2, after a header of 2. The cuts fall before the
  // header, inside it, inside the first record, between that record and its flags, between its two
  // flag bytes, and one byte short of the end of the second record.
  const std::size_t cuts[] = {0, 1, 2 + 100, 2 + 548, 2 + 548 + 1, 2 + 550 + 547};
  for (std::size_t cut : cuts) {
    LoaderRig t;
    WriteBytes("CUT.DTA", std::vector<std::uint8_t>(whole.begin(), whole.begin() + cut));
    t.state.questionSetName = "CUT";
    EXPECT_THROW(t.loader.ReadQuestionSet(), IoError) << "cut at " << cut;
  }
  // The uncut file of 2 + 2 * 550 = 1102 bytes loads, which shows that the failures above come
  // from the cuts and not from the contents.
  LoaderRig t;
  WriteBytes("CUT.DTA", whole);
  t.state.questionSetName = "CUT";
  EXPECT_TRUE(t.loader.ReadQuestionSet());
  EXPECT_EQ(t.state.questions.Count(), 2);
}

TEST(ReadChoiceFile, LoadsTheChoicesWithTheirFlags) {
  LoaderRig t;
  t.state.conferenceSetSize = 1;
  // A header of 5 must replace this 3, and 5 conferences fit in one flag byte per choice.
  t.state.highestConference = 3;
  ChoiceFixture red = Choice("RED");
  red.flags = {0x04};
  ChoiceFixture any = Choice("~");
  WriteChoiceFile("COLORS.MNU", {red, any}, 5);
  // The extension given is dropped for choice files too, so a name ending in ".LST" opens
  // "COLORS.MNU".
  t.state.choiceFileName = "COLORS.LST";
  ASSERT_TRUE(t.loader.ReadChoiceFile());
  EXPECT_EQ(t.state.choiceFileName.str(), "COLORS.MNU");
  ASSERT_EQ(t.state.choices.Count(), 2);
  EXPECT_EQ(t.state.choiceFlagsSize, 1);
  EXPECT_EQ(t.state.highestConference, 5);
  EXPECT_TRUE(t.state.choiceFileLoaded);
  ASSERT_TRUE(t.loader.FetchChoice(1));
  EXPECT_EQ(t.state.currentChoice.choiceText(), "RED");
  EXPECT_EQ(t.state.currentChoiceFlags, (ConferenceFlags{0x04}));
  ASSERT_TRUE(t.loader.FetchChoice(2));
  EXPECT_EQ(t.state.currentChoice.choiceText(), "~");
}

// A choice file that cannot be opened clears the same configLoaded flag as a missing question set,
// and the name reported is the one with the extension added.
TEST(ReadChoiceFile, MissingFileIsReportedOnce) {
  LoaderRig t;
  t.state.choiceFileName = "NOPE";
  EXPECT_FALSE(t.loader.ReadChoiceFile());
  EXPECT_FALSE(t.flags.configLoaded);
  ASSERT_EQ(t.reporter.reports.size(), 1u);
  EXPECT_EQ(t.reporter.reports[0].file, "NOPE.MNU");
}

TEST(FetchQuestion, OutsideTheSetLeavesTheWorkingCopy) {
  LoaderRig t;
  WriteQuestionSet("ONE.DTA", {Asking("ONLY?")});
  t.state.questionSetName = "ONE";
  ASSERT_TRUE(t.loader.ReadQuestionSet());
  // Marks the working copy with a text that is in no record, so that a fetch which copied anything
  // would be seen. Positions count from 1, so both 0 and 2 lie outside a set of one record.
  t.state.currentQuestion.SetText(QuestionRecord::kQuestionText, "KEPT");
  EXPECT_FALSE(t.loader.FetchQuestion(2));
  EXPECT_FALSE(t.loader.FetchQuestion(0));
  EXPECT_EQ(t.state.currentQuestion.questionText(), "KEPT");
}

}  // namespace
}  // namespace qg
