// Lines of a prompt translation file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/translation_line.h"

namespace qg {
namespace {

// Runs of blanks and tabs separate the first two words, but blanks inside the translation survive:
// "?  more words" keeps both of its spaces. A word with nothing after it still parses, with an
// empty translation.
TEST(ParseTranslationLine, SplitsSecurityWordAndTranslation) {
  struct Case {
    const char* line;
    bool parsed;
    std::int32_t minSecurity;
    const char* word;
    const char* translation;
  };
  const std::vector<Case> cases{
      {"10 X DISP-C:\\GEN\\BULL", true, 10, "X", "DISP-C:\\GEN\\BULL"},
      {"  5   HELP   ?  more words ; a comment", true, 5, "HELP", "?  more words"},
      {"; only a comment", false, 0, "", ""},
      {"   ", false, 0, "", ""},
      {"", false, 0, "", ""},
      {"L20 Q QUIT", true, 20, "Q", "QUIT"},  // the first word counts by its digits
      {"7 ALONE", true, 7, "ALONE", ""},
      {"\t3\tY\tYES", true, 3, "Y", "YES"},
  };
  for (const Case& c : cases) {
    auto line = ParseTranslationLine(c.line);
    ASSERT_EQ(line.has_value(), c.parsed) << c.line;
    // A line that gives nothing has no fields to compare, and reading them through the empty
    // optional would be undefined.
    if (!line) continue;
    EXPECT_EQ(line->minSecurity, c.minSecurity) << c.line;
    EXPECT_EQ(line->word, c.word) << c.line;
    EXPECT_EQ(line->translation, c.translation) << c.line;
  }
}

// The prefix counts only in upper case and at the very start, so "disp-NEWS" and "Y DISP-NEWS" are
// no requests.
TEST(TakeDisplayRequest, TakesTheFileNameAndLeavesTheRest) {
  struct Case {
    const char* translation;
    bool request;
    const char* file;
    const char* rest;
  };
  const std::vector<Case> cases{
      {"DISP-C:\\GEN\\BULL", true, "C:\\GEN\\BULL", ""},
      {"DISP-NEWS Y", true, "NEWS", "Y"},
      {"disp-NEWS", false, "", "disp-NEWS"},
      {"Y DISP-NEWS", false, "", "Y DISP-NEWS"},
  };
  for (const Case& c : cases) {
    // The call edits its argument, so each case works on a copy.
    std::string t = c.translation;
    auto file = TakeDisplayRequest(t);
    ASSERT_EQ(file.has_value(), c.request) << c.translation;
    if (file) {
      EXPECT_EQ(*file, c.file);
    }
    // Checked for refused cases too, where the text must come back unchanged.
    EXPECT_EQ(t, c.rest) << c.translation;
  }
}

}  // namespace
}  // namespace qg
