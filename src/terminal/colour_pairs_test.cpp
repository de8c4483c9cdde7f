#include "terminal/colour_pairs.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "support/case_name.h"

namespace qg {
namespace {

using Colours = std::pair<int, int>;  // foreground, background

// The terminal's side: the colours each pair was defined with; pair 0 is the terminal's own
// grey on black.
struct Terminal {
  explicit Terminal(int pairs) : pairs(pairs) { defined[0] = {7, 0}; }
  ColourPairs::Choice Ask(ColourPairs& table, int fg, int bg) {
    const ColourPairs::Choice c = table.For(fg, bg);
    if (c.define) {
      EXPECT_EQ(defined.count(c.pair), 0u) << "pair " << c.pair << " defined twice";
      defined[c.pair] = {fg, bg};
    }
    return c;
  }
  int pairs;
  std::map<short, Colours> defined;
};

struct PairCount {
  const char* name;
  int pairs;
};

class EnoughPairs : public ::testing::TestWithParam<PairCount> {};

// Backgrounds first, then foregrounds: the order in which a screen meets its colours does not
// matter.
TEST_P(EnoughPairs, EveryCombinationIsDrawnInItsOwnColours) {
  Terminal term(GetParam().pairs);
  ColourPairs table(term.pairs);
  std::set<short> used;
  for (int bg = 7; bg >= 0; --bg) {
    for (int fg = 0; fg < 8; ++fg) {
      const ColourPairs::Choice c = term.Ask(table, fg, bg);
      EXPECT_FALSE(c.reverse) << fg << "/" << bg;
      EXPECT_GE(c.pair, 0);
      EXPECT_LT(c.pair, term.pairs);
      ASSERT_EQ(term.defined.count(c.pair), 1u) << fg << "/" << bg;
      EXPECT_EQ(term.defined[c.pair], Colours(fg, bg)) << "pair " << c.pair;
      EXPECT_TRUE(used.insert(c.pair).second) << fg << "/" << bg << " shares pair " << c.pair;
    }
  }
  // Asked again, each combination keeps its pair and needs no new definition.
  for (int fg = 0; fg < 8; ++fg) {
    const ColourPairs::Choice again = term.Ask(table, fg, 4);
    EXPECT_FALSE(again.define);
    EXPECT_EQ(term.defined[again.pair], Colours(fg, 4));
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, EnoughPairs,
                         ::testing::Values(PairCount{"Xterm64", 64}, PairCount{"Pairs65", 65},
                                           PairCount{"Xterm256", 256},
                                           PairCount{"Direct32767", 32767}),
                         test::CaseName());

TEST(FewPairs, ACombinationWithoutAPairKeepsItsBackgroundOrShowsReverse) {
  Terminal term(8);
  ColourPairs table(term.pairs);
  // Grey on black is the terminal's own pair; seven more combinations take pairs 1 to 7.
  EXPECT_EQ(term.Ask(table, 7, 0).pair, 0);
  const Colours first[] = {{0, 7}, {7, 1}, {4, 0}, {2, 2}, {6, 3}, {1, 4}, {5, 5}};
  for (const auto& [fg, bg] : first) {
    const ColourPairs::Choice c = term.Ask(table, fg, bg);
    EXPECT_TRUE(c.define) << fg << "/" << bg;
    EXPECT_FALSE(c.reverse);
    EXPECT_EQ(term.defined[c.pair], Colours(fg, bg));
  }
  // None left: a background already drawn is kept with another foreground...
  for (const Colours& asked : {Colours{3, 7}, Colours{7, 4}, Colours{1, 0}}) {
    const ColourPairs::Choice c = term.Ask(table, asked.first, asked.second);
    EXPECT_FALSE(c.define);
    EXPECT_FALSE(c.reverse);
    EXPECT_EQ(term.defined[c.pair].second, asked.second) << asked.first << "/" << asked.second;
  }
  // ...and a background no pair has is shown as reverse video.
  const ColourPairs::Choice unseen = term.Ask(table, 0, 6);
  EXPECT_FALSE(unseen.define);
  EXPECT_TRUE(unseen.reverse);
  EXPECT_EQ(unseen.pair, 0);
}

}  // namespace
}  // namespace qg
