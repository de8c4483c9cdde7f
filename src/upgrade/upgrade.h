#pragma once
// The upgrade of an eligible caller after the questionnaire: the new expiry date (in the
// caller's record, or as a day number in USERS.SYS), today's time or credit minutes and
// download allowance, the security levels, the extra download allowance, the USERS.SYS fields
// and the conferences the answers earned. Each change is driven by one of the six upgrade
// settings, applied by ApplyAdjustment; only the images in memory change (close-down writes
// them back).
//
// A result that does not fit its field stands at the field's nearest end: security levels of
// the caller's record 0 to 255, of USERS.SYS 0 to 32767, day numbers 0 to 65535, 16-bit
// counts within their 16 bits.

#include <cstdint>

#include "util/text.h"

namespace qg {

class Clock;
class DoorInfo;
class UserRecord;
class UsersSys;
struct DoorFlags;
struct DoorState;
struct QuestionnaireState;

struct UpgradeLinks {
  DoorFlags& flags;
  QuestionnaireState& quiz;  // the six upgrade settings, the conference set, highestConference
  UserRecord& user;
  DoorInfo& info;
  UsersSys& usersSys;
  const Clock& clock;
  // The caller's values on entry (subscriptionExpired, securityOnEntry); newExpiryText is set to
  // the USERS.SYS expiry as YYMMDD, "000000" for none.
  DoorState& state;
};

class Upgrade {
 public:
  explicit Upgrade(UpgradeLinks links) : l_(links) {}

  // The registration period applied to expirationDate (YYMMDD). "~" anywhere: no change; "U":
  // no expiry date; "+n" / "-n" on a caller with an expiry date: from that date while it lies
  // ahead (compared across the century), else from today; anything else: today plus the days
  // of the setting.
  void ComputeExpiry();
  // The same on the USERS.SYS day number, counted from today's day number (made from today's
  // full year), and newExpiryText set to the result as YYMMDD ("000000" for none).
  void ComputeUsersSysExpiry();
  // The time setting to creditMinutes when it holds "+" anywhere, else to timeLimit; the
  // download setting to downloadLimitK.
  void ApplyTimeAndDownload();
  // The security levels (an expired caller gets back the level held on entry), the extra
  // download allowance, the USERS.SYS fields and the conference registrations of the mode.
  void ApplyUpgrade();

 private:
  std::int32_t Adjusted(std::int32_t current, std::string_view setting) const;
  void UpgradeUserRecord();
  void UpgradeUsersSys();
  void RegisterUsersSysConferences();
  void RegisterClassicConferences();

  UpgradeLinks l_;
};

}  // namespace qg
