// DOOR32.SYS: the caller and the caller's line (a local call, a descriptor, a telnet
// connection); and MODUSER.DAT, which carries back only what the door changed.

#include "bridge/door32_sys.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/drop_fixtures.h"

namespace qg {
namespace {

using drop::Door32File;

// A fault is recorded as a test failure and an empty file returned, since gtest's fatal assertions
// cannot be used in a function that returns a value.
Door32File Read(const std::vector<std::string>& lines) {
  auto read = drop::ReadDoor32Sys("/n/door32.sys", test::JoinLines(lines));
  if (auto* fault = std::get_if<drop::DropFault>(&read)) {
    ADD_FAILURE() << fault->what;
    return {};
  }
  return std::get<Door32File>(read);
}

struct LineCase {
  const char* name;
  int commType;
  int handle;
  std::string line;
  bool local;
};

class Door32Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Door32Lines, NameTheCallersLine) {
  const LineCase& c = GetParam();
  const Door32File f = Read(test::Door32Lines(c.commType, c.handle));
  EXPECT_EQ(drop::Door32Line(f), c.line);
  EXPECT_EQ(f.caller.local, c.local);
}

// The local case gives a handle of 0, which must not turn into fd:0.
INSTANTIATE_TEST_SUITE_P(CommTypes, Door32Lines,
                         ::testing::Values(LineCase{"Local", 0, 0, "", true},
                                           LineCase{"Serial", 1, 7, "fd:7", false},
                                           LineCase{"Telnet", 2, 12, "telnet:fd:12", false}),
                         test::CaseName());

TEST(Door32Sys, TheCallersViewComesFromItsLines) {
  std::vector<std::string> lines = test::Door32Lines(2, 5);
  lines[9] = "0";  // plain ASCII
  const drop::DropCaller c = Read(lines).caller;
  EXPECT_EQ(c.fullName, "John Doe");
  EXPECT_EQ(c.security, 10);
  EXPECT_EQ(c.minutesLeft, 60);
  EXPECT_EQ(c.graphics, 'N');
  EXPECT_EQ(c.node, 3);
  EXPECT_EQ(c.recordNumber, 5u);
  EXPECT_EQ(c.speed, "38400");
  EXPECT_EQ(c.expiry, "000000") << "the file has no expiry";
}

TEST(Door32Sys, AnEmptyRealNameGivesWayToTheAlias) {
  std::vector<std::string> lines = test::Door32Lines(2, 5);
  lines[5] = "";
  EXPECT_EQ(Read(lines).caller.fullName, "Johnny");
}

// Fixes the time zone at UTC, since ModUserText counts from local midnight and the expected
// hexadecimal would otherwise depend on the machine. The old setting is put back afterwards, and
// an unset TZ stays unset rather than becoming an empty one.
class ModUser : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = ::getenv("TZ");
    // Copied at once, because the setenv below may invalidate the pointer.
    if (tz != nullptr) savedTz_ = tz;
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
  }
  void TearDown() override {
    if (savedTz_) {
      ::setenv("TZ", savedTz_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  static drop::DropResults Unchanged() {
    drop::DropResults r;
    r.securityBefore = r.security = 10;
    r.expiryBefore = r.expiry = "000000";
    return r;
  }
  std::optional<std::string> savedTz_;
};

TEST_F(ModUser, SeventeenEmptyLinesWhenNothingChanged) {
  EXPECT_EQ(drop::ModUserText(Unchanged()), std::string(17, '\n'));
}

// Line 2 the level, line 8 the expiry as the Unix time of its midnight in hexadecimal.
TEST_F(ModUser, CarriesTheNewLevelAndExpiry) {
  drop::DropResults r = Unchanged();
  r.security = 30;
  r.expiry = "270114";
  // The written time comes from expiryIso; expiry is only compared with expiryBefore to see that
  // it changed.
  r.expiryIso = "2027-01-14";
  const std::vector<std::string> lines = test::SplitTextLines(drop::ModUserText(r));
  ASSERT_EQ(lines.size(), 17u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 1) {
      EXPECT_EQ(lines[i], "30");
    } else if (i == 7) {
      // 14 January 2027 is day 20832 since 1970, and 20832 * 86400 = 1799884800, which is 6b481000
      // in hexadecimal.
      EXPECT_EQ(lines[i], "6b481000");
    } else {
      EXPECT_EQ(lines[i], "") << "line " << i + 1;
    }
  }
}

TEST_F(ModUser, AnExpiryTakenAwayIsZero) {
  drop::DropResults r = Unchanged();
  r.expiryBefore = "270114";
  EXPECT_EQ(test::SplitTextLines(drop::ModUserText(r))[7], "0");
}

}  // namespace
}  // namespace qg
