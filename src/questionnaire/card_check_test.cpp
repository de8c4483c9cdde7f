#include "questionnaire/card_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "questionnaire/answer_test_rig.h"
#include "questionnaire/questionnaire_state.h"
#include "support/input_rig.h"

namespace qg {
namespace {

using answertest::PutField;
using answertest::RecordingReporter;
using answertest::WriteFileBytes;

// Well-known test numbers: each passes the check digit test.
constexpr std::string_view kVisa = "4111 1111 1111 1111";
constexpr std::string_view kAmex = "3782 822463 10005";
constexpr std::string_view kMastercard = "5105-1051-0510-5100";
constexpr std::string_view kDiscover = "6011 1111 1111 1117";
constexpr std::string_view kWrongCheckDigit = "4111 1111 1111 1112";
// 4077777000000003 passes the check digit test and holds five sevens in a row.
constexpr std::string_view kRunOfSevens = "40 77777 000000003";
constexpr std::string_view kBrokenRunOfSevens = "40 777-77 000000003";

TEST(CardKind, ByTheCheckDigitOverTheFirstTwentyCharacters) {
  struct Case {
    std::string text;
    std::optional<char> kind;
  };
  const std::vector<Case> cases = {
      {std::string(kVisa), '4'},
      {std::string(kAmex), '3'},
      {std::string(kMastercard), '5'},
      {std::string(kDiscover), '6'},
      {"378282246310005", '3'},
      {std::string(kWrongCheckDigit), std::nullopt},
      {"4111 1111 1111 1110", std::nullopt},
      {"", std::nullopt},
      {"NO DIGITS HERE AT ALL", std::nullopt},
      // "0": nothing doubled, the check digit is 0.
      {"0", '0'},
      {"18", '1'},
      {"19", std::nullopt},
      // Digits after the 20th character are not part of the number: 41111111111111115
      // would fail, but the 5 stands at the 21st position.
      {"4111 1111 1111 1111 5", '4'},
      {"4111 1111 1111 1111 99999", '4'},
      // The same digits without blanks all lie inside the first 20 characters.
      {"41111111111111115", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CardKind(c.text), c.kind) << c.text;
}

TEST(CardKind, RunsOfFiveEqualDigitsAsTyped) {
  struct Case {
    std::string text;
    bool run;
  };
  const std::vector<Case> cases = {
      {std::string(kRunOfSevens), true},
      {std::string(kBrokenRunOfSevens), false},
      {"1111 1", false},
      {"11111", true},
      {"x99999x", true},
      {"00000 00000", false},  // zeros are not tested
      {"1234 5678 9012 3456", false},
      {"5555 5555 5555 4444", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasRunOfFive(c.text), c.run) << c.text;
}

TEST(CardKind, MaskingKeepsSixAndFourAndEverySeparator) {
  struct Case {
    std::string text;
    std::string masked;
  };
  const std::vector<Case> cases = {
      {"4111 1111 1111 1111", "4111 11** **** 1111"},
      {"4111-1111-1111-1111", "4111-11**-****-1111"},
      {"3782 822463 10005", "3782 82**** *0005"},
      {"4222222222222", "422222***2222"},  // 13 digits
      {"4111 1111 1111 1111 -- Card was verified as a valid VISA Card Number.",
       "4111 11** **** 1111 -- Card was verified as a valid VISA Card Number."},
      // Fewer than 13 digits is no card number, but may be most of one: only the last four
      // stay.
      {"411111111111", "********1111"},
      {"CARD 12345", "CARD *2345"},
      {"1234", "1234"},
      {" excessive command line errors ", " excessive command line errors "},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskCardNumber(c.text), c.masked) << c.text;
}

TEST(CardKind, DigitsInOrder) {
  EXPECT_EQ(CardDigits("4111-1111 1111/1111x"), "4111111111111111");
  EXPECT_EQ(CardDigits("--  --"), "");
}

// A type V question with its accepted kinds, a caller whose output is collected, and the
// error report.
struct CardRig {
  CardRig()
      : reporter(rig.flags), checker(q, rig.flags, rig.files, reporter, rig.display, rig.clock) {
    Question("AVM", true, true);
  }
  void Question(std::string_view kinds, bool upgrade, bool branch) {
    q.currentQuestion = QuestionRecord{};
    PutField(q.currentQuestion, answertest::kAnswerTypeAt, "V");
    PutField(q.currentQuestion, answertest::kParameterAt, kinds);
    PutField(q.currentQuestion, answertest::kUpgradeFlagAt, upgrade ? "Y" : "N");
    PutField(q.currentQuestion, answertest::kBranchFlagAt, branch ? "Y" : "N");
  }

  inputrig::InputRig rig;
  QuestionnaireState q;
  RecordingReporter reporter;
  CardChecker checker;
};

// The door's millisecond wait ends at the first reading of the clock past its end; the clock
// reads in hundredths, so ten seconds may run a few milliseconds over, never under.
void ExpectVerifyingWait(const ManualClock& clock) {
  EXPECT_GE(clock.sleptMs(), 10000);
  EXPECT_LT(clock.sleptMs(), 10100);
}

const std::string kWaitLines = "\r\nPlease Wait ... Verifying\r\n";

TEST(CardCheck, OutcomesWithTheirRecordedTextsAndShownLines) {
  struct Case {
    std::string answer;
    std::string kinds;  // the question's parameter
    std::string recorded;
    std::string shown;  // what the caller receives (no colour: the codes expand to nothing)
    bool verified;      // earns the upgrade and the branch
  };
  const std::vector<Case> cases = {
      {std::string(kVisa), "AVM", "Card was verified as a valid VISA Card Number.",
       kWaitLines + "     Card was verified as a valid VISA Card Number.\r\n", true},
      {std::string(kAmex), "xay", "Card was verified as a valid Amex Card Number.",
       kWaitLines + "     Card was verified as a valid Amex Card Number.\r\n", true},
      {std::string(kMastercard), "M", "Card was verified as a valid Mastercard Number.",
       kWaitLines + "     Card was verified as a valid Mastercard Number.\r\n", true},
      {std::string(kVisa), "AM", "Credit card type is not accepted on this system.",
       kWaitLines + "     Credit card type is not accepted on this system.\r\n", false},
      {std::string(kWrongCheckDigit), "AVM", "Could NOT verify this number with any card type.",
       kWaitLines + "     Could NOT verify this number with any card type.\r\n", false},
      {std::string(kDiscover), "AVM", "", kWaitLines, false},
      {std::string(kRunOfSevens), "AVM", "Invalid credit card number entered",
       kWaitLines + "Invalid credit number entered\r\nPlease notify the SysOp.     \r\n", false},
      {std::string(kBrokenRunOfSevens), "AVM", "Card was verified as a valid VISA Card Number.",
       kWaitLines + "     Card was verified as a valid VISA Card Number.\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer + " / " + c.kinds);
    CardRig r;
    WriteFileBytes("CARD.CAN", "5555-5555-5555-4444\r\n");
    r.Question(c.kinds, true, true);
    r.checker.CardCheck(c.answer);
    EXPECT_TRUE(r.q.answerAccepted);
    EXPECT_TRUE(r.q.cardChecked);
    EXPECT_FALSE(r.q.cardCancelled);
    EXPECT_EQ(r.q.cardMessage, c.recorded);
    EXPECT_EQ(r.rig.Caller(), c.shown);
    ExpectVerifyingWait(r.rig.clock);
    EXPECT_EQ(r.q.upgradeRequested, c.verified);
    EXPECT_EQ(r.q.branchRequested, c.verified);
    EXPECT_TRUE(r.reporter.reports.empty());
  }
}

TEST(CardCheck, VerifiedCardEarnsOnlyWhatTheFlagsAsk) {
  CardRig r;
  WriteFileBytes("CARD.CAN", "");
  r.Question("V", false, true);
  r.checker.CardCheck(kVisa);
  EXPECT_FALSE(r.q.upgradeRequested);
  EXPECT_TRUE(r.q.branchRequested);
}

TEST(CardCheck, CancelledCardIsRejectedWithoutTheWait) {
  CardRig r;
  WriteFileBytes("CARD.CAN", "5105105105105100\r\n4111-1111-1111-1111\r\n");
  r.checker.CardCheck(kVisa);
  EXPECT_TRUE(r.q.cardCancelled);
  EXPECT_TRUE(r.q.answerAccepted);
  EXPECT_EQ(r.q.cardMessage, "Credit Card number rejected");
  EXPECT_EQ(r.rig.Caller(), "Credit Card number rejected\r\nPlease notify the SysOp.     \r\n");
  EXPECT_EQ(r.rig.clock.sleptMs(), 0);
  EXPECT_FALSE(r.q.upgradeRequested);
  EXPECT_FALSE(r.q.branchRequested);
}

TEST(CardCheck, CancelledCardList) {
  struct Case {
    std::string list;
    std::string answer;
    bool cancelled;
  };
  const std::vector<Case> cases = {
      {"4111-1111-1111-1111\r\n", "4111 1111 1111 1111", true},
      {"4111 1111 1111 1111", "4111-1111-1111-1111", true},  // last line without line end
      {"OLD: 4111/1111/1111/1111 (stolen)\n", "4111111111111111", true},
      {"3782 822463 10005\n\n4111111111111111\n", "4111 1111 1111 1111", true},
      {"41111111111111119\r\n", "4111 1111 1111 1111", false},
      {"411111111111111\r\n", "4111 1111 1111 1111", false},
      // Digits after the 20th character are part of the comparison.
      {"4111111111111111\r\n", "4111 1111 1111 1111 99", false},
      {"4111 1111 1111 1111 99\r\n", "4111 1111 1111 1111 99", true},
      // A blank line lists no card, not even an answer without digits.
      {"\r\n   \r\n", "NO NUMBER GIVEN", false},
      {"", "4111 1111 1111 1111", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list + " / " + c.answer);
    CardRig r;
    WriteFileBytes("CARD.CAN", c.list);
    r.checker.CheckCancelledCards(CardDigits(c.answer));
    EXPECT_EQ(r.q.cardCancelled, c.cancelled);
    EXPECT_TRUE(r.reporter.reports.empty());
  }
}

TEST(CardCheck, MissingListIsReportedAndTheCheckGoesOn) {
  struct Case {
    std::string answer;
    std::string recorded;
    bool errorLoggedAfter;  // a run of equal digits leaves the report standing
  };
  const std::vector<Case> cases = {
      {std::string(kVisa), "Card was verified as a valid VISA Card Number.", false},
      {std::string(kWrongCheckDigit), "Could NOT verify this number with any card type.", false},
      {std::string(kRunOfSevens), "Invalid credit card number entered", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    CardRig r;
    r.checker.CardCheck(c.answer);
    ASSERT_EQ(r.reporter.reports.size(), 1u);
    EXPECT_EQ(r.reporter.reports[0].code, 2);
    EXPECT_EQ(r.reporter.reports[0].file, "CARD.CAN");
    EXPECT_EQ(r.reporter.reports[0].operation, '1');
    EXPECT_FALSE(r.q.cardCancelled);
    EXPECT_EQ(r.q.cardMessage, c.recorded);
    EXPECT_EQ(r.rig.flags.errorLogged, c.errorLoggedAfter);
    ExpectVerifyingWait(r.rig.clock);
  }
}

TEST(CardCheck, EachCheckStartsAfresh) {
  CardRig r;
  WriteFileBytes("CARD.CAN", "4111 1111 1111 1111\r\n");
  r.checker.CardCheck(kVisa);
  ASSERT_TRUE(r.q.cardCancelled);
  r.checker.CardCheck(kDiscover);
  EXPECT_FALSE(r.q.cardCancelled);
  EXPECT_EQ(r.q.cardMessage, "");
}

TEST(CardCheck, NothingHappensOnceTheCallerIsLoggedOff) {
  CardRig r;
  r.rig.flags.logoffRequested = true;
  r.checker.CardCheck(kVisa);
  EXPECT_FALSE(r.q.cardChecked);
  EXPECT_FALSE(r.q.answerAccepted);
  EXPECT_EQ(r.rig.clock.sleptMs(), 0);
  EXPECT_TRUE(r.reporter.reports.empty());
}

}  // namespace
}  // namespace qg
