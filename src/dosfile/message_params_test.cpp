/*
 * Fills a MessageParams, expands short texts with it and compares the whole result. The cases fix
 * the order of replacement, the exact spelling of the placeholders and the cut at the maximum
 * length.
 */
#include "dosfile/message_params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qg {
namespace {

struct ExpandCase {
  const char* text;
  const char* expected;
};

TEST(ExpandMessageParams, NumbersGetSeparatorsAndTextsAreInsertedLast) {
  MessageParams params;
  params.p2 = "two";
  params.p3 = "C:\\PCB\\@USER@.DAT";
  // Neither this name nor the "$5W$" in p4 may be expanded after insertion, though both look like
  // macros.
  params.p4 = "$5W$";
  params.p5W = 65535;
  params.p6W = 1000;
  params.p7L = -1234567;
  const std::vector<ExpandCase> cases = {
      {"$5W$ of $6W$", "65,535 of 1,000"},
      {"P=$7L$", "P=-1,234,567"},
      {"[$5W$] Can't open: $3$", "[65,535] Can't open: C:\\PCB\\@USER@.DAT"},
      // A text parameter is never scanned for numbers.
      {"FN=$4$", "FN=$5W$"},
      {"$2$$2$", "twotwo"},
      {"no parameters", "no parameters"},
      {"$5w$ stays", "$5w$ stays"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExpandMessageParams(c.text, params), c.expected) << c.text;
  }
}

TEST(ExpandMessageParams, SmallNumbersAndTheResultLength) {
  MessageParams params;
  params.p5W = 108;
  params.p6W = 0;
  EXPECT_EQ(ExpandMessageParams("[$5W$] N=$6W$", params), "[108] N=0");
  params.p3 = std::string(128, 'x');
  std::string text = std::string(200, 'a') + "$3$";
  // 200 + 128 characters would make 328; the cut at 255 leaves 55 of the inserted ones.
  EXPECT_EQ(ExpandMessageParams(text, params), std::string(200, 'a') + std::string(55, 'x'));
}

}  // namespace
}  // namespace qg
