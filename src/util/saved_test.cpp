/*
 * Follows a SavedText through storing, replacing, appending and freeing. Each test starts from a
 * reference holding none. The expected lengths show two limits, 255 characters held and 128 taken
 * per append.
 */
#include "util/saved.h"

#include <gtest/gtest.h>

#include <string>

namespace qg {
namespace {

TEST(Savestr, HoldsACopyAndReplacesWhatWasHeld) {
  SavedText ref;
  std::string source = "C:\\PCB\\MAIN\\USERS";
  savestr(ref, source);
  source[0] = 'D';
  ASSERT_TRUE(ref.has_value());
  EXPECT_EQ(*ref, "C:\\PCB\\MAIN\\USERS");

  savestr(ref, "");
  ASSERT_TRUE(ref.has_value());  // an empty text is held, not none
  EXPECT_EQ(*ref, "");

  savestr(ref, "again");
  // The argument views the very text about to be released, so this passes only because savestr
  // copies before it resets.
  savestr(ref, *ref);  // from its own text
  EXPECT_EQ(SavedOr(ref), "again");

  savestr(ref, std::string(300, 's'));
  EXPECT_EQ(SavedOr(ref), std::string(255, 's'));
}

TEST(FreeSaved, LeavesNoneAndIsHarmlessTwice) {
  SavedText ref;
  savestr(ref, "x");
  FreeSaved(ref);
  EXPECT_FALSE(ref.has_value());
  FreeSaved(ref);
  EXPECT_FALSE(ref.has_value());
  EXPECT_EQ(SavedOr(ref), "");
}

TEST(AppendSaved, AddsAtMost128CharactersToTheHeldText) {
  SavedText ref;
  AppendSaved(ref, "abc");  // none counts as ""
  EXPECT_EQ(SavedOr(ref), "abc");
  AppendSaved(ref, "def");
  EXPECT_EQ(SavedOr(ref), "abcdef");
  AppendSaved(ref, std::string(200, 'x'));
  EXPECT_EQ(SavedOr(ref), "abcdef" + std::string(128, 'x'));
  AppendSaved(ref, std::string(128, 'y'));
  // 6 + 128 + 128 would be 262, so the limit of 255 leaves room for 121 of the y's.
  EXPECT_EQ(SavedOr(ref), "abcdef" + std::string(128, 'x') + std::string(121, 'y'));
}

}  // namespace
}  // namespace qg
