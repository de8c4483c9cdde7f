// The comment stamp in the caller's record and in the USERS.SYS record.

#include "upgrade/comment_stamp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosfile/file_layer.h"
#include "host/user_record.h"
#include "upgrade/upgrade_fixtures_test.h"
#include "upgrade/users_sys.h"
#include "util/clock.h"

namespace qg {
namespace {

using namespace upgradetest;

// The two 30-byte fields adjoin, 123 to 152 and 153 to 182, so a stamp one byte too long in the
// first would show up in the second.
constexpr std::size_t kComment1At = 123;
constexpr std::size_t kComment2At = 153;
const std::string kStamp = "Via QuizGate 3.12 on  12-01-92";

// Reads the 30 bytes straight from the record, so the check does not depend on the record's own
// field access.
std::string Field(const UserRecord& user, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(user.data() + at), 30);
}

struct StampCase {
  std::string line4;
  int field;  // 0 none
};

// Lower-case "y" is listed beside "Y" to pin the case-sensitive match.
const std::vector<StampCase> kStampCases{
    {"1", 1}, {"2", 2}, {"Y", 2}, {"N", 0}, {" ", 0}, {"", 0}, {"y", 0}, {"3", 0},
};

TEST(StampComment, TheLineChoosesTheFieldOfTheCallersRecord) {
  // Field cuts out 30 bytes, so an expected text of another length could never match.
  ASSERT_EQ(kStamp.size(), 30u);
  const ManualClock clock({1992, 12, 1, 9, 30, 0, 0});
  const std::string old1 = "OLD COMMENT ONE               ";
  const std::string old2 = "OLD COMMENT TWO               ";
  for (const StampCase& c : kStampCases) {
    UserRecord user;
    for (std::size_t i = 0; i < 30; ++i) {
      user.data()[kComment1At + i] = old1[i];
      user.data()[kComment2At + i] = old2[i];
    }
    // Bytes 122 and 183 lie just outside the pair of fields and reveal a write that overruns
    // either end.
    user.data()[kComment1At - 1] = 'a';  // the fields' neighbours stay
    user.data()[kComment2At + 30] = 'b';
    StampComment(user, c.line4, clock);
    EXPECT_EQ(Field(user, kComment1At), c.field == 1 ? kStamp : old1) << "line 4: " << c.line4;
    EXPECT_EQ(Field(user, kComment2At), c.field == 2 ? kStamp : old2) << "line 4: " << c.line4;
    EXPECT_EQ(user.data()[kComment1At - 1], 'a');
    EXPECT_EQ(user.data()[kComment2At + 30], 'b');
  }
}

TEST(StampComment, UsersSysGetsThirtyOneCharactersEndingInABlank) {
  ScratchWorkDir dir{"upgrade"};
  ManualClock clock({1992, 12, 1, 9, 30, 0, 0});
  FileLayer files(clock);
  const UsersSysFile file;
  WriteFile(dir.File("USERS.SYS"), file.Bytes());
  for (const StampCase& c : kStampCases) {
    // A fresh record is read for each case, so a stamp from an earlier case cannot carry over.
    UsersSys sys;
    ASSERT_EQ(sys.ReadUsersSys(files, "USERS.SYS"), 0);
    StampUsersSysComment(sys, c.line4, clock);
    ASSERT_EQ(sys.WriteUsersSys(files, "STAMPED.SYS"), 0);
    // Starting from the whole original file means that every byte outside the stamped field must
    // come back unchanged. The fields adjoin here too: 118 + 31 = 149.
    std::string expected = file.Bytes();
    if (c.field != 0)
      expected.replace(file.RecordAt() + (c.field == 1 ? 118 : 149), 31, kStamp + " ");
    EXPECT_EQ(ReadFile(dir.File("STAMPED.SYS")), expected) << "line 4: " << c.line4;
  }
}

}  // namespace
}  // namespace qg
