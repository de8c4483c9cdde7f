#include "control/error_messages.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace qg {
namespace {

struct DescribeCase {
  int code;
  const char* text;
};

TEST(DescribeError, ClassBoundariesAndCodesWithoutAMessage) {
  const std::vector<DescribeCase> cases = {
      {2, "DOS: File not found"},
      {105, "I/O: File not open for output"},
      {300, "UNKNOWN: 300"},
      {0, "UNKNOWN: 0"},
      {-1, "UNKNOWN: -1"},
      {1, "DOS: 1"},
      {32, "DOS: 32"},
      {99, "DOS: 99"},
      {100, "I/O: Disk read error"},
      {149, "I/O: 149"},
      {150, "CRITICAL: Disk is write-protected"},
      {199, "CRITICAL: 199"},
      {200, "FATAL: Division by zero"},
      {217, "FATAL: 217"},
      {249, "FATAL: 249"},
      {250, "UNKNOWN: 250"},
      {-32768, "UNKNOWN: -32768"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DescribeError(c.code), c.text) << c.code;
  }
}

// The codes the table has words for, as ranges.
struct CodeRange {
  int first;
  int last;
};
constexpr CodeRange kCodesWithWords[] = {{2, 6},     {8, 8},     {12, 12},  {15, 17},
                                         {100, 106}, {150, 162}, {200, 209}};

bool HasWords(int code) {
  for (const CodeRange& r : kCodesWithWords) {
    if (code >= r.first && code <= r.last) return true;
  }
  return false;
}

// Exactly the codes of the table have words, and every other code shows its number.
TEST(ErrorMessage, WordsForTheCodesOfTheTableAndTheNumberForTheRest) {
  for (int code = -300; code <= 300; ++code) {
    const std::string message = ErrorMessage(code);
    if (HasWords(code)) {
      EXPECT_NE(message, std::to_string(code)) << code;
    } else {
      EXPECT_EQ(message, std::to_string(code)) << code;
    }
  }
}

// The words read as the sysop meets them: a capital first, no blank or full stop at the end,
// short enough for the error file's line, and no two codes with the same words.
TEST(ErrorMessage, EachMessageIsOneShortDistinctPhrase) {
  std::set<std::string> seen;
  for (const CodeRange& r : kCodesWithWords) {
    for (int code = r.first; code <= r.last; ++code) {
      const std::string message = ErrorMessage(code);
      ASSERT_FALSE(message.empty()) << code;
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(message.front()))) << message;
      EXPECT_NE(message.back(), ' ') << message;
      EXPECT_NE(message.back(), '.') << message;
      EXPECT_LE(message.size(), 40u) << message;
      EXPECT_TRUE(seen.insert(message).second) << code << " repeats " << message;
    }
  }
}

// A few of the messages word for word, one of each class.
TEST(ErrorMessage, SomeMessagesWordForWord) {
  const std::vector<DescribeCase> cases = {
      {5, "File access denied"},
      {16, "Can't remove current dir"},
      {101, "Disk write error"},
      {152, "Drive not ready"},
      {155, "Bad drive request structure length"},
      {203, "Heap overflow"},
      {208, "Overlay Manager not initialized"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorMessage(c.code), c.text) << c.code;
  }
}

}  // namespace
}  // namespace qg
