// The upgrade computation on the in-memory records: the expiry date in both forms, time and
// download allowances, security levels, the USERS.SYS fields and the conference registrations.
// Records are filled and checked at their documented offsets.

#include "upgrade/upgrade.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/file_layer.h"
#include "host/door_info.h"
#include "host/door_state.h"
#include "host/user_record.h"
#include "questionnaire/questionnaire_state.h"
#include "upgrade/upgrade_fixtures_test.h"
#include "upgrade/users_sys.h"
#include "util/clock.h"

namespace qg {
namespace {

using namespace upgradetest;

// Offsets of the caller's USERS record and of PCBOARD.SYS.
constexpr std::size_t kUserSecurity = 107;
// The helpers copy this field as six bare characters, YYMMDD, without a terminator. It ends
// exactly where the next constant begins: 185 + 6 = 191.
constexpr std::size_t kUserExpiration = 185;
constexpr std::size_t kUserExpiredSecurity = 191;
// The conference maps here and at 203 are checked as five bytes each, one bit per conference, so
// this one covers 193 to 197 and holds conferences 0 to 39.
constexpr std::size_t kUserRegistered = 193;
constexpr std::size_t kUserSelected = 203;
constexpr std::size_t kUserExtraDownload = 396;
constexpr std::size_t kInfoTimeLimit = 61;
constexpr std::size_t kInfoDownloadLimit = 63;
constexpr std::size_t kInfoCreditMinutes = 78;

// Low byte first. The bytes are widened to int before the shift, so the result runs from 0 to
// 65535 and is never negative; fields that can hold 60000 are read this way.
int Word(const std::uint8_t* p) {
  return p[0] | (p[1] << 8);
}
// The same two bytes taken as a signed field: 0x8000 reads as -32768 here and as 32768 through
// Word.
int SignedWord(const std::uint8_t* p) {
  return static_cast<std::int16_t>(Word(p));
}
// Keeps just the low 16 bits, so one helper serves signed and unsigned fields: -32000 is stored as
// 0x8300, bytes 00 83, and SignedWord gives -32000 back.
void PutWord(std::uint8_t* p, int v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// A caller who came at level 20, not expired.
DoorState CallerOnEntry() {
  DoorState s;
  s.securityOnEntry = 20;
  return s;
}

// Gives each test fresh records with known starting values, which several tests rely on without
// setting them again: level 20, expired level 5, 50 extra download, 60 minutes, a download limit
// of 1024 and 5 credit minutes. Tests change these objects directly and then call upgrade, which
// works on the same objects.
struct UpgradeTest : ::testing::Test {
  UpgradeTest() {
    std::uint8_t* u = user.data();
    u[kUserSecurity] = 20;
    u[kUserExpiredSecurity] = 5;
    // Six zeros stand for no expiry date, not for a day in 2000.
    SetExpiration("000000");
    PutWord(u + kUserExtraDownload, 50);
    PutWord(info.head() + kInfoTimeLimit, 60);
    PutWord(info.head() + kInfoDownloadLimit, 1024);
    PutWord(info.head() + kInfoCreditMinutes, 5);
  }

  // The text must have at least six characters, since the loop does not check its length.
  void SetExpiration(const std::string& yymmdd) {
    for (std::size_t i = 0; i < 6; ++i) user.data()[kUserExpiration + i] = yymmdd[i];
  }
  // The length is passed explicitly because the field has no terminator; without it the string
  // would run on into the expired level and beyond.
  std::string Expiration() const {
    return std::string(reinterpret_cast<const char*>(user.data() + kUserExpiration), 6);
  }
  // The time stays at 10:00, so only the calendar day differs between cases.
  void Today(int year, int month, int day) { clock.Set({year, month, day, 10, 0, 0, 0}); }
  // The six upgrade settings, lines 19 to 24.
  void Settings(const std::array<std::string, 6>& lines) {
    for (std::size_t i = 0; i < 6; ++i) quiz.upgradeSettings.Set(i, lines[i]);
  }
  void Period(const std::string& line23) { quiz.upgradeSettings.Set(4, line23); }
  // USERS.SYS read from a file built at its offsets.
  void LoadUsersSys(const UsersSysFile& file) {
    // A failed ASSERT inside a helper leaves the helper only, so the calling test would still run
    // on, with whatever sys then holds.
    WriteFile(dir.File("USERS.SYS"), file.Bytes());
    ASSERT_EQ(sys.ReadUsersSys(files, "USERS.SYS"), 0);
  }
  std::string UsersSysWritten() {
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    EXPECT_EQ(sys.WriteUsersSys(files, "USERS.SYS"), 0);
    return ReadFile(dir.File("USERS.SYS"));
  }

  ScratchWorkDir dir{"upgrade"};
  ManualClock clock{{1992, 12, 1, 10, 0, 0, 0}};
  FileLayer files{clock};
  DoorFlags flags;
  QuestionnaireState quiz;
  UserRecord user;
  DoorInfo info;
  UsersSys sys;
  DoorState state = CallerOnEntry();
  // Must stay the last member: members are built in the order they are declared, and this one is
  // built from the ones above.
  Upgrade upgrade{UpgradeLinks{flags, quiz, user, info, sys, clock, state}};
};

struct ExpiryCase {
  DateTime today;
  std::string expiry;  // YYMMDD
  std::string period;  // line 23
  std::string expected;
  const char* what;
};

// Every case sets the clock, the date and the period anew, so no case depends on the result of the
// one before.
TEST_F(UpgradeTest, ComputeExpiryInTheCallersRecord) {
  // How the dates come out: 15 Dec + 30 is day 45 of December, less 31 gives 14 Jan 1993. With -30
  // it is day -15, plus the 30 days of November gives 15 Nov. The year has two digits only, so the
  // cases around 2000 check that 000119 counts as later than December 1999 and 991231 as earlier
  // than 2026.
  const std::vector<ExpiryCase> cases{
      {{1992, 12, 1}, "921215", "+30", "930114", "from the expiry date, over the year end"},
      {{1992, 12, 20}, "921215", "+30", "930119", "the date has passed: from today"},
      {{1992, 12, 1}, "921201", "+10", "921211", "a date of today has passed as well"},
      {{1992, 12, 1}, "921215", "30", "921231", "no sign: always from today"},
      {{1992, 12, 1}, "000000", "-30", "921231", "no expiry date: the sign is dropped"},
      {{1992, 12, 1}, "921215", "U", "000000", "U: no expiry date"},
      {{1992, 12, 1}, "921215", "u", "000000", "the setting is taken in upper case"},
      {{1992, 12, 1}, "921215", "~", "921215", "~: unchanged"},
      {{1992, 12, 1}, "921215", "1~", "921215", "~ anywhere: unchanged"},
      {{1992, 12, 1}, "921215", "", "921201", "an empty setting: today"},
      {{1992, 1, 15}, "000000", "30", "920214", "15 Jan 1992 + 30"},
      {{1992, 2, 20}, "000000", "20", "920311", "20 Feb 1992 + 20, February of 29 days"},
      {{1992, 12, 1}, "921215", "-30", "921115", "a day below 1 borrows from November"},
      {{1999, 12, 20}, "000000", "+30", "000119", "into 2000"},
      {{2025, 3, 1}, "000000", "+30", "250331", "after 1999"},
      {{2025, 3, 1}, "241231", "+30", "250331", "an expiry of last year has passed"},
      {{1999, 12, 20}, "000119", "+30", "000218", "a date of 2000 lies ahead of 1999"},
      {{2026, 3, 1}, "991231", "+30", "260331", "a date of 1999 has passed in 2026"},
      {{1999, 12, 20}, "991230", "+30", "000129", "from the expiry date, into 2000"},
  };
  for (const ExpiryCase& c : cases) {
    Today(c.today.year, c.today.month, c.today.day);
    SetExpiration(c.expiry);
    Period(c.period);
    upgrade.ComputeExpiry();
    EXPECT_EQ(Expiration(), c.expected) << c.what;
  }
}

// The result is checked in two forms that must agree: the day number in the USERS.SYS record and
// the YYMMDD text left in the door's state.
struct DayCase {
  DateTime today;
  int current;  // the record's day number
  std::string period;
  int expected;
  std::string text;
  const char* what;
};

// The day number is an unsigned 16-bit field, and the result is held within it before the text is
// made. 65530 + 30 = 65560 becomes 65535, which is 5 June 2079. On 1 Jan 1900, day 1, an expiry of
// day 5 still lies ahead, so -100 counts from it: 5 - 100 is below zero and becomes 0, no expiry.
TEST_F(UpgradeTest, ComputeUsersSysExpiryAsADayNumber) {
  // 1 Dec 1992 is day 33938, 15 Dec 1992 day 33952, 31 Dec 1992 day 33968, 14 Jan 1993 day
  // 33982, 19 Jan 1993 day 33987, 31 Mar 2025 day 45746.
  const std::vector<DayCase> cases{
      {{1992, 12, 1}, 33952, "+30", 33982, "930114", "from the expiry day"},
      {{1992, 12, 20}, 33952, "+30", 33987, "930119", "the day has passed: from today"},
      {{1992, 12, 1}, 33952, "30", 33968, "921231", "no sign: from today"},
      {{1992, 12, 1}, 0, "-30", 33968, "921231", "no expiry: the sign is dropped"},
      {{1992, 12, 1}, 33952, "U", 0, "000000", "U: no expiry"},
      {{2025, 3, 1}, 0, "30", 45746, "250331", "today's day number from the full year"},
      {{1992, 12, 1}, 65530, "+30", 65535, "790605", "beyond the field: its last day"},
      {{1900, 1, 1}, 5, "-100", 0, "000000", "below the field: none"},
  };
  for (const DayCase& c : cases) {
    Today(c.today.year, c.today.month, c.today.day);
    sys.Set(UsersSys::kExpiryDay, static_cast<std::uint16_t>(c.current));
    // A text no computation can produce, so a call that fails to write the text cannot pass on the
    // value left by the previous case.
    state.newExpiryText = "XXXXXX";
    Period(c.period);
    upgrade.ComputeUsersSysExpiry();
    EXPECT_EQ(sys.Get(UsersSys::kExpiryDay), c.expected) << c.what;
    EXPECT_EQ(state.newExpiryText, c.text) << c.what;
  }

  // With ~ neither form is written, so the day number and the text set here must both survive the
  // call.
  sys.Set(UsersSys::kExpiryDay, 33952);
  state.newExpiryText = "000000";
  Period("~");
  upgrade.ComputeUsersSysExpiry();
  EXPECT_EQ(sys.Get(UsersSys::kExpiryDay), 33952);
  EXPECT_EQ(state.newExpiryText, "000000");
  EXPECT_EQ(Expiration(), "000000");  // the caller's record is not touched in this form
}

// The day of today, counted day by day on the calendar, for the door's real clock.
TEST_F(UpgradeTest, TodaysDayNumberOnTheRealClock) {
  // Month runs from 1 to 12. The century rule matters over this span: 1900 has no 29 February,
  // while 2000 has one.
  auto daysIn = [](int year, int month) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : lengths[month - 1];
  };
  const DateTime before = RealClock().Now();
  // Starts at 1 because 1 Jan 1900 is itself day 1. Counted this way, 1 Dec 1992 is 1 + 33602 days
  // of whole years + 335 days of January to November = 33938, the number used in the table above.
  std::int32_t expected = 1;
  for (int y = 1900; y < before.year; ++y)
    for (int m = 1; m <= 12; ++m) expected += daysIn(y, m);
  for (int m = 1; m < before.month; ++m) expected += daysIn(before.year, m);
  // Less one, because the first day of the month is already in the starting 1.
  expected += before.day - 1;
  // The clock must give the full year. With a two-digit year the loop from 1900 would not run at
  // all and the expected number would be meaningless.
  ASSERT_GT(before.year, 1999);

  // A second Upgrade on the same records that differs only in its clock; the fixture's own one
  // stays on the manual clock.
  Upgrade real{UpgradeLinks{flags, quiz, user, info, sys, RealClock(), state}};
  // No sign and no days: the result is today's own number, whatever expiry the record held.
  Period("0");
  real.ComputeUsersSysExpiry();
  // The date is read again after the computation. If it changed in between, the expected number
  // may belong to the other day, so the test is skipped rather than failed.
  const DateTime after = RealClock().Now();
  if (after.day != before.day) GTEST_SKIP() << "midnight passed during the test";
  EXPECT_EQ(sys.Get(UsersSys::kExpiryDay), expected);
  char yymmdd[16];
  std::snprintf(yymmdd, sizeof yymmdd, "%02d%02d%02d", before.year % 100, before.month, before.day);
  EXPECT_EQ(state.newExpiryText, yymmdd);
}

struct TimeCase {
  std::string line20, line21;
  int timeLimit, credit, download;  // before
  int newTime, newCredit, newDownload;
  const char* what;
};

// All three fields are signed 16-bit words and stop at their ends instead of wrapping: 32000 + 999
// = 32999 becomes 32767, and -32000 - 999 = -32999 becomes -32768. A download limit of 32767 means
// unlimited. Of "+123456" the first four characters count, so the credit goes from 5 to 5 + 123 =
// 128.
TEST_F(UpgradeTest, ApplyTimeAndDownload) {
  const std::vector<TimeCase> cases{
      {"+15", "~", 60, 0, 1024, 60, 15, 1024, "+: credit minutes, time allowed unchanged"},
      {"90", "~", 60, 5, 1024, 90, 5, 1024, "a number sets the time allowed"},
      {"1+5", "~", 60, 5, 1024, 60, 15, 1024, "a + anywhere goes to the credit"},
      {"-10", "+100", 60, 5, 1024, 50, 5, 1124, "subtracted; download added"},
      {"~", "500", 60, 5, 1024, 60, 5, 500, "download set"},
      {"~", "+10", 60, 5, 32767, 60, 5, 32767, "unlimited stays unlimited"},
      {"+999", "~", 60, 32000, 1024, 60, 32767, 1024, "credit at the field's end"},
      {"-999", "-9999", -32000, 5, -30000, -32768, 5, -32768, "at the field's other end"},
      {"+123456", "~", 60, 5, 1024, 60, 128, 1024, "the setting holds four characters"},
  };
  for (const TimeCase& c : cases) {
    PutWord(info.head() + kInfoTimeLimit, c.timeLimit);
    PutWord(info.head() + kInfoCreditMinutes, c.credit);
    PutWord(info.head() + kInfoDownloadLimit, c.download);
    Settings({"~", c.line20, c.line21, "~", "~", "~"});
    upgrade.ApplyTimeAndDownload();
    EXPECT_EQ(SignedWord(info.head() + kInfoTimeLimit), c.newTime) << c.what;
    EXPECT_EQ(SignedWord(info.head() + kInfoCreditMinutes), c.newCredit) << c.what;
    EXPECT_EQ(SignedWord(info.head() + kInfoDownloadLimit), c.newDownload) << c.what;
  }
}

struct LevelCase {
  bool expired;
  int security, expiredSecurity, extra;  // before
  std::array<std::string, 6> settings;
  int newSecurity, newExpiredSecurity, newExtra;
  const char* what;
};

// Levels are single bytes and the extra download an unsigned word, each held within its field: 20
// + 300 becomes 255, 50 - 100 becomes 0, and 60000 + 9999 = 69999 becomes 65535. An unsigned
// narrowing without that check would turn 320 into level 64.
TEST_F(UpgradeTest, ApplyUpgradeToTheCallersRecord) {
  // clang-format off
  const std::vector<LevelCase> cases{
      {false, 20, 5, 50, {"+10", "~", "~", "+100", "~", "~"}, 30, 5, 150, "added"},
      {false, 20, 5, 50, {"100", "~", "~", "0", "~", "10"}, 100, 10, 0, "set"},
      {true, 5, 5, 50, {"+10", "~", "~", "~", "~", "~"}, 40, 5, 50,
       "expired: the level held on entry, not that level plus 10"},
      {false, 20, 5, 50, {"+300", "~", "~", "-100", "~", "-10"}, 255, 0, 0,
       "beyond the fields: their ends"},
      {false, 20, 5, 60000, {"-50", "~", "~", "+9999", "~", "999"}, 0, 255, 65535,
       "the other ends"},
      {false, 20, 5, 50, {"~", "~", "~", "~", "~", "~"}, 20, 5, 50, "unchanged"},
  };
  // clang-format on
  for (const LevelCase& c : cases) {
    state.subscriptionExpired = c.expired;
    // Differs from every level in the records, so the expired case can tell the right answer, 40,
    // from 5 + 10 = 15 and from 40 + 10 = 50.
    state.securityOnEntry = 40;
    user.data()[kUserSecurity] = static_cast<std::uint8_t>(c.security);
    user.data()[kUserExpiredSecurity] = static_cast<std::uint8_t>(c.expiredSecurity);
    PutWord(user.data() + kUserExtraDownload, c.extra);
    Settings(c.settings);
    upgrade.ApplyUpgrade();
    EXPECT_EQ(user.data()[kUserSecurity], c.newSecurity) << c.what;
    EXPECT_EQ(user.data()[kUserExpiredSecurity], c.newExpiredSecurity) << c.what;
    EXPECT_EQ(Word(user.data() + kUserExtraDownload), c.newExtra) << c.what;
  }
}

// Conference n is bit n % 8, counted from the lowest, of byte n / 8. New bits are added to those
// already there: 0x08 with 0x05 gives 0x0D in the registered map, and 0x01 with 0x80 gives 0x81 in
// the last byte of the selected one, so conferences 3 and 32 are kept.
TEST_F(UpgradeTest, ClassicRegistrationSetsTheFirstFortyConferencesInBothMaps) {
  flags.classicUserMode = true;
  quiz.conferenceSet = {0x05, 0x80, 0x00, 0x00, 0x80, 0x01};  // 0, 2, 15, 39 and 40
  quiz.conferenceSetSize = 6;
  // Above 40 on purpose: conference 40 is earned and within range, so it is the five-byte size of
  // the maps that must keep it out.
  quiz.highestConference = 47;
  user.data()[kUserRegistered] = 0x08;  // already in conference 3
  user.data()[kUserSelected + 4] = 0x01;
  user.data()[198] = 0x00;  // the map after the registered one is not the door's
  upgrade.ApplyUpgrade();
  const std::vector<int> registered(user.data() + kUserRegistered,
                                    user.data() + kUserRegistered + 5);
  const std::vector<int> selected(user.data() + kUserSelected, user.data() + kUserSelected + 5);
  EXPECT_EQ(registered, (std::vector<int>{0x0D, 0x80, 0x00, 0x00, 0x80}));
  EXPECT_EQ(selected, (std::vector<int>{0x05, 0x80, 0x00, 0x00, 0x81}));
  EXPECT_EQ(user.data()[198], 0x00);
  // The byte just after the selected map, where conference 40 would land if the loop ran one byte
  // too far.
  EXPECT_EQ(user.data()[kUserSelected + 5], 0x00);
}

// Neither mode flag is set here. The level still rises, 20 + 10 = 30, but both conference maps
// must stay empty.
TEST_F(UpgradeTest, AnUnknownVersionRegistersNoConference) {
  quiz.conferenceSet = {0xFF};
  quiz.conferenceSetSize = 1;
  Settings({"+10", "~", "~", "~", "~", "~"});
  upgrade.ApplyUpgrade();
  EXPECT_EQ(user.data()[kUserSecurity], 30);
  EXPECT_EQ(user.data()[kUserRegistered], 0);
  EXPECT_EQ(user.data()[kUserSelected], 0);
}

TEST_F(UpgradeTest, UsersSysRecordAndBitFieldOneAfterAnUpgrade) {
  UsersSysFile file;
  file.conferences = 20;
  file.bitFields = 2;
  file.bitFieldSize = 3;
  // The length is given because the text contains zero bytes; built from the literal alone, the
  // string would end after its first byte.
  file.bitFieldBytes = std::string("\x10\x00\x00\x00\x00\x00", 6);  // already in conference 4
  LoadUsersSys(file);
  flags.usersSysMode = true;
  // Conferences 0, 2, 9 and 17 earned; 19 lies beyond the highest conference of the set.
  quiz.conferenceSet = {0x05, 0x02, 0x0A};
  quiz.conferenceSetSize = 3;
  quiz.highestConference = 18;
  Settings({"+10", "~", "+100", "+5", "~", "-2"});
  upgrade.ApplyUpgrade();

  // The expected file starts as a copy of the original and only the listed fields are changed.
  // Comparing it whole also proves that everything else, the second bit field included, is written
  // back untouched.
  std::string expected = file.Bytes();
  const std::size_t r = file.RecordAt();
  PutLe(expected, r + 105, 30, 2);
  PutLe(expected, r + 184, 3, 2);
  PutLe(expected, r + 188, 800, 4);
  PutLe(expected, r + 192, 305, 4);
  PutLe(expected, r + 208, 105, 2);
  const std::size_t b = file.BitFieldsAt();
  // Conference 4 was there already: 0x10 with 0x05 gives 0x15. In the third byte 0x0A stands for
  // 17 and 19, but 19 is above the highest conference, 18, which leaves 0x02.
  expected[b + 0] = 0x15;
  expected[b + 1] = 0x02;
  expected[b + 2] = 0x02;
  EXPECT_EQ(UsersSysWritten(), expected);
  // The caller's record gets its own upgrade; its maps are left to the older form.
  EXPECT_EQ(user.data()[kUserSecurity], 30);
  EXPECT_EQ(user.data()[kUserRegistered], 0);
}

// The expired caller gets the level held on entry, 40, without the +10. The fields stop at their
// ends: 5 - 9 becomes 0, 65530 + 10 = 65540 becomes 65535, and 2147483600 + 100 becomes
// 2147483647, the largest signed 32-bit value. The field at 192 has room and simply grows to 310.
TEST_F(UpgradeTest, UsersSysLevelsOfAnExpiredCallerAndAtTheFieldsEnds) {
  UsersSysFile file;
  file.security = 5;
  file.expiredSecurity = 5;
  file.extra208 = 65530;
  file.download188 = 2147483600;
  LoadUsersSys(file);
  flags.usersSysMode = true;
  state.subscriptionExpired = true;
  state.securityOnEntry = 40;
  Settings({"+10", "~", "+100", "+10", "~", "-9"});
  upgrade.ApplyUpgrade();
  EXPECT_EQ(sys.Get(UsersSys::kSecurityLevel), 40);
  EXPECT_EQ(sys.Get(UsersSys::kExpiredSecurityLevel), 0);
  EXPECT_EQ(sys.Get(UsersSys::kExtraDownloadWord), 65535);
  EXPECT_EQ(sys.Get(UsersSys::kDownloadField), 2147483647);
  EXPECT_EQ(sys.Get(UsersSys::kExtraDownloadField), 310);
}

// A highest conference replaced by a question set beyond the set's own size finds those
// conferences clear.
TEST_F(UpgradeTest, ConferencesBeyondTheSetAreClear) {
  // 200 conferences need 25 bytes of bits, while the set holds one. Conferences 8 to 199 are asked
  // for without a byte behind them and must count as not earned.
  UsersSysFile file;
  file.conferences = 200;
  file.bitFields = 1;
  file.bitFieldSize = 25;
  LoadUsersSys(file);
  flags.usersSysMode = true;
  quiz.conferenceSet = {0x01};
  quiz.conferenceSetSize = 1;
  quiz.highestConference = 199;
  upgrade.ApplyUpgrade();
  std::string expected = file.Bytes();
  expected[file.BitFieldsAt()] = 0x01;
  EXPECT_EQ(UsersSysWritten(), expected);
}

// Every setting here would change its field if it were applied, so the starting values found at
// the end show that each of the four calls leaves early.
TEST_F(UpgradeTest, NothingChangesOnceLogoffIsRequested) {
  flags.classicUserMode = true;
  quiz.conferenceSet = {0xFF};
  quiz.conferenceSetSize = 1;
  SetExpiration("921215");
  Settings({"+10", "+15", "+100", "+5", "+30", "+1"});
  flags.logoffRequested = true;
  upgrade.ComputeExpiry();
  upgrade.ComputeUsersSysExpiry();
  upgrade.ApplyTimeAndDownload();
  upgrade.ApplyUpgrade();
  EXPECT_EQ(Expiration(), "921215");
  EXPECT_EQ(sys.Get(UsersSys::kExpiryDay), 0);
  EXPECT_EQ(SignedWord(info.head() + kInfoCreditMinutes), 5);
  EXPECT_EQ(SignedWord(info.head() + kInfoDownloadLimit), 1024);
  EXPECT_EQ(user.data()[kUserSecurity], 20);
  EXPECT_EQ(user.data()[kUserRegistered], 0);
}

}  // namespace
}  // namespace qg
