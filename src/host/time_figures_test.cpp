/*
 * Checks the minute and download figures against values worked out by hand. Each test builds a
 * DoorInfo from fixture bytes, and the clock or user record the figure needs, then compares the
 * result. The download tests patch the day's byte counter into the raw record before copying it
 * into a UserRecord, because that class has no setter for counters.
 */
#include "host/time_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "host/board_settings.h"
#include "host/door_info.h"
#include "host/user_record.h"
#include "support/board_fixtures.h"

namespace qg {
namespace {

DoorInfo CallerInfo(const test::CallerSys& c) {
  DoorInfo info;
  info.FromFileBytes(test::PcboardSys(c));
  return info;
}

// Logon is at minute 1430. At 0:10 the clock gives 10, which is below 1430 and so becomes 1450: 20
// minutes used, and 60 - 20 + 5 = 45 left.
TEST(TimeFigures, MinutesUsedAndLeftAcrossMidnight) {
  test::CallerSys c;
  c.logonMinute = 1430;  // 23:50
  c.timeLimit = 60;
  c.creditMinutes = 5;
  DoorInfo info = CallerInfo(c);
  struct Case {
    int hour, minute;
    int used, left;
  };
  for (Case k :
       {Case{0, 10, 20, 45}, Case{23, 50, 0, 65}, Case{0, 54, 64, 1}, Case{0, 55, 65, 0}}) {
    ManualClock clock({1992, 12, 2, k.hour, k.minute, 0, 0});
    EXPECT_EQ(MinutesUsed(info, clock), k.used) << k.hour << ":" << k.minute;
    EXPECT_EQ(MinutesLeft(info, clock), k.left);
    // Must follow the MinutesLeft call, which is what stores the figure.
    EXPECT_EQ(info.Get(DoorInfo::kMinutesLeft), k.left) << "stored in the image";
  }
}

TEST(TimeFigures, MinutesToTheEvent) {
  test::CallerSys c;
  c.logonMinute = 23 * 60 + 30;
  DoorInfo info = CallerInfo(c);
  BoardSettings board;
  board.eventActive = true;
  board.eventTime = "02:00";
  board.eventLeadMinutes = 5;
  ManualClock clock({1992, 12, 2, 1, 0, 0, 0});
  // Logon is minute 1410, so 02:00 becomes 120 + 1440 = 1560 and the clock's 01:00 becomes 1500;
  // 1560 - (1500 + 5) = 55.
  EXPECT_EQ(MinutesToEvent(info, board, clock), 55);
  board.eventTime = "xx:00";  // a part that is not a number counts 0: event at 00:00
  EXPECT_EQ(MinutesToEvent(info, board, clock), 1440 - (1440 + 60 + 5));
  board.eventActive = false;
  EXPECT_EQ(MinutesToEvent(info, board, clock), 9999);
}

TEST(TimeFigures, DownloadAllowanceLeft) {
  test::CallerSys c;
  c.downloadLimitK = 100;
  DoorInfo info = CallerInfo(c);
  test::UserFields u;
  u.extraDownloadK = 50;
  std::string bytes = test::UserRecordBytes(u);
  // 60000 bytes today: 0xEA60 / 2^16 * 2^16, mantissa EA (sign bit clear: 6A) 60, exponent 144.
  const unsigned char mbf[8] = {0, 0, 0, 0, 0, 0x60, 0x6A, 144};
  bytes.replace(115, 8, reinterpret_cast<const char*>(mbf), 8);
  UserRecord user;
  std::copy(bytes.begin(), bytes.end(), user.data());
  // (100 + 50) * 1024 = 153600 bytes allowed, less 60000 leaves 93600; divided by 1024 that is
  // 91.4, cut to 91.
  EXPECT_EQ(DownloadKLeft(info, user), 91);

  info.Set(DoorInfo::kDownloadLimitK, 32767);  // unlimited: today's bytes ignored
  // 32817 is beyond a signed 16-bit value, so the figure has to be unsigned.
  EXPECT_EQ(DownloadKLeft(info, user), 32767 + 50);
  info.Set(DoorInfo::kDownloadLimitK, 0);
  user.Set(UserRecord::kExtraDownloadK, 0);
  EXPECT_EQ(DownloadKLeft(info, user), 0) << "a negative figure gives 0";
}

// Counters and allowances at the ends of their fields: the figure is computed whole and then
// held to 0..65535.
TEST(TimeFigures, DownloadAllowanceLeftAtTheEndsOfTheFields) {
  struct Case {
    const char* what;
    std::int16_t downloadLimitK;
    std::uint16_t extraDownloadK;
    std::array<unsigned char, 8> todayMbf;  // bytes downloaded today
    std::uint16_t left;
  };
  // 2^31 - 1: 31 one bits of mantissa (the top one hidden), exponent 128 + 31.
  const std::array<unsigned char, 8> kMostBytes = {0, 0, 0, 0xFE, 0xFF, 0xFF, 0x7F, 159};
  // -2^31: the sign bit, mantissa one half, exponent 128 + 32.
  const std::array<unsigned char, 8> kMinusMostBytes = {0, 0, 0, 0, 0, 0, 0x80, 160};
  // The first case reaches -33554432 - 2147483647 = -2181038079 and the second 100660224 +
  // 2147483648 = 2248143872, both outside a signed 32-bit range. The limit stops at 32766 because
  // 32767 would leave the counter out.
  const std::vector<Case> cases = {
      {"the most bytes against a negative allowance", -32768, 0, kMostBytes, 0},
      {"a negative counter against the largest allowance", 32766, 65535, kMinusMostBytes, 65535},
      {"the most bytes against the largest allowance", 32766, 65535, kMostBytes, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::CallerSys c;
    c.downloadLimitK = k.downloadLimitK;
    DoorInfo info = CallerInfo(c);
    test::UserFields u;
    u.extraDownloadK = k.extraDownloadK;
    std::string bytes = test::UserRecordBytes(u);
    bytes.replace(115, 8, reinterpret_cast<const char*>(k.todayMbf.data()), 8);
    UserRecord user;
    std::copy(bytes.begin(), bytes.end(), user.data());
    EXPECT_EQ(DownloadKLeft(info, user), k.left);
  }
}

}  // namespace
}  // namespace qg
