/*
 * Runs both lookups against the real process environment. Set overwrites a variable and records
 * its name, and TearDown works through that record. The cases cover missing names, the cut lengths
 * and the spellings of "ON".
 */
#include "util/env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace qg {
namespace {

// Sets variables for one test and removes them afterwards.
class EnvTest : public ::testing::Test {
 protected:
  void Set(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
    // A name set twice is recorded twice, which does no harm: unsetenv succeeds for a name already
    // gone.
    names_.push_back(name);
  }
  void TearDown() override {
    for (const auto& n : names_) ::unsetenv(n.c_str());
  }

 private:
  std::vector<std::string> names_;
};

TEST_F(EnvTest, ValueOfANameGivenWithEquals) {
  ::unsetenv("PCBNODE");
  EXPECT_EQ(EnvValue("PCBNODE="), "");
  Set("PCBNODE", "7");
  EXPECT_EQ(EnvValue("PCBNODE="), "7");
  EXPECT_EQ(EnvValue("="), "");
  EXPECT_EQ(EnvValue(""), "");
}

TEST_F(EnvTest, TheLastCharacterIsDroppedWhateverItIs) {
  Set("QGENV_A", "found");
  EXPECT_EQ(EnvValue("QGENV_AB"), "found");
  // Without its last character this looks up "QGENV_", which the test does not set.
  EXPECT_EQ(EnvValue("QGENV_A"), "");
}

TEST_F(EnvTest, NameIsCutToTwentyBeforeTheLastIsDropped) {
  // 21 characters given: 20 kept, then the 20th ("N") dropped.
  Set("QGENV_ABCDEFGHIJKLM", "cut");
  EXPECT_EQ(EnvValue("QGENV_ABCDEFGHIJKLMN="), "cut");
}

TEST_F(EnvTest, ValueIsCutTo128) {
  Set("QGENV_LONG", std::string(200, 'v'));
  EXPECT_EQ(EnvValue("QGENV_LONG="), std::string(128, 'v'));
}

TEST_F(EnvTest, IsOnOnlyForOnInAnyCase) {
  struct Case {
    const char* value;  // nullptr: not set
    bool on;
  };
  const std::vector<Case> cases = {
      {"ON", true},   {"on", true},   {"oN", true}, {"ONE", false},
      {" ON", false}, {"OFF", false}, {"", false},  {nullptr, false},
  };
  for (const auto& c : cases) {
    // A std::string cannot be built from a null pointer, so null takes the other branch, which
    // also removes the previous case's value.
    if (c.value) {
      Set("QGENV_DEBUG", c.value);
    } else {
      ::unsetenv("QGENV_DEBUG");
    }
    EXPECT_EQ(EnvIsOn("QGENV_DEBUG"), c.on) << (c.value ? c.value : "(unset)");
  }
}

}  // namespace
}  // namespace qg
