/*
 * Checks that DoorInfo and UserRecord turn raw bytes into typed fields, and that DoorInfo gives
 * the same bytes back. The tests build an image with the fixtures, load it, then compare Get
 * results or the rewritten file. DoorInfo loads through FromFileBytes, while a UserRecord is
 * filled by copying straight into its data().
 */
#include <gtest/gtest.h>

#include "host/door_info.h"
#include "host/user_record.h"
#include "support/board_fixtures.h"

namespace qg {
namespace {

TEST(DoorInfo, KeepsTheLengthAndTailOfTheFileItRead) {
  struct Case {
    std::size_t fileSize, headCount, tailCount;
  };
  // The head takes at most 144 bytes and the tail at most 1000: 600 splits into 144 + 456, and
  // 1300 loses its last 156.
  for (Case c : {Case{128, 128, 0}, Case{144, 144, 0}, Case{600, 144, 456}, Case{1144, 144, 1000},
                 Case{1300, 144, 1000}}) {
    SCOPED_TRACE(c.fileSize);
    std::string file = test::PcboardSys({}, c.fileSize);
    DoorInfo info;
    info.FromFileBytes(file);
    EXPECT_EQ(info.headCount(), c.headCount);
    EXPECT_EQ(info.tailCount(), c.tailCount);
    EXPECT_EQ(info.FileBytes(), file.substr(0, 1144));
  }
}

TEST(DoorInfo, ReadsEveryFieldAtItsOffset) {
  test::CallerSys c;
  c.displayOn = " 0";
  c.graphicsMode = '7';
  c.userRecordNumber = 513;
  c.logonMinute = 1430;
  // The negative values here and in conferenceAddTime fail the test if those fields are read as
  // unsigned.
  c.minutesAdjust = -3;
  c.timeLimit = 90;
  c.downloadLimitK = 32767;
  c.conferenceAddTime = -65;
  c.creditMinutes = 5;
  c.languageExt = ".FRE";
  c.fullName = "MARY Q PUBLIC";
  c.minutesLeft = 42;
  c.wideConference = 7;
  DoorInfo info;
  info.FromFileBytes(test::PcboardSys(c));
  EXPECT_FALSE(info.Get(DoorInfo::kDisplayOn));
  EXPECT_TRUE(info.Get(DoorInfo::kCallerAlarmOn));
  EXPECT_EQ(info.Get(DoorInfo::kGraphicsMode), '7');
  EXPECT_EQ(info.Get(DoorInfo::kUserRecordNumber), 513);
  EXPECT_EQ(info.Get(DoorInfo::kLogonMinute), 1430);
  EXPECT_EQ(info.Get(DoorInfo::kMinutesAdjust), -3);
  // Not set above, so this is the fixture's default. It disagrees with logonMinute (1430 is
  // 23:50), which shows that neither is derived from the other.
  EXPECT_EQ(info.Get(DoorInfo::kLogonTime), "10:00");
  EXPECT_EQ(info.Get(DoorInfo::kTimeLimit), 90);
  EXPECT_EQ(info.Get(DoorInfo::kDownloadLimitK), 32767);
  EXPECT_EQ(info.Get(DoorInfo::kConferenceAddTime), -65);
  EXPECT_EQ(info.Get(DoorInfo::kCreditMinutes), 5);
  EXPECT_EQ(info.Get(DoorInfo::kLanguageExt), ".FRE");
  EXPECT_EQ(info.Get(DoorInfo::kFullName), "MARY Q PUBLIC            ");
  EXPECT_EQ(info.Get(DoorInfo::kMinutesLeft), 42);
  EXPECT_EQ(info.Get(DoorInfo::kWideConference), 7);
  EXPECT_EQ(info.Get(DoorInfo::kConnectSpeed), "14400");
}

TEST(DoorInfo, ChangedFieldsLandAtTheirOffsetsAndNothingElseMoves) {
  std::string file = test::PcboardSys({}, 300);
  DoorInfo info;
  info.FromFileBytes(file);
  info.Set(DoorInfo::kTimeLimit, 120);
  info.Set(DoorInfo::kPrinterOn, true);
  std::string out = info.FileBytes();
  std::string expected = file;
  // 120 is 0x0078, stored low byte first in two bytes; true is stored as the text -1.
  expected[61] = 120;
  expected[62] = 0;
  expected[2] = '-';
  expected[3] = '1';
  EXPECT_EQ(out, expected);
}

TEST(UserRecord, ReadsFieldsAndCounters) {
  test::UserFields u;
  u.securityLevel = 20;
  u.expirationDate = "921231";
  u.extraDownloadK = 50;
  u.pageLength = 24;
  std::string bytes = test::UserRecordBytes(u);
  // 1 500 000 as an 8-byte MBF double at offset 115: 1500000 = (0xB71B / 2^16) * 2^21, so the
  // mantissa bytes are B7 (top bit standing for the sign, clear: 37) and 1B, exponent 128 + 21.
  const unsigned char mbf[8] = {0, 0, 0, 0, 0x00, 0x1B, 0x37, 149};
  // Replaces 8 bytes with 8, so the fields after the counter keep their offsets.
  bytes.replace(115, 8, reinterpret_cast<const char*>(mbf), 8);
  UserRecord rec;
  std::copy(bytes.begin(), bytes.end(), rec.data());
  EXPECT_EQ(rec.Get(UserRecord::kSecurityLevel), 20);
  EXPECT_EQ(rec.Get(UserRecord::kExpirationDate), "921231");
  EXPECT_EQ(rec.Get(UserRecord::kExtraDownloadK), 50);
  EXPECT_EQ(rec.Get(UserRecord::kPageLength), 24);
  EXPECT_EQ(rec.Get(UserRecord::kDailyDownloadBytes), 1500000);
  EXPECT_EQ(rec.Get(UserRecord::kPassword), "SECRET      ");
}

}  // namespace
}  // namespace qg
