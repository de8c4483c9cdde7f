#pragma once
// The caller as a drop file describes them, whatever the board: what the door's view of the
// caller's record and of PCBOARD.SYS is made from.

#include <cstdint>
#include <string>
#include <vector>

#include "host/user_record.h"

namespace qg::drop {

struct DropCaller {
  static constexpr int kNoExpiredLevel = -1;

  std::string fullName;  // as the board writes it
  std::string city;
  std::string homePhone;
  std::string dataPhone;
  std::string comment1;
  std::string comment2;
  int security = 0;
  // The level after the registration expires; a board that gives none has applied its own
  // expiry already, so the caller keeps the level passed.
  int expiredSecurity = kNoExpiredLevel;
  std::string expiry{UserRecord::kNoExpiry};  // YYMMDD
  std::string lastDateOn = "000000";
  std::string lastTimeOn = "00:00";
  int minutesLeft = 0;
  int downloadLimitK = 0;
  char graphics = 'Y';  // "Y" ANSI colour, "N" plain, "7" a 7-bit line
  bool local = false;   // the caller is at the node
  int port = 1;         // the board's port number, for the status line
  std::string speed;
  int node = 1;
  std::uint32_t recordNumber = 0;
  int pageLength = 23;
  bool expert = false;
  int timesOn = 0;
  int uploads = 0;
  int downloads = 0;
  int conference = 0;
  std::vector<int> conferences;  // registered, as the board listed them
  std::string sysopName;
};

}  // namespace qg::drop
