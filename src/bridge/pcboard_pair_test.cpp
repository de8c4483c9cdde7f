// Synchronet's "PCBoard" drop files: the 144-byte PCBOARD.SYS (with a password it writes whole)
// and the 258-byte USERS.SYS whose header announces bit fields it does not hold. Read into the
// caller's view; written back with only what the board reads back changed.

#include "bridge/pcboard_pair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/board_fixtures.h"
#include "support/drop_fixtures.h"

namespace qg {
namespace {

using drop::PcboardPair;

PcboardPair Read(const std::string& sys, const std::string& users, UsersSys& copy) {
  auto read = drop::ReadPcboardPair("/n/PCBOARD.SYS", sys, "/n/USERS.SYS", users, copy);
  if (auto* fault = std::get_if<drop::DropFault>(&read)) {
    ADD_FAILURE() << fault->file << ": " << fault->what;
    return {};
  }
  return std::get<PcboardPair>(read);
}

TEST(PcboardPair, SynchronetsFilesGiveTheCallersView) {
  test::SyncUsersSys u;
  u.name = "JOHN DOE";
  u.city = "Springfield, IL";
  u.security = 20;
  u.expiryDay = 33982;  // 14 January 1993
  u.expiredSecurity = 5;
  u.lastOnDay = 33952;  // 15 December 1992
  u.comment1 = "likes chess";
  test::SyncPcboardSys s;
  s.node = 3;
  s.minutesLeft = 45;
  const std::string sys = test::SyncPcboardSysBytes(s);
  ASSERT_EQ(sys.size(), 144u);
  ASSERT_EQ(test::SyncUsersSysBytes(u).size(), 258u);
  UsersSys copy;
  const PcboardPair pair = Read(sys, test::SyncUsersSysBytes(u), copy);
  EXPECT_EQ(pair.sys, sys) << "the image reads PCBoard's layout as it stands";
  EXPECT_TRUE(pair.overflow.empty());
  const drop::DropCaller& c = pair.caller;
  EXPECT_EQ(c.fullName, "JOHN DOE");
  EXPECT_EQ(c.city, "Springfield, IL");
  EXPECT_EQ(c.dataPhone, "555-123-4567");
  EXPECT_EQ(c.homePhone, "555-765-4321");
  EXPECT_EQ(c.security, 20);
  EXPECT_EQ(c.expiry, "930114");
  EXPECT_EQ(c.expiredSecurity, 5);
  EXPECT_EQ(c.lastDateOn, "921215");
  EXPECT_EQ(c.lastTimeOn, "09:30");
  EXPECT_EQ(c.recordNumber, 5u);
  EXPECT_EQ(c.node, 3);
  EXPECT_EQ(c.minutesLeft, 45);
  EXPECT_EQ(c.comment1, "likes chess");
  EXPECT_TRUE(c.conferences.empty()) << "the file holds no bit fields";
  EXPECT_FALSE(c.local);
  EXPECT_EQ(copy.Get(UsersSys::kSecurityLevel), 20);
}

// A caller the board let run over its time has none left, not a negative count.
TEST(PcboardPair, MinutesLeftBelowZeroAreNone) {
  test::SyncPcboardSys s;
  s.minutesLeft = -5;
  UsersSys copy;
  const PcboardPair pair = Read(test::SyncPcboardSysBytes(s), test::SyncUsersSysBytes({}), copy);
  EXPECT_EQ(pair.caller.minutesLeft, 0);
}

// A password longer than its 12 bytes moves every later field on; the full name beginning
// with the first name shows where they stand, and writing back puts the password's end back.
TEST(PcboardPair, APasswordWrittenWholeIsTakenOutAndPutBack) {
  test::SyncPcboardSys s;
  s.password = "CORRECTHORSEBATTERY";  // 7 bytes beyond the field
  s.timeAllowed = 45;
  const std::string sys = test::SyncPcboardSysBytes(s);
  ASSERT_EQ(sys.size(), 151u);
  UsersSys copy;
  const PcboardPair pair = Read(sys, test::SyncUsersSysBytes({}), copy);
  ASSERT_EQ(pair.sys.size(), 144u);
  EXPECT_EQ(pair.overflow, "BATTERY");
  EXPECT_EQ(pair.sys.substr(84, 8), "JOHN DOE");
  EXPECT_EQ(test::LeAt(pair.sys, 61, 2), 45u);
  EXPECT_EQ(drop::PcboardSysWriteBack(pair, pair.sys), sys);
}

// A longer file whose fields stand where PCBoard has them keeps its tail.
TEST(PcboardPair, ALongerFileInPlaceIsNoPassword) {
  const std::string sys = test::SyncPcboardSysBytes({}) + "TAIL-BYTES";
  UsersSys copy;
  const PcboardPair pair = Read(sys, test::SyncUsersSysBytes({}), copy);
  EXPECT_EQ(pair.sys, sys);
  EXPECT_TRUE(pair.overflow.empty());
}

TEST(PcboardPair, UsersSysGoesBackWithOnlyWhatTheBoardReadsChanged) {
  const std::string users = test::SyncUsersSysBytes({});
  UsersSys copy;
  const PcboardPair pair = Read(test::SyncPcboardSysBytes({}), users, copy);
  // The door's upgrade changes more of its copy than the board reads.
  copy.header().Set(UsersSys::Header::kUpdatedFlag, 1);
  copy.Set(UsersSys::kSecurityLevel, 30);
  copy.Set(UsersSys::kExpiryDay, 46400);
  copy.Set(UsersSys::kExpiredSecurityLevel, 3);
  copy.Set(UsersSys::kComment2, "Via QuizGate 3.12 on  01-14-27");
  copy.Set(UsersSys::kExtraDownloadWord, 100);
  copy.SetUsersSysBit(1, 0, true);
  const std::string back = drop::UsersSysWriteBack(pair, copy);
  ASSERT_EQ(back.size(), 258u) << "never longer than the board wrote it";
  std::string expected = users;
  expected[test::kUsersSysUpdatedAt] = 1;
  test::PutWord(expected, test::kUsersSysSecurityAt, 30);
  test::PutWord(expected, test::kUsersSysExpiryAt, 46400);
  EXPECT_EQ(back, expected);
}

// A file that holds its bit fields (PCBoard's own) gets the conferences of the first one.
TEST(PcboardPair, BitFieldsTheFileHoldsGetTheConferences) {
  std::string users = test::SyncUsersSysBytes({});
  test::PutWord(users, 8, 16);  // 16 conference areas, 4 bytes each
  test::PutWord(users, 10, 2);  // two bit fields
  test::PutWord(users, 12, 2);  // of 2 bytes
  users += std::string(16 * 4, 'c') + std::string("\x01\x00\x00\x00", 4);
  UsersSys copy;
  const PcboardPair pair = Read(test::SyncPcboardSysBytes({}), users, copy);
  EXPECT_EQ(pair.caller.conferences, std::vector<int>{0});
  copy.SetUsersSysBit(1, 9, true);
  copy.SetUsersSysBit(2, 1, true);  // the second field is not the board's to get
  const std::string back = drop::UsersSysWriteBack(pair, copy);
  const std::size_t fields = 258 + 16 * 4;
  EXPECT_EQ(back.substr(fields, 4), std::string("\x01\x02\x00\x00", 4));
  EXPECT_EQ(back.substr(0, 39), users.substr(0, 39));
}

}  // namespace
}  // namespace qg
