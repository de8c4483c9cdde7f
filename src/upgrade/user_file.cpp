/*
 * Finds out from PCBOARD.DAT which form of user file the board keeps and prepares the door's state
 * for it. LocateUserFile drives the rest: it reads two lines, turns them into the mode flags and
 * the highest conference, builds the conference set from that number and, for the newer form,
 * loads USERS.SYS. The highest conference must be stored before the set is made, because it
 * decides the set's size.
 */
#include "upgrade/user_file.h"

#include "dosfile/door_flags.h"
#include "dosfile/file_layer.h"
#include "dosfile/shared_files.h"
#include "dosfile/text_file.h"
#include "upgrade/users_sys.h"
#include "util/bits.h"
#include "util/numbers.h"
#include "util/strings.h"

namespace qg {
namespace {

constexpr int kConferenceLine = 108;
constexpr std::size_t kLineWidth = 255;

// The first line and line 108 of PCBOARD.DAT; false when it cannot be opened.
bool ReadBoardLines(FileLayer& files, std::string_view name, std::string& versionLine,
                    std::string& conferenceLine) {
  TextFile dat = files.dos_assign(name);
  if (dat.OpenForReading() != 0) return false;
  dat.ReadLine(versionLine, kLineWidth);
  std::string skipped;
  for (int line = 2; line < kConferenceLine; ++line) dat.ReadLine(skipped, kLineWidth);
  dat.ReadLine(conferenceLine, kLineWidth);
  dat.Close();
  return true;
}

}  // namespace

// The text may stand anywhere in the line. The classic numbers are tried first, so a line holding
// both 14.2 and 14.5 counts as classic.
PcboardVersion VersionOfLine(std::string_view versionLine) {
  for (std::string_view classic : {"14.0", "14.1", "14.2"})
    if (Contains(versionLine, classic)) return PcboardVersion::kClassic;
  if (Contains(versionLine, "14.5")) return PcboardVersion::kUsersSys;
  return PcboardVersion::kOther;
}

// A capital X anywhere outweighs any digits in the line and gives 1.
std::uint16_t HighestConferenceOfLine(std::string_view line108) {
  if (line108.find('X') != std::string_view::npos) return 1;
  return DigitsValueU16(line108);
}

// Whole bytes, rounded up: 47 / 8 is 5 with 7 left over, so 6. The minimum of one byte guarantees
// room for conference 0, which MakeConferenceSet sets without checking.
std::uint16_t ConferenceSetSize(std::uint16_t highestConference) {
  const unsigned size = highestConference / 8u + (highestConference % 8u != 0 ? 1u : 0u);
  return static_cast<std::uint16_t>(size < 1 ? 1 : size);
}

// The size test comes first, so a bit beyond the set gives false and no memory past its end is
// read.
bool ConferenceBit(const ConferenceFlags& set, std::size_t bit) {
  return bit / 8 < set.size() && TestBit(set.data(), bit);
}

// Discards whatever the set held before; conference 0 is in every new set.
void MakeConferenceSet(QuestionnaireState& quiz) {
  quiz.conferenceSetSize = ConferenceSetSize(quiz.highestConference);
  quiz.conferenceSet.assign(quiz.conferenceSetSize, 0);
  SetBit(quiz.conferenceSet.data(), 0, true);
  quiz.conferenceSetExists = true;
}

std::string SystemFile(std::string_view systemDir, std::string_view name) {
  std::string path(systemDir);
  // A host path (from "/") is used as it stands, so it is joined with the host's separator.
  const char separator = !path.empty() && path.front() == '/' ? '/' : '\\';
  // An empty directory gives the bare name, and a separator already there is not doubled.
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += separator;
  return path + std::string(name);
}

void LocateUserFile(const UserFileLinks& l) {
  if (l.flags.logoffRequested) return;
  std::string versionLine, conferenceLine;
  // When the file cannot be opened, the flags and the conference set stay as they were.
  if (!ReadBoardLines(l.files, SystemFile(l.systemDir, "PCBOARD.DAT"), versionLine, conferenceLine))
    return;
  const PcboardVersion version = VersionOfLine(versionLine);
  // Any other version leaves both flags false.
  l.flags.classicUserMode = version == PcboardVersion::kClassic;
  l.flags.usersSysMode = version == PcboardVersion::kUsersSys;
  l.quiz.highestConference = HighestConferenceOfLine(conferenceLine);
  MakeConferenceSet(l.quiz);
  if (!l.flags.usersSysMode) return;
  const std::string usersSys = SystemFile(l.systemDir, "USERS.SYS");
  // Written back whole at the end: copies a killed door left half-written go first.
  RemoveStaleReplacements(l.files, usersSys);
  // An unreadable USERS.SYS falls back to the classic form; the conference set made above stays in
  // use.
  if (l.usersSys.ReadUsersSys(l.files, usersSys) != 0) {
    l.flags.usersSysMode = false;
    l.flags.classicUserMode = true;
    return;
  }
  l.usersSys.header().Set(UsersSys::Header::kUpdatedFlag, 1);
}

}  // namespace qg
