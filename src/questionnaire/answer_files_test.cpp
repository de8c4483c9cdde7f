/*
 * Plays callers through the answer files and compares the bytes that end up on disk with the
 * expected text. A Door stands for one caller; AnswerFiles refers to its questionnaire state, so a
 * test steers the code by changing that state between calls. The usual order is FirstRecord,
 * ChooseAnswerFile, then Answered or CardAnswered before RecordAnswer, and a close at the end. The
 * work log has to be opened separately, since AppendFile drops what is written while it is closed,
 * and a test that opens a comma-delimited file types an Enter ahead.
 */
#include "questionnaire/answer_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dosfile/runtime_error.h"
#include "host/door_files.h"
#include "questionnaire/answer_test_rig.h"
#include "questionnaire/questionnaire_state.h"
#include "support/input_rig.h"

namespace qg {
namespace {

using answertest::FileBytes;
using answertest::PutField;
using answertest::RecordingReporter;

const std::string kStars(62, '*');

// One caller's door as far as the answer files are concerned: the rig's clock says
// 12-31-92 12:00 until a test moves it.
struct Door {
  // The rig must outlive the door, which keeps references to its flags, file layer, clock, console
  // and input. Two doors on one rig share these but have their own state, work log and file
  // descriptors, which is how a test plays two nodes.
  explicit Door(inputrig::InputRig& rig, std::string name = "JOHN DOE", bool cardLogFull = false)
      : reporter(rig.flags), workLog(rig.files) {
    caller.fullNameText = name;
    files = std::make_unique<AnswerFiles>(AnswerFileLinks{q, rig.flags, rig.files, reporter,
                                                          rig.clock, caller, workLog, rig.console,
                                                          rig.input, cardLogFull});
  }

  // The record at position 1 of a set, naming its answer file.
  void FirstRecord(std::string_view kind, std::string_view name) {
    // A fresh record drops the question and answer type of the set before. PutField stores a
    // length byte and then the text, so "ANS" at 373 fills 373 to 376 and ends just short of the
    // name at 377.
    q.currentQuestion = QuestionRecord{};
    PutField(q.currentQuestion, answertest::kFileKindAt, kind);
    PutField(q.currentQuestion, answertest::kFileNameAt, name);
  }
  // A question and its settled answer, as the question loop leaves them.
  void Answered(std::string_view question, std::string_view answer, std::string_view type = "B",
                bool recordQuestion = true, bool recordAnswer = true) {
    // Question and type go into the record in place, so the kind and name put there by FirstRecord
    // last from one question to the next.
    PutField(q.currentQuestion, answertest::kQuestionTextAt, question);
    PutField(q.currentQuestion, answertest::kAnswerTypeAt, type);
    q.answerText = answer;
    q.recordQuestion = recordQuestion;
    q.recordAnswer = recordAnswer;
    // A message left over from an earlier card question must not count for this answer.
    q.cardChecked = false;
  }
  void CardAnswered(std::string_view answer, std::string_view message) {
    Answered("Card number?", answer, "V");
    // Set after Answered, which clears the flag; the other way round the message would be lost.
    q.cardChecked = true;
    q.cardMessage = message;
  }

  QuestionnaireState q;
  RecordingReporter reporter;
  CallerValues caller;
  WorkLog workLog;
  // Declared last and so destroyed first: AnswerFiles refers to the state, reporter, caller and
  // work log above.
  std::unique_ptr<AnswerFiles> files;
};

// The header as the plain file and the work log both get it, spelled out apart from the code under
// test, so that a change of the layout shows up as a failed comparison.
std::string Header(std::string_view name, std::string_view date, std::string_view time) {
  return "\r\n" + kStars + "\r\nFrom: " + std::string(name) + ", " + std::string(date) + " (" +
         std::string(time) + ")\r\n";
}

// The second call must append, not truncate. In the result the one-blank line that ends the first
// call is followed directly by the empty line that begins the second header.
TEST(AnswerFiles, TwoCallersInTurnIntoOnePlainFile) {
  inputrig::InputRig rig;
  {
    Door door(rig);
    door.FirstRecord("ANS", "SURVEY.ANS");
    door.files->ChooseAnswerFile();
    ASSERT_TRUE(door.q.ansFileOpen);
    door.Answered("What is your age?", "42");
    door.files->RecordAnswer();
    door.Answered("Where did you hear of us?", "a friend");
    door.files->RecordAnswer();
    door.files->CloseAnswerFileAtEnd();
    EXPECT_FALSE(door.q.ansFileOpen);
  }
  // One-digit month, day, hour and minute test the zero padding: 9:07 on January 2 has to come out
  // as "01-02-93 (09:07)".
  rig.clock.Set({1993, 1, 2, 9, 7, 0, 0});
  {
    Door door(rig, "MARY ROE");
    door.FirstRecord("ANS", "SURVEY.ANS");
    door.files->ChooseAnswerFile();
    door.Answered("What is your age?", "37");
    door.files->RecordAnswer();
    door.files->CloseAnswerFileAtEnd();
  }
  std::string expected = Header("JOHN DOE", "12-31-92", "12:00") +
                         "Q: What is your age?\r\nA: 42\r\n"
                         "Q: Where did you hear of us?\r\nA: a friend\r\n"
                         " \r\n" +
                         Header("MARY ROE", "01-02-93", "09:07") +
                         "Q: What is your age?\r\nA: 37\r\n"
                         " \r\n";
  EXPECT_EQ(FileBytes("SURVEY.ANS"), expected);
}

// Two nodes with the same answer file open at once: each line lands whole at the end of the
// file, none overwrites another.
TEST(AnswerFiles, TwoNodesAtOnceKeepEveryLineWhole) {
  inputrig::InputRig rig;
  Door first(rig, "JOHN DOE");
  Door second(rig, "MARY ROE");
  first.FirstRecord("ANS", "SURVEY.ANS");
  second.FirstRecord("ANS", "SURVEY.ANS");
  first.files->ChooseAnswerFile();
  second.files->ChooseAnswerFile();
  first.Answered("Q1", "first");
  second.Answered("Q1", "second");
  first.files->RecordAnswer();
  second.files->RecordAnswer();
  // The order is that of the calls: both headers stand first because both sets were opened before
  // either question was answered. The two descriptors share no file position, so without O_APPEND
  // the second header would start at offset 0, on top of the first.
  std::string expected = Header("JOHN DOE", "12-31-92", "12:00") +
                         Header("MARY ROE", "12-31-92", "12:00") +
                         "Q: Q1\r\nA: first\r\nQ: Q1\r\nA: second\r\n";
  EXPECT_EQ(FileBytes("SURVEY.ANS"), expected);
}

// recordQuestion and recordAnswer hold lines back from the set's own file only; the work log takes
// both lines whatever they say. So the city question leaves just its "A: " line in SURVEY.ANS and
// the password question just its "Q: " line, while LOG.TMP has all four.
TEST(AnswerFiles, WorkLogGetsEveryLineThePlainFileOnlyTheRecordedOnes) {
  inputrig::InputRig rig;
  Door door(rig);
  ASSERT_EQ(door.workLog.Open("LOG.TMP"), 0);
  door.FirstRecord("ANS", "SURVEY.ANS");
  door.files->ChooseAnswerFile();
  door.files->WriteWorkLogHeader();
  EXPECT_FALSE(door.q.workLogHeaderPending);
  door.Answered("Your city?", "Springfield", "B", /*recordQuestion=*/false,
                /*recordAnswer=*/true);
  door.files->RecordAnswer();
  door.Answered("Your password?", "secret", "B", /*recordQuestion=*/true,
                /*recordAnswer=*/false);
  door.files->RecordAnswer();
  door.files->CloseAnswerFileAtEnd();
  door.workLog.Close();

  EXPECT_EQ(FileBytes("SURVEY.ANS"), Header("JOHN DOE", "12-31-92", "12:00") +
                                         "A: Springfield\r\n"
                                         "Q: Your password?\r\n"
                                         " \r\n");
  // The one-blank line of CloseAnswerFileAtEnd belongs to the answer file; the work log ends with
  // the last answer.
  EXPECT_EQ(FileBytes("LOG.TMP"), Header("JOHN DOE", "12-31-92", "12:00") +
                                      "Q: Your city?\r\nA: Springfield\r\n"
                                      "Q: Your password?\r\nA: secret\r\n");
}

// Both switches have to be on for the work log to get anything: with either one off, neither the
// header nor the question's lines are written. The pending flag falls in all three cases, so a
// header that was held back counts as dealt with.
TEST(AnswerFiles, WorkLogLinesFollowTheLogSwitches) {
  struct Case {
    bool logEnabled;
    bool logAnswers;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {true, true, Header("JOHN DOE", "12-31-92", "12:00") + "Q: Age?\r\nA: 42\r\n"},
      {false, true, ""},
      {true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.logEnabled << c.logAnswers);
    // A new rig per case keeps LOG.TMP of the case before from being appended to.
    inputrig::InputRig rig;
    Door door(rig);
    door.q.logEnabled = c.logEnabled;
    door.q.logAnswers = c.logAnswers;
    ASSERT_EQ(door.workLog.Open("LOG.TMP"), 0);
    door.files->WriteWorkLogHeader();
    EXPECT_FALSE(door.q.workLogHeaderPending);
    door.Answered("Age?", "42");
    door.files->RecordAnswer();
    door.workLog.Close();
    EXPECT_EQ(FileBytes("LOG.TMP"), c.expected);
  }
}

TEST(AnswerFiles, CommaDelimitedRowAcrossABranchAndItsReturn) {
  inputrig::InputRig rig;
  Door door(rig);
  ASSERT_EQ(door.workLog.Open("LOG.TMP"), 0);
  // Starting a row waits for Enter, so the key must be there before the file is chosen. The check
  // for an empty incoming queue further down shows that this key was really read.
  rig.Type("\r");
  door.FirstRecord("CDF", "ROWS.CDF");
  door.files->ChooseAnswerFile();
  ASSERT_TRUE(door.q.cdfFileOpen);
  EXPECT_EQ(door.q.cdfFileName, "ROWS.CDF");

  // The notice is for the sysop's eyes only; the caller is asked to press Enter.
  std::string caller = rig.Caller();
  EXPECT_EQ(caller.find("in cdf header log write"), std::string::npos);
  EXPECT_NE(caller.find("Press (Enter) to continue:"), std::string::npos);
  bool noticeShown = false;
  // Which row the notice lands on depends on what the screen showed before, so the whole screen is
  // searched.
  for (int row = 1; row <= rig.console.Screen().Rows(); ++row)
    noticeShown |= rig.console.Screen().RowText(row).starts_with(" in cdf header log write ");
  EXPECT_TRUE(noticeShown);
  EXPECT_TRUE(rig.traffic->incoming.empty());

  door.Answered("Favourite colour?", "RED");
  door.files->RecordAnswer();
  // Branch to a set without an answer file: the row waits, the answers go to the work log.
  door.files->CloseSetAnswerFile();
  EXPECT_FALSE(door.q.cdfFileOpen);
  // The file is closed in the middle of the row: the text ends in a comma without CR LF, so that
  // the next field can follow directly after the return.
  EXPECT_EQ(FileBytes("ROWS.CDF"), "\r\nJOHN DOE, 12-31-92,12:00,RED,");
  door.FirstRecord("~", "~");
  door.files->ChooseAnswerFile();
  EXPECT_FALSE(door.q.ansFileOpen);
  EXPECT_FALSE(door.q.cdfFileOpen);
  // With "~" the kind is emptied in the record itself.
  EXPECT_EQ(door.q.currentQuestion.answerFileKind(), "");
  door.Answered("In the called set?", "ONLY IN THE LOG");
  door.files->RecordAnswer();
  door.files->CloseSetAnswerFile();
  // The return reopens the calling set's file without a header and the row goes on.
  door.files->OpenCdfFile();
  ASSERT_TRUE(door.q.cdfFileOpen);
  door.Answered("Other colours?", "BLUE, GREEN");
  door.files->RecordAnswer();
  door.Answered("Quote?", "SAY \"HI\"");
  door.files->RecordAnswer();
  door.files->CloseAnswerFileAtEnd();

  // RED stays bare, BLUE, GREEN is quoted for its comma and SAY "HI" for its quotes. The closing
  // blank stands after the last comma, so a reader of the row finds one more field, holding just
  // that blank.
  EXPECT_EQ(FileBytes("ROWS.CDF"),
            "\r\nJOHN DOE, 12-31-92,12:00,RED,\"BLUE, GREEN\",\"SAY \"\"HI\"\"\", \r\n");
  door.workLog.Close();
  EXPECT_NE(FileBytes("LOG.TMP").find("Q: In the called set?\r\nA: ONLY IN THE LOG\r\n"),
            std::string::npos);
}

// A comma or a double quote alone is enough for quoting. A lone double quote becomes four: the
// outer pair and the doubled one inside. An empty answer stays empty and still holds its place
// between two commas.
TEST(AnswerFiles, CommaDelimitedFields) {
  struct Case {
    std::string text;
    std::string field;
  };
  const std::vector<Case> cases = {
      {"PLAIN TEXT", "PLAIN TEXT"},         {"", ""},       {"A,B", "\"A,B\""}, {"\"", "\"\"\"\""},
      {"5'11\" TALL", "\"5'11\"\" TALL\""}, {",", "\",\""},
  };
  for (const Case& c : cases) EXPECT_EQ(CdfField(c.text), c.field) << c.text;
}

TEST(AnswerFiles, ChoosingTheFileOfASet) {
  struct Case {
    std::string kind;
    std::string name;
    bool noFailure;
    bool ansOpen;
    bool cdfOpen;
    std::string createdFile;  // empty: no file appears
  };
  // The open flags follow the kind: "ANS" and "CDF" each raise their own and leave the other down.
  // A failure noted earlier outweighs a perfectly good name.
  const std::vector<Case> cases = {
      {"ANS", "~", true, false, false, ""},
      {"ANS", "", true, false, false, ""},
      {"ANS", "A.ANS", false, false, false, ""},  // a failure before: nothing opened
      {"XYZ", "A.ANS", true, false, false, ""},   // unknown kind
      {"ANS", "A%PCBNODE%.ANS", true, true, false, "A3.ANS"},
      {"CDF", "B.CDF", true, false, true, "B.CDF"},
  };
  // The name is expanded from the environment, so "A%PCBNODE%.ANS" opens as A3.ANS. The value
  // stays set for tests that run later in the same process.
  setenv("PCBNODE", "3", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + " " + c.name);
    inputrig::InputRig rig;
    // Needed by the comma-delimited case, which asks for Enter; the plain cases can leave the key
    // unread.
    rig.Type("\r");
    Door door(rig);
    rig.flags.noFailure = c.noFailure;
    door.FirstRecord(c.kind, c.name);
    door.files->ChooseAnswerFile();
    EXPECT_EQ(door.q.ansFileOpen, c.ansOpen);
    EXPECT_EQ(door.q.cdfFileOpen, c.cdfOpen);
    std::vector<std::string> created;
    // The listing shows a file created by mistake even when neither open flag is up, which the two
    // checks above would miss.
    for (const auto& e : std::filesystem::directory_iterator(rig.dir.path()))
      created.push_back(e.path().filename().string());
    EXPECT_EQ(created, c.createdFile.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.createdFile});
    // A set without a usable file is a normal choice, not an error: even the unknown kind leaves
    // the report empty.
    EXPECT_TRUE(door.reporter.reports.empty());
  }
}

TEST(AnswerFiles, ExpandedNameIsKeptInTheRecordCutToItsField) {
  inputrig::InputRig rig;
  Door door(rig);
  // The directories in these names do not exist, so no file can be opened; the test looks at the
  // names only, which are stored whether or not the opening succeeds.
  setenv("PCBDIR", "ANSWERS\\NODES\\ALL\\", 1);
  setenv("PCBNODE", "12", 1);
  door.FirstRecord("ANS", "%PCBDIR%SURVEY.%PCBNODE%");
  door.files->ChooseAnswerFile();
  // "ANSWERS\NODES\ALL\SURVEY.12" is 28 characters: within the field's 40.
  EXPECT_EQ(door.q.currentQuestion.answerFileName(), "ANSWERS\\NODES\\ALL\\SURVEY.12");
  EXPECT_EQ(door.q.ansFileName, "ANSWERS\\NODES\\ALL\\SURVEY.12");

  // The directory with its backslash is 39 characters long and the field holds 40, so of "S.ANS"
  // only the "S" is kept. ansFileName gets the cut name too, not the full expansion.
  setenv("PCBDIR", "A-VERY-LONG-DIRECTORY-NAME-OF-THE-NODE\\", 1);
  door.FirstRecord("ANS", "%PCBDIR%S.ANS");
  door.files->ChooseAnswerFile();
  EXPECT_EQ(door.q.ansFileName, "A-VERY-LONG-DIRECTORY-NAME-OF-THE-NODE\\S");
}

TEST(AnswerFiles, AnUnsetNodeNameLeavesTheFileUnopened) {
  inputrig::InputRig rig;
  Door door(rig);
  // A test run earlier in this process may have left the variable set.
  unsetenv("PCBNODE");
  door.FirstRecord("ANS", "A%PCBNODE%.ANS");
  door.files->ChooseAnswerFile();
  EXPECT_FALSE(rig.flags.noFailure);
  EXPECT_FALSE(door.q.ansFileOpen);
  ASSERT_EQ(door.reporter.reports.size(), 1u);
  EXPECT_EQ(door.reporter.reports[0].code, 105);
  // Had the unset variable been replaced by nothing, a file A.ANS would be here.
  EXPECT_TRUE(std::filesystem::is_empty(rig.dir.path()));
}

// The report carries the name as the record has it, backslash included. Afterwards the open flag
// is down, so recording and closing must pass without effect, and the missing directory must not
// be created on the way.
TEST(AnswerFiles, AFileThatCannotBeOpenedIsReportedAndGetsNothing) {
  inputrig::InputRig rig;
  Door door(rig);
  door.FirstRecord("ANS", "NODIR\\SURVEY.ANS");
  door.files->ChooseAnswerFile();
  EXPECT_FALSE(door.q.ansFileOpen);
  ASSERT_EQ(door.reporter.reports.size(), 1u);
  EXPECT_EQ(door.reporter.reports[0].code, 3);
  EXPECT_EQ(door.reporter.reports[0].file, "NODIR\\SURVEY.ANS");
  EXPECT_EQ(door.reporter.reports[0].operation, '2');
  EXPECT_TRUE(rig.flags.errorLogged);
  door.Answered("Age?", "42");
  door.files->RecordAnswer();
  door.files->CloseAnswerFileAtEnd();
  EXPECT_FALSE(std::filesystem::exists("NODIR"));
}

TEST(AnswerFiles, CommentLines) {
  struct Case {
    std::string comment;
    bool logComments;
    std::string recordKind;  // the kind field of the record carrying the comment
    std::string inWorkLog;
    std::string inAnswerFile;
  };
  // Built here from its parts, not taken from kBlankCommentPattern, so that an altered constant
  // fails the test.
  const std::string pattern = "  " + std::string(33, '\t');
  const std::vector<Case> cases = {
      {"Tell us more.", true, "ANS", "C: Tell us more.\r\n", "C: Tell us more.\r\n"},
      {"Tell us more.", true, "", "C: Tell us more.\r\n", ""},
      {"Tell us more.", false, "ANS", "", ""},
      {pattern, true, "ANS", "", ""},
      // One tab short of the pattern is an ordinary comment.
      {"  " + std::string(32, '\t'), true, "ANS", "C: " + pattern.substr(0, 34) + "\r\n",
       "C: " + pattern.substr(0, 34) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.comment.size() << " " << c.logComments << " " << c.recordKind);
    inputrig::InputRig rig;
    Door door(rig);
    door.q.logComments = c.logComments;
    ASSERT_EQ(door.workLog.Open("LOG.TMP"), 0);
    // Opening the log through AppendFile does not touch the questionnaire state, so the flag has
    // to be raised by hand.
    door.q.workLogOpen = true;
    door.FirstRecord("ANS", "SURVEY.ANS");
    door.files->ChooseAnswerFile();
    std::size_t headerSize = FileBytes("SURVEY.ANS").size();
    // The kind is changed after the file was opened and its header measured. With an empty kind
    // the comment goes to the work log alone, although SURVEY.ANS is still open: the record's kind
    // decides, not the open file by itself.
    PutField(door.q.currentQuestion, answertest::kFileKindAt, c.recordKind);
    door.files->RecordComment(c.comment);
    door.workLog.Close();
    door.files->ansFile().Close();
    EXPECT_EQ(FileBytes("LOG.TMP"), c.inWorkLog);
    EXPECT_EQ(FileBytes("SURVEY.ANS").substr(headerSize), c.inAnswerFile);
  }
}

TEST(AnswerFiles, CardMessageStandsOnceAfterTheAnswer) {
  const std::string visa = "Card was verified as a valid VISA Card Number.";
  struct Case {
    bool logAnswers;
    std::string kind;
    std::string inAnswerFile;  // after the header or row start
  };
  // A plain file gets the message whatever logAnswers says; a comma-delimited row gets it only
  // along with the work log's lines. The blanks of the number stay in place while digits seven to
  // twelve become asterisks.
  const std::vector<Case> cases = {
      {true, "ANS", "Q: Card number?\r\nA: 4111 11** **** 1111 -- " + visa + "\r\n"},
      {false, "ANS", "Q: Card number?\r\nA: 4111 11** **** 1111 -- " + visa + "\r\n"},
      {true, "CDF", "4111 11** **** 1111 -- " + visa + ","},
      // Without the work log's lines the row carries the answer alone.
      {false, "CDF", "4111 11** **** 1111,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.logAnswers << " " << c.kind);
    inputrig::InputRig rig;
    rig.Type("\r");
    Door door(rig);
    door.q.logAnswers = c.logAnswers;
    ASSERT_EQ(door.workLog.Open("LOG.TMP"), 0);
    std::string file = c.kind == "ANS" ? "CARDS.ANS" : "CARDS.CDF";
    door.FirstRecord(c.kind, file);
    door.files->ChooseAnswerFile();
    // For a row this covers the CR LF, name, date and time, so that what RecordAnswer adds is
    // compared by itself.
    std::size_t startSize = FileBytes(file).size();
    door.CardAnswered("4111 1111 1111 1111", visa);
    door.files->RecordAnswer();
    door.workLog.Close();
    door.files->ansFile().Close();
    door.files->cdfFile().Close();
    EXPECT_EQ(FileBytes(file).substr(startSize), c.inAnswerFile);
    EXPECT_EQ(FileBytes("LOG.TMP"),
              c.logAnswers ? "Q: Card number?\r\nA: 4111 11** **** 1111 -- " + visa + "\r\n" : "");
  }
}

TEST(AnswerFiles, CardNumbersAreMaskedExceptInTheSetsOwnFileWithFullCardLog) {
  struct Case {
    bool cardLogFull;
    std::string kind;
    std::string inAnswerFile;
  };
  const std::string typed = "3782-822463-10005";
  // 15 digits: the first six (378282) and the last four (0005) stay, the five between them (2463
  // and 1) become asterisks, and the dashes keep their places.
  const std::string masked = "3782-82****-*0005";
  const std::string message = "Card was verified as a valid Amex Card Number.";
  const std::vector<Case> cases = {
      {false, "ANS", "Q: Card number?\r\nA: " + masked + " -- " + message + "\r\n"},
      {true, "ANS", "Q: Card number?\r\nA: " + typed + " -- " + message + "\r\n"},
      {false, "CDF", masked + " -- " + message + ","},
      {true, "CDF", typed + " -- " + message + ","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cardLogFull << " " << c.kind);
    inputrig::InputRig rig;
    rig.Type("\r");
    Door door(rig, "JOHN DOE", c.cardLogFull);
    ASSERT_EQ(door.workLog.Open("LOG.TMP"), 0);
    std::string file = c.kind == "ANS" ? "CARDS.ANS" : "CARDS.CDF";
    door.FirstRecord(c.kind, file);
    door.files->ChooseAnswerFile();
    std::size_t startSize = FileBytes(file).size();
    door.CardAnswered(typed, message);
    door.files->RecordAnswer();
    door.workLog.Close();
    door.files->ansFile().Close();
    door.files->cdfFile().Close();
    EXPECT_EQ(FileBytes(file).substr(startSize), c.inAnswerFile);
    // The work log, and with it the upgrade log, never holds the number in the clear.
    EXPECT_EQ(FileBytes("LOG.TMP"), "Q: Card number?\r\nA: " + masked + " -- " + message + "\r\n");
    // The answer itself stays as typed for the rest of the question.
    EXPECT_EQ(door.q.answerText, typed + " -- " + message);
  }
}

TEST(AnswerFiles, AnswersForTheCallersRecordMaskOnlyCardQuestions) {
  struct Case {
    std::string type;
    std::string answer;
    std::string forRecords;
  };
  // The answer type decides, not the look of the text: the same 16 digits are masked under V1 and
  // pass unchanged under B1.
  const std::vector<Case> cases = {
      {"V1", "4111 1111 1111 1111", "4111 11** **** 1111"},
      {"V2", "5105105105105100", "510510******5100"},
      {"B1", "4111 1111 1111 1111", "4111 1111 1111 1111"},
      {"W2", "CALL 555 1234 567", "CALL 555 1234 567"},
  };
  for (const Case& c : cases) {
    QuestionRecord record;
    PutField(record, answertest::kAnswerTypeAt, c.type);
    EXPECT_EQ(AnswerForRecords(record, c.answer), c.forRecords) << c.type;
  }
}

TEST(AnswerFiles, CardLogSettingFromTheEnvironment) {
  struct Case {
    const char* value;  // null: unset
    bool full;
  };
  // The comparison is exact: lower case, another word, an empty value and an unset variable all
  // leave the numbers masked.
  const std::vector<Case> cases = {
      {nullptr, false}, {"FULL", true}, {"full", false}, {"MASKED", false}, {"", false}};
  for (const Case& c : cases) {
    if (c.value)
      setenv("CARDLOG", c.value, 1);
    else
      unsetenv("CARDLOG");
    EXPECT_EQ(CardLogFullFromEnvironment(), c.full) << (c.value ? c.value : "(unset)");
  }
  unsetenv("CARDLOG");
}

// The one-blank line must be written once. Leaving the set lowers the open flag, and that is what
// makes the close at the end of the call do nothing.
TEST(AnswerFiles, LeavingASetClosesItsFile) {
  inputrig::InputRig rig;
  Door door(rig);
  door.FirstRecord("ANS", "SURVEY.ANS");
  door.files->ChooseAnswerFile();
  door.files->CloseSetAnswerFile();
  EXPECT_FALSE(door.q.ansFileOpen);
  EXPECT_FALSE(door.files->ansFile().isOpen());
  EXPECT_EQ(FileBytes("SURVEY.ANS"), Header("JOHN DOE", "12-31-92", "12:00") + " \r\n");
  // Closed already: the end of the call adds nothing.
  door.files->CloseAnswerFileAtEnd();
  EXPECT_EQ(FileBytes("SURVEY.ANS"), Header("JOHN DOE", "12-31-92", "12:00") + " \r\n");
}

TEST(AnswerFiles, NothingIsRecordedOnceTheCallerIsLoggedOff) {
  inputrig::InputRig rig;
  Door door(rig);
  ASSERT_EQ(door.workLog.Open("LOG.TMP"), 0);
  door.FirstRecord("ANS", "SURVEY.ANS");
  door.files->ChooseAnswerFile();
  std::size_t headerSize = FileBytes("SURVEY.ANS").size();
  // Raised only after both files are open, so it is this flag alone that holds the lines back.
  rig.flags.logoffRequested = true;
  door.Answered("Age?", "42");
  door.files->RecordAnswer();
  door.workLog.Close();
  EXPECT_EQ(FileBytes("SURVEY.ANS").size(), headerSize);
  EXPECT_EQ(FileBytes("LOG.TMP"), "");
}

TEST(AnswerFiles, AFailedWriteEndsTheProgramAsAnIoFailure) {
  inputrig::InputRig rig;
  Door door(rig);
  // This device opens normally but refuses data as if the disk were full. OpenAnsFile is called
  // directly because ChooseAnswerFile would write the header and throw before there is an answer
  // to record.
  door.q.ansFileName = "/dev/full";
  door.files->OpenAnsFile();
  ASSERT_TRUE(door.q.ansFileOpen);
  door.Answered("Age?", "42");
  try {
    door.files->RecordAnswer();
    FAIL() << "the write did not fail";
  } catch (const IoError& e) {
    // True is what AppendFile::Write passes for a failed write.
    EXPECT_TRUE(e.writing());
  }
}

}  // namespace
}  // namespace qg
