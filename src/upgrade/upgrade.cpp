/*
 * Applies the upgrade settings of the questionnaire to the caller's values in memory. The public
 * steps do nothing once logoff is requested, and the private ones rely on that check in
 * ApplyUpgrade. A step reads the current value, passes it with its setting through Adjusted,
 * brings the result into the range of the field and stores it. The caller's record is changed in
 * both modes; USERS.SYS has its own expiry step and its own part of ApplyUpgrade.
 */
#include "upgrade/upgrade.h"

#include <cstdint>
#include <limits>
#include <string>

#include "dosfile/door_flags.h"
#include "host/door_info.h"
#include "host/door_state.h"
#include "host/user_record.h"
#include "questionnaire/questionnaire_state.h"
#include "upgrade/adjustment.h"
#include "upgrade/door_dates.h"
#include "upgrade/user_file.h"
#include "upgrade/users_sys.h"
#include "util/bits.h"
#include "util/clock.h"
#include "util/dates.h"
#include "util/numbers.h"
#include "util/strings.h"

namespace qg {
namespace {

constexpr std::int64_t kByteMax = 255;
constexpr std::int64_t kWordMax = std::numeric_limits<std::uint16_t>::max();
constexpr std::int64_t kSignedWordMin = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t kSignedWordMax = std::numeric_limits<std::int16_t>::max();
constexpr std::size_t kClassicConferences = 40;

bool Unchanged(std::string_view setting) {
  return setting.find('~') != std::string_view::npos;
}

// A sign counts wherever it stands in the setting, not only at its start.
bool HasSign(std::string_view setting) {
  return setting.find_first_of("+-") != std::string_view::npos;
}

// A period without a date to count from: its first character (the sign, where it leads) is
// dropped and its days count from today.
std::int32_t DaysFromToday(std::string_view period) {
  if (HasSign(period) && !period.empty()) period.remove_prefix(1);
  return DigitsValue16(period);
}

// The clamp comes before the cast, which would otherwise wrap: 40000 becomes 32767 here, not
// -25536.
std::int16_t SignedWord(std::int64_t v) {
  return static_cast<std::int16_t>(ClampToField(v, kSignedWordMin, kSignedWordMax));
}

// The field is signed, but a level below 0 is raised to 0.
std::int16_t SecurityLevelOfUsersSys(std::int64_t v) {
  return static_cast<std::int16_t>(ClampToField(v, 0, kSignedWordMax));
}

}  // namespace

std::int32_t Upgrade::Adjusted(std::int32_t current, std::string_view setting) const {
  return ApplyAdjustment(l_.flags, current, setting);
}

// Example: with today 921215, expiry 930110 and period "+30", the count starts at the expiry, day
// 10 becomes 40, and the date is carried to 9 February 1993, stored as "930209".
void Upgrade::ComputeExpiry() {
  if (l_.flags.logoffRequested) return;
  const std::string period = UpperCased(l_.quiz.upgradeSettings.registrationPeriod);
  if (Unchanged(period)) return;
  // A period with "U" keeps this starting value, so an expiry date held before is overwritten with
  // none.
  std::string newDate(UserRecord::kNoExpiry);
  if (!Contains(period, "U")) {
    const std::string today = TodayYYMMDD(l_.clock);
    const std::string expiry = l_.user.Get(UserRecord::kExpirationDate);
    DoorDate date = DateOfYYMMDD(today);
    // A signed period needs an expiry date to work on; a caller without one takes the other branch
    // and gets the days counted from today.
    if (HasSign(period) && expiry != UserRecord::kNoExpiry) {
      // An expiry already past is not used as the base, so the caller gets the full period from
      // today.
      if (CompareYYMMDD(expiry, today) > 0) date = DateOfYYMMDD(expiry);
      date.day = Adjusted(date.day, period);
    } else {
      date.day += DaysFromToday(period);
    }
    // Only the day was changed so far and it may lie outside its month; the text form has two
    // digits for it, so the carry must come first.
    NormaliseDate(date.year, date.month, date.day);
    newDate = DateYYMMDD(date);
  }
  l_.user.Set(UserRecord::kExpirationDate, newDate);
}

// Day numbers need no carry over months: with today 33603, a stored 33700 and "+30", the result is
// 33730. With a stored 33500, already past, it is 33633.
void Upgrade::ComputeUsersSysExpiry() {
  if (l_.flags.logoffRequested) return;
  const std::string period = UpperCased(l_.quiz.upgradeSettings.registrationPeriod);
  if (Unchanged(period)) return;
  const std::int32_t current = l_.usersSys.Get(UsersSys::kExpiryDay);
  const DateTime now = l_.clock.Now();
  const std::int32_t today = DayNumber(now.month, now.day, now.year);
  std::int64_t result = 0;
  if (Contains(period, "U")) {
    result = 0;
  } else if (HasSign(period) && current != 0) {
    result = Adjusted(current > today ? current : today, period);
  } else {
    // The sum is made in 64 bits, so that it reaches the clamp below without overflowing.
    result = std::int64_t{today} + DaysFromToday(period);
  }
  const auto day = static_cast<std::uint16_t>(ClampToField(result, 0, kWordMax));
  l_.usersSys.Set(UsersSys::kExpiryDay, day);
  // The text is made from the clamped number, so it shows the same date as the field. A period
  // with "~" returns earlier and leaves the text as it was.
  l_.state.newExpiryText = DayNumberYYMMDD(day);
}

void Upgrade::ApplyTimeAndDownload() {
  if (l_.flags.logoffRequested) return;
  const UpgradeSettings& s = l_.quiz.upgradeSettings;
  DoorInfo& info = l_.info;
  // Only "+" leads to the credit minutes; a setting with "-" or a plain number works on the time
  // limit.
  if (Contains(s.timeLimit, "+")) {
    info.Set(DoorInfo::kCreditMinutes,
             SignedWord(Adjusted(info.Get(DoorInfo::kCreditMinutes), s.timeLimit)));
  } else {
    info.Set(DoorInfo::kTimeLimit,
             SignedWord(Adjusted(info.Get(DoorInfo::kTimeLimit), s.timeLimit)));
  }
  info.Set(DoorInfo::kDownloadLimitK,
           SignedWord(Adjusted(info.Get(DoorInfo::kDownloadLimitK), s.downloadLimit)));
}

void Upgrade::ApplyUpgrade() {
  if (l_.flags.logoffRequested) return;
  UpgradeUserRecord();
  // When both mode flags are set, USERS.SYS wins and the classic registration is skipped.
  if (l_.flags.usersSysMode) {
    UpgradeUsersSys();
    RegisterUsersSysConferences();
  } else if (l_.flags.classicUserMode) {
    RegisterClassicConferences();
  }
}

void Upgrade::UpgradeUserRecord() {
  const UpgradeSettings& s = l_.quiz.upgradeSettings;
  UserRecord& user = l_.user;
  // For an expired caller the new level setting is not applied at all; the level held on entry is
  // put back, still clamped to a byte.
  const std::int32_t security =
      l_.state.subscriptionExpired
          ? l_.state.securityOnEntry
          : Adjusted(user.Get(UserRecord::kSecurityLevel), s.newSecurityLevel);
  user.Set(UserRecord::kSecurityLevel,
           static_cast<std::uint8_t>(ClampToField(security, 0, kByteMax)));
  user.Set(UserRecord::kExpiredSecurityLevel,
           static_cast<std::uint8_t>(ClampToField(
               Adjusted(user.Get(UserRecord::kExpiredSecurityLevel), s.expiredSecurityLevel), 0,
               kByteMax)));
  user.Set(UserRecord::kExtraDownloadK,
           static_cast<std::uint16_t>(ClampToField(
               Adjusted(user.Get(UserRecord::kExtraDownloadK), s.extraDownload), 0, kWordMax)));
}

void Upgrade::UpgradeUsersSys() {
  const UpgradeSettings& s = l_.quiz.upgradeSettings;
  UsersSys& sys = l_.usersSys;
  // The level is worked out again from the USERS.SYS value, not copied from the caller's record: a
  // level of 300 fits here but stands at 255 there.
  const std::int32_t security =
      l_.state.subscriptionExpired
          ? l_.state.securityOnEntry
          : Adjusted(sys.Get(UsersSys::kSecurityLevel), s.newSecurityLevel);
  sys.Set(UsersSys::kSecurityLevel, SecurityLevelOfUsersSys(security));
  sys.Set(UsersSys::kExpiredSecurityLevel,
          SecurityLevelOfUsersSys(
              Adjusted(sys.Get(UsersSys::kExpiredSecurityLevel), s.expiredSecurityLevel)));
  sys.Set(UsersSys::kExtraDownloadWord,
          static_cast<std::uint16_t>(ClampToField(
              Adjusted(sys.Get(UsersSys::kExtraDownloadWord), s.extraDownload), 0, kWordMax)));
  // These two fields take the 32-bit result unclamped. They repeat settings also applied
  // elsewhere: the download limit in ApplyTimeAndDownload, the extra download in the 16-bit word
  // above.
  sys.Set(UsersSys::kDownloadField, Adjusted(sys.Get(UsersSys::kDownloadField), s.downloadLimit));
  sys.Set(UsersSys::kExtraDownloadField,
          Adjusted(sys.Get(UsersSys::kExtraDownloadField), s.extraDownload));
}

void Upgrade::RegisterUsersSysConferences() {
  // The highest conference is included. Bits are only set, so registrations already held stay when
  // the set lacks them.
  for (std::uint32_t n = 0; n <= l_.quiz.highestConference; ++n)
    if (ConferenceBit(l_.quiz.conferenceSet, n)) l_.usersSys.SetUsersSysBit(1, n, true);
}

void Upgrade::RegisterClassicConferences() {
  for (std::size_t n = 0; n < kClassicConferences; ++n) {
    // Conferences 0 to 39 are covered, and one that was earned is marked both registered and
    // selected.
    if (!ConferenceBit(l_.quiz.conferenceSet, n)) continue;
    SetBit(l_.user.Bytes(UserRecord::kRegisteredConfs).data(), n, true);
    SetBit(l_.user.Bytes(UserRecord::kSelectedConfs).data(), n, true);
  }
}

}  // namespace qg
