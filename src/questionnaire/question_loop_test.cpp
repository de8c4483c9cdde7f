// The question loop: the prompt and its length template, every answer type's acceptance and
// effects, the ten attempts, the comment fields, and the display file and comment steps.

#include "questionnaire/question_loop.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "questionnaire/quiz_rig_test.h"
#include "support/case_name.h"
#include "util/strings.h"

namespace qg {
namespace {

using namespace quiztest;

// Written out again instead of taken from Questionnaire, so that a change to the text shown to
// callers makes these tests fail.
constexpr std::string_view kUnacceptable = "Unacceptable response ...";

// One row of the answer table: a record as the file would hold it, with its lengths as text, the
// line the caller types, and what must follow. The effects default to false, so a row names just
// those it expects, in the order upgrade, branch, skip, logoffAfter, logoff.
struct TypeCase {
  const char* name;
  std::string type;
  std::string min;
  std::string max;
  std::string parameter;
  bool upgradeFlag;
  bool branchFlag;
  std::string answer;
  bool accepted;
  // Effects of an accepted answer.
  bool upgrade = false;
  bool branch = false;
  bool skip = false;
  bool logoffAfter = false;
  bool logoff = false;
};

// GoogleTest finds this by its name and prints the case's name in a failure, instead of the bytes
// of the struct.
void PrintTo(const TypeCase& c, std::ostream* os) {
  *os << c.name;
}

class AnswerTypes : public ::testing::TestWithParam<TypeCase> {};

// One answer is typed; a caller asked again hangs up, so an unacceptable answer shows up as
// one "Unacceptable response ..." and a second prompt.
TEST_P(AnswerTypes, AcceptanceAndEffects) {
  const TypeCase& c = GetParam();
  QuizRig t;
  QuestionFixture q = Asking("QUESTION?", c.type, c.min, c.max, c.parameter);
  q.upgrade = c.upgradeFlag;
  q.branch = c.branchFlag;
  t.SetQuestion(q);
  t.Answers({c.answer});
  // Called directly, without AskNextQuestion, so the navigator does not run and the requests can
  // be checked as the judgement left them.
  t.quiz.AskQuestion();
  const std::string shown = t.r.Caller();

  // After a refusal the second read finds the caller gone and the loop ends before judging again,
  // so answerAccepted still tells about the first answer.
  EXPECT_EQ(t.state.answerAccepted, c.accepted);
  EXPECT_EQ(Occurrences(shown, kUnacceptable), c.accepted ? 0 : 1);
  // The remaining checks are about an answer that counted. After a refusal the call has ended by
  // hanging up, so logoffRequested would say nothing about the answer type.
  if (!c.accepted) return;
  // As typed; a card check's outcome is recorded after it.
  EXPECT_EQ(t.state.answerText.str().substr(0, c.answer.size()), c.answer);
  EXPECT_EQ(t.state.upgradeRequested, c.upgrade);
  EXPECT_EQ(t.state.branchRequested, c.branch);
  EXPECT_EQ(t.state.skipUpgrade, c.skip);
  EXPECT_EQ(t.state.logoffAfterDialog, c.logoffAfter);
  EXPECT_EQ(t.r.flags.logoffRequested, c.logoff);
}

const bool U = true;   // upgrade flag "Y"
const bool Br = true;  // branch flag "Y"
const bool no = false;

// Rows come in pairs around each limit. For type C with 100 as parameter, 99 is accepted without
// effect, 100 already earns, and 40000 must not turn negative as a signed 16-bit number would. For
// type V, "4111 1111 11" has 12 characters with its blanks and is refused. In B_MinAboveMaxIsOpen
// the lengths 5 and 0 become 0 and 68, so an empty answer passes.
INSTANTIATE_TEST_SUITE_P(
    Table, AnswerTypes,
    ::testing::Values(
        // B: not blank over the first min characters.
        TypeCase{"B_ThreeBlanksAndALetter", "B", "3", "10", "", no, no, "   x", false},
        TypeCase{"B_TwoBlanksALetterAndMore", "B", "3", "10", "", no, no, "  xyz", true},
        TypeCase{"B_ShorterThanMin", "B", "3", "10", "", no, no, "ab", false},
        TypeCase{"B_MinZeroTakesAnEmptyAnswer", "B", "0", "0", "", no, no, "", true},
        TypeCase{"B_MinAboveMaxIsOpen", "B", "5", "0", "", no, no, "", true},
        // C: digits only; the upgrade from the parameter's number on.
        TypeCase{"C_150Over100", "C", "1", "5", "100", U, no, "150", true, true},
        TypeCase{"C_99Under100", "C", "1", "5", "100", U, no, "99", true},
        TypeCase{"C_DashBetweenDigits", "C", "1", "5", "100", U, no, "1-5", false},
        TypeCase{"C_EqualBranches", "C", "1", "5", "100", no, Br, "100", true, false, true},
        TypeCase{"C_BeyondSixteenBits", "C", "1", "5", "100", U, no, "40000", true, true},
        TypeCase{"C_Letters", "C", "1", "5", "100", U, no, "lots", false},
        // D: phone characters.
        TypeCase{"D_Phone", "D", "1", "20", "", no, no, "(217) 555-0100", true},
        TypeCase{"D_Slashes", "D", "1", "20", "", no, no, "217/555 01", true},
        TypeCase{"D_Letter", "D", "1", "20", "", no, no, "555-CALL", false},
        // G and K: always acceptable; effects log the caller off afterwards.
        TypeCase{"G_Contains", "G", "1", "20", "yes", U, no, "oh yes", true, true, false, false,
                 true},
        TypeCase{"G_DoesNotContain", "G", "1", "20", "yes", U, no, "no", true},
        TypeCase{"G_EmptyParameterNeverEarns", "G", "1", "20", "", U, Br, "anything", true},
        TypeCase{"G_Branch", "G", "1", "20", "YES", no, Br, "yes", true, false, true, false, true},
        TypeCase{"K_DoesNotContain", "K", "1", "20", "YES", U, no, "no", true, true, false, false,
                 true},
        TypeCase{"K_Contains", "K", "1", "20", "YES", U, no, "yes", true},
        TypeCase{"K_EmptyParameterAlwaysEarns", "K", "1", "20", "", U, no, "yes", true, true, false,
                 false, true},
        // N: always.
        TypeCase{"N_Blanks", "N", "2", "5", "", U, Br, "  ", true},
        TypeCase{"N_ShorterThanMin", "N", "2", "5", "", no, no, " ", false},
        // R: an answer without the parameter forbids the upgrade.
        TypeCase{"R_Contains", "R", "1", "20", "AGREE", no, Br, "i agree", true},
        TypeCase{"R_DoesNotContain", "R", "1", "20", "AGREE", U, Br, "no", true, false, true, true},
        TypeCase{"R_EmptyParameterAlwaysSkips", "R", "1", "20", "", no, no, "yes", true, false,
                 false, true},
        TypeCase{"R_Blank", "R", "1", "20", "AGREE", no, no, " ", false},
        // W and X.
        TypeCase{"W_Contains", "W", "1", "20", "RED", U, no, "dark red", true, true},
        TypeCase{"W_DoesNotContain", "W", "1", "20", "RED", U, Br, "blue", true},
        TypeCase{"W_Blank", "W", "2", "20", "RED", U, no, "  ", false},
        TypeCase{"W_LowerCaseParameter", "W", "1", "20", "red", U, no, "Red", true, true},
        TypeCase{"X_DoesNotContain", "X", "1", "20", "RED", U, Br, "blue", true, true, true},
        TypeCase{"X_Contains", "X", "1", "20", "RED", U, Br, "red", true},
        TypeCase{"X_EmptyParameterAlwaysEarns", "X", "1", "20", "", U, no, "red", true, true},
        // Z: an answer without the parameter ends the call.
        TypeCase{"Z_Contains", "Z", "1", "20", "OK", U, no, "ok", true, true},
        TypeCase{"Z_DoesNotContain", "Z", "1", "20", "OK", U, no, "nope", true, false, false, false,
                 false, true},
        TypeCase{"Z_EmptyParameterLogsOff", "Z", "1", "20", "", U, no, "ok", true, false, false,
                 false, false, true},
        // U: a field of the caller's record, blank-padded to its width.
        TypeCase{"U1_Name", "U1", "1", "25", "", no, no, "john doe", true},
        TypeCase{"U1_OtherName", "U1", "1", "25", "", no, no, "jane doe", false},
        TypeCase{"U1_NamePrefix", "U1", "1", "25", "", no, no, "john", false},
        TypeCase{"U2_City", "U2", "1", "24", "", no, no, "Springfield, IL", true},
        TypeCase{"U3_DataPhone", "U3", "1", "13", "", no, no, "217-555-0100", true},
        TypeCase{"U4_HomePhone", "U4", "1", "13", "", no, no, "217-555-0100", false},
        TypeCase{"U5_Comment1", "U5", "1", "30", "", no, no, "old one", true},
        TypeCase{"U7_NoField", "U7", "1", "20", "", no, no, "x", false},
        TypeCase{"U_WithoutDigit", "U", "1", "20", "", no, no, "john doe", false},
        // V: longer than 12 characters; the card check decides only the effects.
        TypeCase{"V_TwelveCharacters", "V", "1", "30", "V", U, no, "4111 1111 11", false},
        TypeCase{"V_VisaAccepted", "V", "1", "30", "avm", U, Br, "4111 1111 1111 1111", true, true,
                 true},
        TypeCase{"V_WrongCheckDigit", "V", "1", "30", "V", U, no, "4111 1111 1111 1112", true},
        // Letters the door does not know, in either case.
        TypeCase{"UnknownType", "Q", "1", "20", "", no, no, "x", false},
        TypeCase{"LowerCaseType", "w", "1", "20", "RED", U, no, "red", false},
        TypeCase{"EmptyType", "", "1", "20", "", no, no, "x", false},
        TypeCase{"UnknownTypeMinZero", "Q", "0", "20", "", no, no, "", true}),
    test::CaseName());

TEST(AskQuestion, ParameterIsUpperCasedInTheRecord) {
  QuizRig t;
  QuestionFixture q = Asking("COLOUR?", "W", "1", "9", "Red");
  t.SetQuestion(q);
  t.Answers({"blue"});
  t.quiz.AskQuestion();
  // AskQuestion writes the upper-cased parameter back into the working copy, where the comparison
  // reads it. The answer is upper-cased for judging as well, but is put back as typed.
  EXPECT_EQ(t.state.currentQuestion.parameter(), "RED");
  EXPECT_EQ(t.state.answerText.str(), "blue");  // recorded as typed
}

// min 3, max 8: " [" three asterisks, five dashes "]" (no colour here), and up to nine
// characters typed.
TEST(AskQuestion, TemplateShowsMinAndMaxAndReadsOneMore) {
  QuizRig t;
  QuestionFixture q = Asking("NAME?", "B", "3", "8");
  t.SetQuestion(q);
  // Twelve characters are offered and 8 + 1 are taken, so the rest of the line is dropped.
  t.Answers({"abcdefghijkl"});
  t.quiz.AskQuestion();
  const std::string shown = t.r.Caller();
  // Pins the whole prompt in order: the spacer of 21 blanks, the question indented by two, the
  // template indented by one, and the two blanks before the answer.
  EXPECT_NE(shown.find(std::string(21, ' ') + "\r\n  NAME?\r\n [***-----]\r\n  "),
            std::string::npos)
      << shown;
  // Nine characters pass although the template shows eight places: the judgement checks the
  // minimum, and the maximum acts through the reading limit alone.
  EXPECT_EQ(t.state.answerText.str(), "abcdefghi");
}

TEST(AskQuestion, NoTemplateWithMinAndMaxZero) {
  QuizRig t;
  // The fixture's lengths are left as they are, which gives 0 and 0: no template is drawn, and the
  // reading limit of max + 1 is a single character.
  QuestionFixture q;
  q.question = "PAUSE";
  t.SetQuestion(q);
  t.Answers({"xyz"});
  t.quiz.AskQuestion();
  const std::string shown = t.r.Caller();
  EXPECT_EQ(shown.find('['), std::string::npos) << shown;
  EXPECT_EQ(t.state.answerText.str(), "x");  // one character at most
  // Accepted because a minimum of 0 ends the judgement before the answer type is looked at.
  EXPECT_TRUE(t.state.answerAccepted);
}

TEST(AskQuestion, NoSpacerLineAfterAComment) {
  QuizRig t;
  QuestionFixture q;
  q.question = "Q?";
  t.SetQuestion(q);
  // The state that ShowComment leaves behind, set by hand because AskQuestion is called here
  // without the comment step.
  t.state.spacerLine = false;
  t.Answers({""});
  t.quiz.AskQuestion();
  EXPECT_EQ(t.r.Caller().find(std::string(21, ' ')), std::string::npos);
}

// The number of refusals is kept per case because an accepted tenth answer brings one refusal
// fewer, while everything else about the ending is the same.
struct TenthCase {
  const char* name;
  std::vector<std::string> answers;
  int unacceptable;
};

void PrintTo(const TenthCase& c, std::ostream* os) {
  *os << c.name;
}

class TenthAnswer : public ::testing::TestWithParam<TenthCase> {};

// The tenth answer ends the call whatever it is, and the answer recorded is the notice.
TEST_P(TenthAnswer, EndsTheCall) {
  const TenthCase& c = GetParam();
  QuizRig t;
  QuestionFixture q = Asking("WORD?", "B", "3", "9");
  t.SetQuestion(q);
  // With no header pending, the log can be compared as a whole with the two lines of this
  // question.
  t.state.workLogHeaderPending = false;
  t.Answers(c.answers);
  t.quiz.AskQuestion();
  const std::string shown = t.r.Caller();
  EXPECT_EQ(Occurrences(shown, kUnacceptable), c.unacceptable);
  // Exactly ten prompts: the loop neither stops early nor asks an eleventh time.
  EXPECT_EQ(Occurrences(shown, "WORD?"), 10);
  EXPECT_EQ(t.state.answerText.str(), " excessive command line errors ");
  EXPECT_TRUE(t.r.flags.logoffRequested);
  // The notice is in the log although the call ends, because AskQuestion records the answer before
  // it requests the logoff.
  EXPECT_EQ(ReadText("LOG.TMP"), "Q: WORD?\r\nA:  excessive command line errors \r\n");
}

// "x" is below the minimum of 3 and is refused each time. "good" is long enough and is accepted,
// so the second case shows nine refusals, yet its answer gives way to the notice as well.
INSTANTIATE_TEST_SUITE_P(
    Attempts, TenthAnswer,
    ::testing::Values(
        TenthCase{"TenUnacceptable", std::vector<std::string>(10, "x"), 10},
        TenthCase{"TenthAcceptable", {"x", "x", "x", "x", "x", "x", "x", "x", "x", "good"}, 9}),
    test::CaseName());

TEST(AskQuestion, LostCarrierEndsTheAttemptsAndRecordsNothing) {
  QuizRig t;
  QuestionFixture q = Asking("WORD?", "B", "3", "9");
  q.comment = "~";
  // The digit 1 would send an answer to the first comment field. With a type that stores nothing,
  // the check that the field survives would pass for the wrong reason.
  q.type = "B1";
  t.SetQuestion(q);
  t.state.workLogHeaderPending = false;
  t.Answers({"x"});  // unacceptable, then the caller is gone
  t.quiz.AskQuestion();
  EXPECT_TRUE(t.r.flags.logoffRequested);
  // Nothing is recorded because the caller was gone before an answer was accepted: the refused "x"
  // is not logged, and neither is the empty line after it.
  EXPECT_EQ(ReadText("LOG.TMP"), "");
  EXPECT_EQ(t.user.Get(UserRecord::kComment1),
            PadRight("OLD ONE", 30));  // not replaced by the lost line
}

// Both comment fields are given for each case, so that an answer stored in the wrong one is
// noticed. "OLD ONE" and "OLD TWO" are what the rig's user record starts with, and stand for a
// field left alone.
struct CommentCase {
  const char* name;
  std::string type;
  std::string answer;
  std::string comment1;
  std::string comment2;
};

void PrintTo(const CommentCase& c, std::ostream* os) {
  *os << c.name;
}

class CommentStorage : public ::testing::TestWithParam<CommentCase> {};

TEST_P(CommentStorage, AnswerGoesIntoTheCommentField) {
  const CommentCase& c = GetParam();
  QuizRig t;
  // The parameter "V" matters to the card case. The B, N and U checks do not look at it.
  QuestionFixture q = Asking("TELL US?", c.type, "1", "40", "V");
  t.SetQuestion(q);
  t.Answers({c.answer});
  t.quiz.AskQuestion();
  // The fields hold 30 characters, so the expected text is padded with blanks to the full width
  // before comparing.
  EXPECT_EQ(t.user.Get(UserRecord::kComment1), PadRight(c.comment1, 30));
  EXPECT_EQ(t.user.Get(UserRecord::kComment2), PadRight(c.comment2, 30));
}

// B1 keeps the caller's capitals because it is stored after the answer has been put back as typed.
// U6 is stored during the judgement, while the answer is in upper case, hence "MY WORDS". In
// CutTo30 the 26 letters leave room for four of the ten digits. U1 names a field to compare with,
// so neither comment changes.
INSTANTIATE_TEST_SUITE_P(
    Digits, CommentStorage,
    ::testing::Values(CommentCase{"First", "B1", "Sysop sent me", "Sysop sent me", "OLD TWO"},
                      CommentCase{"Second", "N2", "hello", "OLD ONE", "hello"},
                      CommentCase{"CutTo30", "B1", "abcdefghijklmnopqrstuvwxyz0123456789",
                                  "abcdefghijklmnopqrstuvwxyz0123", "OLD TWO"},
                      CommentCase{"OtherDigit", "B3", "hello", "OLD ONE", "OLD TWO"},
                      CommentCase{"TypeUComparesOnly", "U1", "john doe", "OLD ONE", "OLD TWO"},
                      // Open case decided: stored in comment2 and accepted.
                      CommentCase{"TypeU6StoresAndAccepts", "U6", "my words", "OLD ONE",
                                  "MY WORDS"},
                      CommentCase{"CardNumberMasked", "V2", "4111 1111 1111 1111", "OLD ONE",
                                  "4111 11** **** 1111"}),
    test::CaseName());

TEST(AskQuestion, TypeU6IsAcceptedAtOnce) {
  QuizRig t;
  QuestionFixture q = Asking("ANYTHING?", "U6", "1", "20");
  t.SetQuestion(q);
  t.Answers({"words"});
  t.quiz.AskQuestion();
  EXPECT_TRUE(t.state.answerAccepted);
  // Just one answer is supplied. Had it been refused, the second read would have found the caller
  // gone and set this flag.
  EXPECT_FALSE(t.r.flags.logoffRequested);
}

// ---- one step of the loop ----

// A display file and "~" as question: the file, then a line of two blanks and the tilde, and
// one character read.
TEST(AskNextQuestion, DisplayFileWithTildeQuestionPauses) {
  QuizRig t;
  WriteBytes("WELCOME", {'H', 'e', 'l', 'l', 'o', ' ', 't', 'h', 'e', 'r', 'e', '\r', '\n'});
  QuestionFixture q;
  q.display = "WELCOME";
  WriteQuestionSet("SET.DTA", {q});
  // One character is all the pause reads, since both lengths are 0.
  t.Answers({"k"});
  t.Run("SET");
  const std::string shown = t.r.Caller();
  const std::size_t file = shown.find("Hello there");
  ASSERT_NE(file, std::string::npos) << shown;
  // The search starts where the file's text was found, so the tilde line has to come after the
  // file.
  EXPECT_NE(shown.find("  ~\r\n", file), std::string::npos) << shown;
  // A pause counts as a finished step: the position moves past the only record.
  EXPECT_EQ(t.state.questionPosition, 2);
  EXPECT_FALSE(t.r.flags.logoffRequested);
  // min and max 0: nothing recorded.
  EXPECT_EQ(t.Asked(), std::vector<std::string>{});
}

TEST(AskNextQuestion, DisplayNameWithMissingVariableStopsTheStep) {
  // Cleared before the run, since the variable may be set in the environment the tests are started
  // from.
  unsetenv("PCBNODE");
  QuizRig t;
  QuestionFixture q;
  q.display = "SCREEN%PCBNODE%";
  q.question = "NEVER ASKED?";
  WriteQuestionSet("SET.DTA", {q});
  t.Answers({"x"});
  t.Run("SET");
  // The failed expansion clears noFailure, and each later part of the step asks for that flag. So
  // the question is not put, even though the record has one.
  EXPECT_FALSE(t.r.flags.noFailure);
  ASSERT_EQ(t.reporter.reports.size(), 1u);
  EXPECT_EQ(t.reporter.reports[0].code, 105);
  EXPECT_EQ(t.r.Caller().find("NEVER ASKED?"), std::string::npos);
  // The step returns before the navigator is called, so the position still names the record that
  // failed.
  EXPECT_EQ(t.state.questionPosition, 1);
}

TEST(AskNextQuestion, DisplayNameIsExpandedAndKept) {
  setenv("PCBNODE", "4", 1);
  QuizRig t;
  // The file carries the name that "SCREEN%PCBNODE%" has once the variable's "4" is put in.
  // Finding its text in the output proves that the expanded name was opened.
  WriteBytes("SCREEN4", {'N', 'o', 'd', 'e', ' ', 'f', 'o', 'u', 'r', '\r', '\n'});
  QuestionFixture q;
  q.display = "SCREEN%PCBNODE%";
  WriteQuestionSet("SET.DTA", {q});
  t.Answers({""});
  t.Run("SET");
  // Removed as soon as the run is over, so that tests running later in this process do not find
  // the variable set.
  unsetenv("PCBNODE");
  EXPECT_NE(t.r.Caller().find("Node four"), std::string::npos);
  // The expanded name was written back to the working copy in place of the one read from the set.
  EXPECT_EQ(t.state.currentQuestion.displayFile(), "SCREEN4");
}

TEST(AskNextQuestion, CommentIsShownRecordedAndDropsTheSpacer) {
  QuizRig t;
  // Lets the comment into the log; the check on the log below depends on it.
  t.state.logComments = true;
  QuestionFixture q;
  q.comment = "Please answer honestly";
  q.question = "AGE?";
  q.min = "1";
  q.max = "3";
  WriteQuestionSet("SET.DTA", {q});
  t.Answers({"42"});
  t.Run("SET");
  const std::string shown = t.r.Caller();
  // The question starts on the line right after the comment. Showing the comment turned the spacer
  // off, so the 21 blanks that otherwise come before a question must be missing from the output.
  EXPECT_NE(shown.find("\r\n  Please answer honestly\r\n  AGE?\r\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(std::string(21, ' ')), std::string::npos);
  const std::string log = ReadText("LOG.TMP");
  // The comment is recorded while it is shown, before the question is asked, which gives the order
  // C, Q, A.
  EXPECT_NE(log.find("C: Please answer honestly\r\nQ: AGE?\r\nA: 42\r\n"), std::string::npos)
      << log;
}

TEST(AskNextQuestion, RecordWithoutDisplayOrQuestionAsksNothing) {
  QuizRig t;
  QuestionFixture silent;  // comment only
  silent.comment = "Just so you know";
  QuestionFixture last;
  last.question = "LAST?";
  WriteQuestionSet("SET.DTA", {silent, last});
  // A single answer for two records. If the first one read anything, "z" would be used up there
  // and LAST? would find the caller gone, which the check on logoffRequested would show.
  t.Answers({"z"});
  t.Run("SET");
  // Both records were passed: the navigator moves on after a record that asks nothing just as
  // after an answered one.
  EXPECT_EQ(t.state.questionPosition, 3);
  EXPECT_EQ(Occurrences(t.r.Caller(), "LAST?"), 1);
  EXPECT_FALSE(t.r.flags.logoffRequested);
}

// ---- the list and choice checks ----

struct ListCase {
  const char* name;
  std::string parameter;
  std::string answer;
  // The sign of a match. Type L accepts the answer whether or not a line matches, so acceptance
  // alone cannot tell the two apart.
  bool upgrade;
};

void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name;
}

class AnswerList : public ::testing::TestWithParam<ListCase> {};

TEST_P(AnswerList, LineInAnswerOrAnswerInLine) {
  const ListCase& c = GetParam();
  QuizRig t;
  // Lower and mixed case show that the lines are upper-cased before comparing. The empty line in
  // the middle must match nothing, or "blue" would earn the upgrade.
  const std::string list = "red\r\n\r\nGreen Sea\r\n";
  WriteBytes("COLORS.LST", std::vector<std::uint8_t>(list.begin(), list.end()));
  QuestionFixture q = Asking("COLOUR?", "L", "1", "20", c.parameter);
  q.upgrade = true;
  t.SetQuestion(q);
  t.Answers({c.answer});
  t.quiz.AskQuestion();
  EXPECT_TRUE(t.state.answerAccepted);
  EXPECT_EQ(t.state.upgradeRequested, c.upgrade);
  EXPECT_TRUE(t.reporter.reports.empty());
  // The same name for each case: "COLORS" gets the extension added, and "colors.lst" is
  // upper-cased with the parameter and already has it.
  EXPECT_EQ(t.state.listFileName.str(), "COLORS.LST");
}

// The comparison works in both directions: "DARK RED" holds the line "RED", and the line "GREEN
// SEA" holds the answer "GREEN".
INSTANTIATE_TEST_SUITE_P(Lines, AnswerList,
                         ::testing::Values(ListCase{"LineInAnswer", "COLORS", "dark red", true},
                                           ListCase{"AnswerInLine", "COLORS", "green", true},
                                           ListCase{"NoMatch", "COLORS", "blue", false},
                                           ListCase{"NameWithExtension", "colors.lst", "red",
                                                    true}),
                         test::CaseName());

TEST(CheckAnswerList, ExtensionAtTheStartIsNotTheExtension) {
  QuizRig t;
  QuestionFixture q = Asking("Q?", "L", "1", "9", ".LST");
  t.SetQuestion(q);
  t.Answers({"a"});
  t.quiz.AskQuestion();
  // At position 0 the extension has no name before it, so the whole parameter is taken as the name
  // and extended again.
  EXPECT_EQ(t.state.listFileName.str(), ".LST.LST");
}

// The answer counts as acceptable, but the failure stops the questionnaire after this step.
TEST(CheckAnswerList, MissingListIsReportedAndClearsNoFailure) {
  QuizRig t;
  QuestionFixture q = Asking("Q?", "L", "1", "9", "NOLIST");
  t.SetQuestion(q);
  t.Answers({"a"});
  t.quiz.AskQuestion();
  EXPECT_TRUE(t.state.answerAccepted);
  // Cleared by CheckAnswerList itself once the report says that the open failed. AskNextQuestion
  // returns at once from then on.
  EXPECT_FALSE(t.r.flags.noFailure);
  EXPECT_TRUE(t.r.flags.errorLogged);
  ASSERT_EQ(t.reporter.reports.size(), 1u);
  EXPECT_EQ(t.reporter.reports[0].file, "NOLIST.LST");
  EXPECT_EQ(t.reporter.reports[0].operation, '1');
  // The caller is not told that the answer was wrong, since the fault lies with the list and
  // asking again could not help.
  EXPECT_EQ(Occurrences(t.r.Caller(), kUnacceptable), 0);
}

struct ChoiceCase {
  const char* name;
  std::string answer;
  std::string setting;  // the first upgrade setting afterwards
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

class Choices : public ::testing::TestWithParam<ChoiceCase> {};

// The choices RED, blue (lower case: never matches on its letters) and "~", in that order.
TEST_P(Choices, FirstMatchInFileOrder) {
  const ChoiceCase& c = GetParam();
  QuizRig t;
  ChoiceFixture red = Choice("RED");
  red.upgrade = true;
  // Each choice carries its own value, so the setting afterwards tells which one was applied: 100,
  // 150 or 200. 999 would mean that the question's own upgrade was used, and 10 that none was.
  red.values[0] = "100";
  ChoiceFixture blue = Choice("blue");
  blue.upgrade = true;
  blue.values[0] = "150";
  ChoiceFixture any = Choice("~");
  any.upgrade = true;
  any.values[0] = "200";
  WriteChoiceFile("COLORS.MNU", {red, blue, any});
  // The parameter is upper-cased before the file is opened, so "colors" becomes "COLORS.MNU".
  QuestionFixture q = Asking("COLOUR?", "M", "1", "20", "colors");
  q.upgrade = true;
  q.values[0] = "999";
  t.SetQuestion(q);
  t.state.upgradeSettings.newSecurityLevel = "10";
  t.Answers({c.answer});
  t.quiz.AskQuestion();
  EXPECT_TRUE(t.state.answerAccepted);
  EXPECT_EQ(t.state.upgradeSettings.newSecurityLevel.str(), c.setting);
  // The choice's upgrade is applied here; the question's own is not applied afterwards.
  EXPECT_FALSE(t.state.upgradeRequested);
  EXPECT_FALSE(t.state.branchRequested);
}

// "DARK RED" holds "RED", and the search ends there although "~" would match too. "BLUE" does not
// hold "blue", because choice texts keep their case, so the search goes on to the tilde.
INSTANTIATE_TEST_SUITE_P(Texts, Choices,
                         ::testing::Values(ChoiceCase{"DarkRedSelectsRed", "dark red", "100"},
                                           ChoiceCase{"BlueSelectsTheTilde", "blue", "200"}),
                         test::CaseName());

TEST(CheckChoices, MissingChoiceFileIsReportedOnceAndAccepted) {
  QuizRig t;
  QuestionFixture q = Asking("COLOUR?", "M", "1", "20", "NOMENU");
  t.SetQuestion(q);
  t.Answers({"red"});
  t.quiz.AskQuestion();
  EXPECT_TRUE(t.state.answerAccepted);
  EXPECT_FALSE(t.r.flags.configLoaded);
  // A missing choice file differs here from a missing answer list: the loader clears configLoaded,
  // and CheckChoices accepts the answer without touching noFailure.
  EXPECT_TRUE(t.r.flags.noFailure);
  ASSERT_EQ(t.reporter.reports.size(), 1u);
  EXPECT_EQ(t.reporter.reports[0].file, "NOMENU.MNU");
}

TEST(CheckChoices, ChoiceBranchComesFromTheChoice) {
  QuizRig t;
  ChoiceFixture go = Choice("GO");
  // The question's own branch flag is not set in this test, so a requested branch can have come
  // from the choice alone.
  go.branch = true;
  go.target = "OTHER";
  WriteChoiceFile("WAYS.MNU", {go});
  QuestionFixture q = Asking("WHERE?", "M", "1", "20", "WAYS");
  t.SetQuestion(q);
  t.Answers({"go"});
  t.quiz.AskQuestion();
  EXPECT_TRUE(t.state.branchRequested);
  // Stays set after the question, next to the branch request, so that it still tells whose branch
  // was earned when the navigator runs.
  EXPECT_TRUE(t.state.branchFromChoice);
}

}  // namespace
}  // namespace qg

namespace qg::quiztest {
namespace {

TEST(CardAnswerCapture, TheEchoReachesTheCaptureFileMaskedAndTheCallerAsTyped) {
  QuizRig t;
  t.r.host.captureOpen = true;
  // The longest answer read is 19 + 1 characters, so the 19 typed, blanks included, arrive whole.
  QuestionFixture q = Asking("YOUR CARD NUMBER?", "V", "13", "19", "VM");
  t.SetQuestion(q);
  t.Answers({"4111 1111 1111 1111"});
  t.quiz.AskQuestion();
  const std::string& captured = t.r.host.captured;
  EXPECT_NE(captured.find("4111 11** **** 1111"), std::string::npos) << captured;
  EXPECT_EQ(captured.find("1111 1111 1111"), std::string::npos) << captured;
  // The masked form has "4111 11" followed by asterisks, so this text could come from an unmasked
  // echo but not from the mask.
  EXPECT_EQ(captured.find("4111 1111"), std::string::npos) << "no digit echoed one by one";
  // The capture is held during the read and no longer, so the prompt before it is captured as
  // usual.
  EXPECT_NE(captured.find("YOUR CARD NUMBER?"), std::string::npos) << "the rest is captured";
  EXPECT_NE(t.r.Caller().find("4111 1111 1111 1111"), std::string::npos) << "the caller's echo";
}

TEST(CardAnswerCapture, OtherAnswersAreCapturedAsShown) {
  QuizRig t;
  t.r.host.captureOpen = true;
  QuestionFixture q = Asking("YOUR PHONE?", "D", "7", "13");
  t.SetQuestion(q);
  // Type D is not a card question, so the line is read with the capture running and the digits go
  // into the file unmasked.
  t.Answers({"555-123-4567"});
  t.quiz.AskQuestion();
  EXPECT_NE(t.r.host.captured.find("555-123-4567"), std::string::npos) << t.r.host.captured;
}

}  // namespace
}  // namespace qg::quiztest
