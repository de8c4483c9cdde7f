#pragma once
// Which of PCBoard's user files the upgrade goes to: the caller's USERS record alone
// (PCBoard 14.0 to 14.2) or, on 14.5, the record of USERS.SYS as well. The version line of
// PCBOARD.DAT decides; its line 108 gives the number of conferences, from which the conference
// set that the questionnaire fills is made.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "questionnaire/questionnaire_state.h"

namespace qg {

class FileLayer;
class UsersSys;
struct DoorFlags;

enum class PcboardVersion {
  kOther,     // no conference is registered
  kClassic,   // 14.0, 14.1 or 14.2
  kUsersSys,  // 14.5
};

// The version named anywhere in PCBOARD.DAT's first line; the older versions are looked for
// first.
PcboardVersion VersionOfLine(std::string_view versionLine);

// The number of conferences of line 108: its digits (an "X" anywhere counts as 1), the low
// 16 bits.
std::uint16_t HighestConferenceOfLine(std::string_view line108);

// Bytes of a set holding one bit per conference: highestConference / 8, one more for a
// remainder, at least 1.
std::uint16_t ConferenceSetSize(std::uint16_t highestConference);

// Bit n of a set; a bit beyond the set counts as clear.
bool ConferenceBit(const ConferenceFlags& set, std::size_t bit);

// Makes the conference set for the highest conference: all clear but conference 0.
void MakeConferenceSet(QuestionnaireState& quiz);

// A file in PCBoard's system directory: the directory (a DOS name, or a host path from "/")
// joined with name.
std::string SystemFile(std::string_view systemDir, std::string_view name);

struct UserFileLinks {
  DoorFlags& flags;
  QuestionnaireState& quiz;  // highestConference and the conference set
  UsersSys& usersSys;
  FileLayer& files;
  std::string_view systemDir;  // PCBoard's system directory as a DOS name
};

// Sets usersSysMode or classicUserMode from PCBOARD.DAT's version line, makes the conference
// set (conference 0 always in it) and, on 14.5, reads USERS.SYS and marks it updated. A
// USERS.SYS that cannot be read (missing, cut short, or with a fixed record beyond 218 bytes)
// is passed over silently: the door goes on as for 14.0 to 14.2. A PCBOARD.DAT that cannot be
// opened leaves no mode and no set. Nothing when logoffRequested is set.
void LocateUserFile(const UserFileLinks& links);

}  // namespace qg
