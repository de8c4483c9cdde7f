// The stacked answers: words taken one by one, put back, and the non-stop suffix.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/answers.h"

namespace qg {
namespace {

TEST(NextAnswer, TakesWordsSeparatedByBlanksSemicolonsAndCommas) {
  TerminalState s;
  // Byte 1 separates words because everything up to 32 does. The outer blanks are trimmed, so they
  // make no empty words; the fifth call finds nothing left and yields one.
  s.stackedAnswers = "  YES;NO,MAYBE\x01LATER  ";
  std::vector<std::string> words;
  for (int i = 0; i < 5; ++i) {
    NextAnswer(s);
    words.push_back(s.currentAnswer.str());
  }
  EXPECT_EQ(words, (std::vector<std::string>{"YES", "NO", "MAYBE", "LATER", ""}));
  EXPECT_EQ(s.stackedAnswers.str(), "");
}

TEST(NextAnswer, RemovesOnlyOneDelimiter) {
  TerminalState s;
  s.stackedAnswers = "A;;B";
  NextAnswer(s);
  EXPECT_EQ(s.currentAnswer.str(), "A");
  EXPECT_EQ(s.stackedAnswers.str(), ";B");
  NextAnswer(s);  // the second ";" ends an empty word
  EXPECT_EQ(s.currentAnswer.str(), "");
  EXPECT_EQ(s.stackedAnswers.str(), "B");
}

TEST(NextAnswer, AnswerValueIsTheDigitsOfTheWord) {
  struct Case {
    const char* stacked;
    std::int16_t value;
  };
  // The digits of a word join up across its letters: "A1B2" gives 12. The 9 is in the next word
  // and does not count.
  for (const Case& c : std::vector<Case>{{"A1B2 9", 12}, {"NONE", 0}, {"", 0}, {"0042", 42}}) {
    TerminalState s;
    // A value none of the cases expects, so a 0 shows that the field was written.
    s.answerValue = 99;
    s.stackedAnswers = c.stacked;
    NextAnswer(s);
    EXPECT_EQ(s.answerValue, c.value) << c.stacked;
  }
}

TEST(NextAnswer, ANewAnswerEndsAStoppedDisplayOnly) {
  struct Case {
    std::int16_t before, after;
  };
  // 999 and 2000 lie just outside the range that is reset, 1000 and 1999 just inside.
  for (const Case& c : std::vector<Case>{
           {1000, 1}, {1999, 1}, {999, 999}, {2000, 2000}, {-30000, -30000}, {12, 12}}) {
    TerminalState s;
    s.lineCount = c.before;
    NextAnswer(s);
    EXPECT_EQ(s.lineCount, c.after) << c.before;
  }
}

TEST(NextAnswer, AWordIsCutAt128Characters) {
  TerminalState s;
  // The 72 characters past the cut are lost; they do not turn up as the next word.
  s.stackedAnswers = std::string(200, 'X') + " NEXT";
  NextAnswer(s);
  EXPECT_EQ(s.currentAnswer.str(), std::string(128, 'X'));
  EXPECT_EQ(s.stackedAnswers.str(), "NEXT");
}

TEST(PushBackAnswer, PutsTheAnswerInFront) {
  struct Case {
    const char* current;
    std::string stacked;
    std::string after;
  };
  // In the last case "AB " and 254 Z make 257 characters; the cut at 255 takes two Z from the end,
  // so the word put back stays whole.
  const std::vector<Case> cases{
      {"R", "X Y", "R X Y"},
      {"R", "", "R"},                                                // the trailing blank goes
      {"", "X", "X"},                                                // nothing to put back
      {"AB", std::string(254, 'Z'), "AB " + std::string(252, 'Z')},  // cut at 255
  };
  for (const Case& c : cases) {
    TerminalState s;
    s.currentAnswer = c.current;
    s.stackedAnswers = c.stacked;
    PushBackAnswer(s);
    EXPECT_EQ(s.stackedAnswers.str(), c.after) << c.current;
  }
}

TEST(PushBackAnswer, NextAnswerTakesThePushedBackWordAgain) {
  TerminalState s;
  s.stackedAnswers = "ONE TWO";
  NextAnswer(s);
  // The text becomes "ONE TWO" again, with one blank between, so taking a word and putting it back
  // cancel out here.
  PushBackAnswer(s);
  NextAnswer(s);
  EXPECT_EQ(s.currentAnswer.str(), "ONE");
  EXPECT_EQ(s.stackedAnswers.str(), "TWO");
}

TEST(CutNonStopSuffix, OnlyAFinalSuffixIsCut) {
  struct Case {
    const char* line;
    bool cut;
    const char* after;
  };
  // The suffix needs its blank or semicolon, so a bare "NS" stays. In "A;NS;NS" the first match is
  // at 1 and ends at 4, short of the length 7, so nothing is cut.
  const std::vector<Case> cases{
      {"ABC NS", true, "ABC"},
      {"ABC;NS", true, "ABC"},
      {" NS", true, ""},
      {"NS", false, "NS"},
      {"ABC NSX", false, "ABC NSX"},
      {"ABC NS X", false, "ABC NS X"},
      {"ABCNS", false, "ABCNS"},
      // Only the first " NS" is looked at: it is not at the end, so nothing is cut.
      {"A NSB NS", false, "A NSB NS"},
      // Without a " NS" the first ";NS" counts.
      {"A;NS;NS", false, "A;NS;NS"},
      {"A B;NS", true, "A B"},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    EXPECT_EQ(CutNonStopSuffix(line), c.cut) << c.line;
    // Checked for refused lines too: they must come back unchanged.
    EXPECT_EQ(line, c.after) << c.line;
  }
}

}  // namespace
}  // namespace qg
