#pragma once
// What a call leaves for the board: the caller's values after the door, in the board's terms,
// and the door's own result file, QGRESULT.TXT, for any board's script.

#include <string>
#include <vector>

namespace qg::drop {

struct DropResults {
  int securityBefore = 0;        // the level the board passed
  int security = 0;              // after the door
  std::string expiryBefore;      // YYMMDD ("000000" none), as the drop file gave it
  std::string expiry;            // after the door
  std::string expiryIso;         // the same as YYYY-MM-DD, empty for none
  int timeLimit = 0;             // minutes allowed today
  int minutesLeft = 0;           // minutes left as the door ends
  int downloadK = 0;             // download allowance today
  std::vector<int> conferences;  // registered: those the board listed and those the door added
  std::vector<int> added;        // registered by the door, not listed by the board
  bool completed = false;        // the caller finished the questionnaire
};

// YYMMDD as YYYY-MM-DD (two-digit years 80 to 99 of the 1900s, the others of the 2000s);
// empty for "000000".
std::string IsoDate(const std::string& yymmdd);

// QGRESULT.TXT: one KEY=value a line, LF line ends.
std::string ResultFileText(const DropResults& results);

}  // namespace qg::drop
