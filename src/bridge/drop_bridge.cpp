/*
 * Carries a call between a board's drop directory and the door. The directory is read once, on
 * first use, into the caller's view, the parsed file and any fault, and the later steps work from
 * those. CallerLine picks the line, LoadCall fills the door's own structures, LocateUserFile sets
 * the user file mode, and WriteBack replaces the files at the end. The kind of drop file held in
 * file_ decides what is taken over and what is written. Reading must have happened before
 * LocateUserFile and WriteBack, which do not start it themselves.
 */
#include "bridge/drop_bridge.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>

#include "bridge/drop_checks.h"
#include "bridge/drop_view.h"
#include "dosfile/error_reporter.h"
#include "dosfile/shared_files.h"
#include "dosfile/text_file.h"
#include "host/door_layer.h"
#include "questionnaire/questionnaire_state.h"
#include "upgrade/door_dates.h"
#include "upgrade/user_file.h"
#include "util/strings.h"

namespace qg {
namespace {

using drop::DropFault;
using drop::DropKind;

constexpr int kBoardNameLine = 2;
// Reported when a replacement fails without naming a DOS error.
constexpr int kDiskWriteError = 101;

std::string EnvText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// std::unique only drops equal neighbours, so the sort has to come first.
std::vector<int> SortedUnique(std::vector<int> numbers) {
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

bool Contains(const std::vector<int>& numbers, int n) {
  return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

}  // namespace

DropBridge::DropBridge(drop::DropCommand command, bool lineHandedOver)
    : command_(std::move(command)), lineHandedOver_(lineHandedOver) {}

// This and the three accessors below start the reading themselves, so they can be called in any
// order and before LoadCall.
const drop::DropFiles& DropBridge::files() {
  Read();
  return files_;
}

const std::optional<DropFault>& DropBridge::fault() {
  Read();
  return fault_;
}

// Set as soon as the files are found, so it may hold a kind while fault() reports that their
// contents are bad; empty when the directory itself is at fault.
std::optional<DropKind> DropBridge::kind() {
  Read();
  return kind_;
}

const drop::DropCaller& DropBridge::caller() {
  Read();
  return caller_;
}

// ---- reading the drop directory ----

void DropBridge::Read() {
  // Marked before the work, so a failed read is not tried again and its fault stays for the later
  // calls.
  if (read_) return;
  read_ = true;
  ReadFiles();
  if (!fault_) CheckLine();
}

template <class File>
void DropBridge::Take(std::variant<File, DropFault> read) {
  if (auto* f = std::get_if<DropFault>(&read)) {
    fault_ = *f;
    return;
  }
  File& file = std::get<File>(read);
  // Copied out before the move below, which may leave file without its contents.
  caller_ = file.caller;
  file_ = std::move(file);
}

void DropBridge::ReadFiles() {
  auto found = drop::FindDropFiles(command_.dir);
  if (auto* f = std::get_if<DropFault>(&found)) {
    fault_ = *f;
    return;
  }
  files_ = std::get<drop::DropFiles>(found);
  const drop::DropFiles& files = files_;
  kind_ = files.kind;
  auto first = drop::ReadDropFile(files.first);
  if (auto* f = std::get_if<DropFault>(&first)) {
    fault_ = *f;
    return;
  }
  const std::string& bytes = std::get<std::string>(first);
  switch (files.kind) {
    case DropKind::kPcboardPair: {
      auto second = drop::ReadDropFile(files.second);
      if (auto* f = std::get_if<DropFault>(&second)) {
        fault_ = *f;
        return;
      }
      // The USERS.SYS contents go into users_, apart from the pair, as LocateUserFile and Results
      // still work on them.
      Take(drop::ReadPcboardPair(files.first, bytes, files.second, std::get<std::string>(second),
                                 users_));
      break;
    }
    case DropKind::kDoorSys:
      Take(drop::ReadDoorSys(files.first, bytes));
      break;
    case DropKind::kDoor32Sys:
      Take(drop::ReadDoor32Sys(files.first, bytes));
      break;
  }
  // COMDEV names the caller's line whatever the drop file says; LOCAL puts the caller at the
  // node.
  if (!EnvText("COMDEV").empty()) caller_.local = false;
  // Comes last, so LOCAL wins when COMDEV is set too.
  if (command_.local) caller_.local = true;
}

// The descriptor DOOR32.SYS names must be one the board handed over, unless COMDEV names the
// line instead.
void DropBridge::CheckLine() {
  const auto* door32 = std::get_if<drop::Door32File>(&file_);
  // There is nothing to check for another kind of file, a local call, or a run in which no line
  // was handed over.
  if (!lineHandedOver_ || door32 == nullptr || caller_.local || !EnvText("COMDEV").empty()) return;
  // F_GETFD only asks for the descriptor's flags, so the line is untouched; it fails for a number
  // that is not open.
  if (::fcntl(door32->handle, F_GETFD) >= 0) return;
  fault_ = DropFault{door32->path, drop::LineName(drop::door32_sys::kHandle) + ": descriptor " +
                                       std::to_string(door32->handle) + " is not open in the door"};
}

// ---- start-up ----

std::string DropBridge::CallerLine() {
  Read();
  // Without its names the command only shows its usage, on the door's own terminal.
  if (command_.local || !command_.complete) return "";
  const std::string comdev = EnvText("COMDEV");
  // Comes before the fault check, so COMDEV holds even when the drop file is bad.
  if (!comdev.empty()) return comdev;
  if (fault_) return "stdio";
  if (caller_.local) return "";
  if (const auto* door32 = std::get_if<drop::Door32File>(&file_)) return drop::Door32Line(*door32);
  return "stdio";
}

void DropBridge::LoadCall(DoorLayer& door) {
  Read();
  if (fault_) Fail(door, *fault_);
  // The door replaces these files at the end; copies a killed door left half-written go.
  for (const std::string& path : TargetPaths()) RemoveStaleReplacements(path);
  drop::FillBoardSettings(caller_, {BoardName(door), EnvText(kCallerLogVariable)},
                          door.boardSettings());
  drop::FillUserRecord(caller_, door.userRecord());
  // PCBOARD.SYS is handed over as it was read; the other kinds have no such file, so the same
  // structure is built from the caller's view.
  if (const auto* pair = std::get_if<drop::PcboardPair>(&file_)) {
    door.doorInfo().FromFileBytes(pair->sys);
  } else {
    drop::FillDoorInfo(caller_, door.clock(), door.doorInfo());
  }
  CallerValues& values = door.callerValues();
  // Needs the door info filled above. The assignments below follow it because it is given the same
  // values and must not overwrite them.
  DeriveCallValues(door.doorInfo(), values);
  if (command_.local) values.localMode = true;
  values.currentSecurity = door.userRecord().Get(UserRecord::kSecurityLevel);
  values.currentConference = 0;
  values.fullNameText = TrimmedRight(door.doorInfo().Get(DoorInfo::kFullName));
}

// A drop file's fault names the file, a fault of the directory itself (missing, or without a
// drop file) the directory; the names go in as message parameters, which the display language
// inserts last, so nothing the board wrote is read as a macro.
void DropBridge::Fail(DoorLayer& door, const DropFault& fault) {
  door.params().p3 = fault.file;
  door.params().p4 = fault.what;
  door.fatal().FatalErrorBeep(fault.file == command_.dir ? "Bad drop directory $3$: $4$"
                                                         : "Bad drop file $3$: $4$");
}

// The door configuration's BBS name; its first line is the serial driver's.
std::string DropBridge::BoardName(DoorLayer& door) {
  const std::string config = door.startFields().configFile.str();
  // No configuration just means no board name; neither this nor a file that cannot be opened is an
  // error.
  if (config.empty() || config == StartFields::kNoConfigFile) return "";
  TextFile file = door.files().dos_assign(config);
  if (file.OpenForReading() != 0) return "";
  std::string line;
  for (int n = 1; n <= kBoardNameLine; ++n) file.ReadLine(line);
  file.Close();
  return line;
}

void DropBridge::LocateUserFile(DoorFlags& flags, QuestionnaireState& quiz) {
  if (flags.logoffRequested) return;
  const bool pair = std::holds_alternative<drop::PcboardPair>(file_);
  // The two modes exclude each other: the pair brings USERS.SYS, the other kinds only the record
  // built from the caller's view.
  flags.usersSysMode = pair;
  flags.classicUserMode = !pair;
  quiz.highestConference = drop::kHighestConference;
  MakeConferenceSet(quiz);
  // Goes out with users_ in the write-back, as the updated flag the board reads.
  if (pair) users_.header().Set(UsersSys::Header::kUpdatedFlag, 1);
}

// ---- close-down ----

drop::DropResults DropBridge::Results(DoorLayer& door, const DropCallOutcome& outcome) {
  drop::DropResults r;
  const UserRecord& user = door.userRecord();
  r.securityBefore = outcome.securityOnEntry;
  r.security = user.Get(UserRecord::kSecurityLevel);
  r.expiryBefore = caller_.expiry;
  if (std::holds_alternative<drop::PcboardPair>(file_)) {
    // With the pair the expiry lives in users_ as a day number, so the user record is not asked.
    const std::uint16_t day = users_.Get(UsersSys::kExpiryDay);
    const DoorDate date = DateOfDayNumber(day);
    r.expiry = DayNumberYYMMDD(day);
    // Day 0 is no expiry and leaves expiryIso empty.
    if (day > 0) {
      // The six digits have lost the century, so it comes from date.year, which counts from 1900:
      // 127 and 270114 give 2027-01-14.
      r.expiryIso = std::to_string(1900 + date.year) + "-" + r.expiry.substr(2, 2) + "-" +
                    r.expiry.substr(4, 2);
    }
  } else {
    r.expiry = user.Get(UserRecord::kExpirationDate);
    r.expiryIso = drop::IsoDate(r.expiry);
  }
  r.timeLimit = door.doorInfo().Get(DoorInfo::kTimeLimit);
  r.minutesLeft = door.timeChecks().MinutesLeft();
  r.downloadK = door.doorInfo().Get(DoorInfo::kDownloadLimitK);
  // With a caller in 1 and 2 and an outcome of 0, 5, 2, 5, added becomes 5 alone and conferences
  // 1, 2, 5.
  for (int n : outcome.conferences) {
    // Conference 0, the main board, is every caller's; a board's list does not carry it.
    if (n > 0 && !Contains(caller_.conferences, n)) r.added.push_back(n);
  }
  r.added = SortedUnique(r.added);
  std::vector<int> all = caller_.conferences;
  all.insert(all.end(), r.added.begin(), r.added.end());
  r.conferences = SortedUnique(all);
  r.completed = outcome.completed;
  return r;
}

// Has to name the files WriteBackFiles may write, since LoadCall clears the leftovers of these
// paths only. It lists PCBOARD.SYS for a local run too, where it is not written.
std::vector<std::string> DropBridge::TargetPaths() const {
  std::vector<std::string> paths;
  if (const auto* pair = std::get_if<drop::PcboardPair>(&file_)) {
    paths = {pair->usersPath, pair->sysPath};
  } else if (const auto* doorSys = std::get_if<drop::DoorSysFile>(&file_)) {
    paths = {doorSys->path};
  } else if (std::holds_alternative<drop::Door32File>(file_)) {
    paths = {InDir(kModUserFile)};
  }
  paths.push_back(InDir(kResultFile));
  return paths;
}

// Builds the contents without replacing a file; WriteBack gets the complete list before it
// replaces the first one.
std::vector<std::pair<std::string, std::string>> DropBridge::WriteBackFiles(
    DoorLayer& door, const DropCallOutcome& outcome) {
  const drop::DropResults results = Results(door, outcome);
  std::vector<std::pair<std::string, std::string>> files;
  if (const auto* pair = std::get_if<drop::PcboardPair>(&file_)) {
    files.emplace_back(pair->usersPath, drop::UsersSysWriteBack(*pair, users_));
    // PCBOARD.SYS as the door writes it for PCBoard; a local run leaves it, as there.
    if (!door.startFields().localCall) {
      const std::string image = door.doorFiles().DoorInfoWriteBack(door.flags().logoffRequested);
      files.emplace_back(pair->sysPath, drop::PcboardSysWriteBack(*pair, image));
    }
  } else if (const auto* doorSys = std::get_if<drop::DoorSysFile>(&file_)) {
    files.emplace_back(doorSys->path, drop::DoorSysWriteBack(*doorSys, results));
  } else if (std::holds_alternative<drop::Door32File>(file_)) {
    files.emplace_back(InDir(kModUserFile), drop::ModUserText(results));
  }
  files.emplace_back(InDir(kResultFile), drop::ResultFileText(results));
  return files;
}

// Describes what WriteBack would do, without doing it. The texts are fixed, so a change to what
// the write-back functions set has to be made here as well.
std::vector<std::pair<std::string, std::string>> DropBridge::WriteBackPlan() {
  Read();
  std::vector<std::pair<std::string, std::string>> plan;
  if (const auto* pair = std::get_if<drop::PcboardPair>(&file_)) {
    plan.emplace_back(pair->usersPath,
                      "gets the updated flag (byte 39), the security level (145) and the expiry "
                      "day (222), the rest as it came; the board reads these back");
    plan.emplace_back(pair->sysPath, "is written back as for PCBoard");
  } else if (const auto* doorSys = std::get_if<drop::DoorSysFile>(&file_)) {
    plan.emplace_back(doorSys->path,
                      doorSys->conferences
                          ? "gets lines 15 (security level), 18 and 19 (seconds and minutes "
                            "left), 23 (the conferences the door adds) and 25 (expiry)"
                          : "gets lines 15 (security level), 18 and 19 (seconds and minutes "
                            "left) and 25 (expiry); line 23 holds no list of conference numbers "
                            "and is left as it is");
  } else if (std::holds_alternative<drop::Door32File>(file_)) {
    plan.emplace_back(InDir(kModUserFile),
                      "is written with the security level (line 2) and the expiry (line 8) "
                      "where the door changes them; nothing is read back from DOOR32.SYS");
  }
  plan.emplace_back(InDir(kResultFile),
                    "is written with the caller's values after the call, for the board's script");
  return plan;
}

void DropBridge::WriteBack(DoorLayer& door, ErrorReporter& reporter,
                           const DropCallOutcome& outcome) {
  for (const auto& [path, bytes] : WriteBackFiles(door, outcome)) {
    int dosError = 0;
    // A failed file is reported and the loop goes on, so the others still get their turn.
    if (!ReplaceWhole(path, bytes, &dosError)) {
      const int code = dosError != 0 ? dosError : kDiskWriteError;
      reporter.Report(static_cast<std::int16_t>(code), path, ErrorReporter::kWriting);
    }
  }
}

std::string DropBridge::InDir(std::string_view name) const {
  const std::string& dir = command_.dir;
  // Adds no second slash: /n and /n/ both lead to /n/X for a file X, and an empty directory gives
  // the bare name.
  return dir.empty() || dir.back() == '/' ? dir + std::string(name) : dir + "/" + std::string(name);
}

}  // namespace qg
