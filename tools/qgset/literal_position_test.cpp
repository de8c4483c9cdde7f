/*
 * Holds PositionInStringLiteral to places counted by hand. One test runs a table of sources, the
 * other gives input where the literal's own place must come back. Lines and columns count from 1,
 * columns in code points and not bytes, and the index from 0.
 */
#include "qgset/literal_position.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qg {
namespace {

TEST(LiteralPositionTest, FindsTheCharacterBehindEscapesAndDelimiters) {
  struct Case {
    const char* what;
    std::string source;
    SourcePosition literal;
    std::size_t index;
    SourcePosition expected;
  };
  const std::vector<Case> cases = {
      {"plain", "a = \"abc\"", {1, 5}, 2, {1, 8}},
      {"after a short escape", "a = \"\\tx\"", {1, 5}, 1, {1, 8}},
      {"the escape itself", "a = \"x\\u00e9\"", {1, 5}, 1, {1, 7}},
      {"after a long escape", "a = \"\\U0001F600z\"", {1, 5}, 1, {1, 16}},
      {"after a multi-byte character", "a = \"\u00e9\u2554z\"", {1, 5}, 2, {1, 8}},
      {"literal string keeps backslashes", "a = 'C:\\X'", {1, 5}, 3, {1, 9}},
      {"multi-line, first line end dropped", "a = \"\"\"\nxy\"\"\"", {1, 5}, 1, {2, 2}},
      {"multi-line literal", "a = '''\nx\ny'''", {1, 5}, 2, {3, 1}},
      {"CR LF read as one line end", "a = \"\"\"\r\nx\r\ny\"\"\"", {1, 5}, 2, {3, 1}},
      {"line-ending backslash", "a = \"\"\"ab\\\n    \n  cd\"\"\"", {1, 5}, 3, {3, 4}},
      {"on a later line of the source", "x = 1\n  b = \"q\u00e9r\"", {2, 7}, 2, {2, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SourcePosition at = PositionInStringLiteral(c.source, c.literal, c.index);
    EXPECT_EQ(at.line, c.expected.line);
    EXPECT_EQ(at.column, c.expected.column);
  }
}

TEST(LiteralPositionTest, FallsBackToTheLiteral) {
  // Not at a string, beyond the source, or an index past the string's end.
  EXPECT_EQ(PositionInStringLiteral("a = 5", {1, 5}, 0), (SourcePosition{1, 5}));
  EXPECT_EQ(PositionInStringLiteral("a = \"x\"", {3, 1}, 0), (SourcePosition{3, 1}));
  // The unclosed literal ends after index 0, so the walk runs out of source before it reaches 4.
  EXPECT_EQ(PositionInStringLiteral("a = \"x", {1, 5}, 4), (SourcePosition{1, 5}));
}

}  // namespace
}  // namespace qg
