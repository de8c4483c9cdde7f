// The adjustment rule of the upgrade settings.

#include "upgrade/adjustment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dosfile/door_flags.h"

namespace qg {
namespace {

struct AdjustCase {
  std::int32_t current;
  std::string setting;
  std::int32_t expected;
};

TEST(ApplyAdjustment, SignsAddOrSubtractTildeKeepsAnythingElseSets) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::vector<AdjustCase> cases{
      {20, "+10", 30},
      {20, "-5", 15},
      {20, "100", 100},
      {20, "1~", 20},
      {20, "~", 20},
      {20, "ABC", 0},
      {20, "", 0},
      {20, "1,5", 15},
      {20, "+1,5", 35},
      {20, "-~", 20},
      {20, "+~", 20},
      {-3, "+3", 0},
      // The value of a setting is its digits' 16-bit signed form: 40000 reads as -25536.
      {20, "+40000", 20 - 25536},
      {20, "40000", -25536},
      // A sum beyond 32 bits stands at the nearest end.
      {kMax, "+1", kMax},
      {kMin, "-1", kMin},
      {kMax - 5, "+9999", kMax},
  };
  for (const AdjustCase& c : cases) {
    EXPECT_EQ(ApplyAdjustment(c.current, c.setting), c.expected)
        << c.current << " by \"" << c.setting << "\"";
  }
}

TEST(ApplyAdjustment, NothingChangesOnceLogoffIsRequested) {
  DoorFlags flags;
  EXPECT_EQ(ApplyAdjustment(flags, 20, "+10"), 30);
  flags.logoffRequested = true;
  EXPECT_EQ(ApplyAdjustment(flags, 20, "+10"), 20);
  EXPECT_EQ(ApplyAdjustment(flags, 20, "100"), 20);
}

}  // namespace
}  // namespace qg
