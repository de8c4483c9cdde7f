/*
 * Walks through a door's setup the way the door would read it and gathers what it finds as OK,
 * WARNING and ERROR entries, in the order met. The configuration comes first, then the board's
 * files or a drop directory, then the questionnaire, followed from its first set through branches
 * and choice files. The order matters: the configuration supplies the names checked later, the
 * USERS file gives the record count that PCBOARD.SYS is compared with, and the question sets tell
 * whether the card list is needed.
 */
#include "qgset/setup_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <span>

#include "bridge/drop_bridge.h"
#include "control/door_config.h"
#include "dosfile/door_flags.h"
#include "dosfile/dos_errors.h"
#include "dosfile/dos_names.h"
#include "dosfile/error_reporter.h"
#include "dosfile/file_layer.h"
#include "dosfile/text_file.h"
#include "host/board_settings.h"
#include "host/door_files.h"
#include "host/door_info.h"
#include "host/settings_reader.h"
#include "questionnaire/node_vars.h"
#include "questionnaire/question_files.h"
#include "questionnaire/questionnaire_state.h"
#include "terminal/display_files.h"
#include "terminal/telnet_line.h"
#include "util/clock.h"
#include "util/control_chars.h"
#include "util/numbers.h"
#include "util/paths.h"
#include "util/saved.h"
#include "util/strings.h"
#include "util/text.h"

namespace qg {
namespace {

using Level = SetupFinding::Level;

// CheckUsersFile also spells this number out in its message, so the two change together.
constexpr std::size_t kUserRecordSize = 400;
// The same letters as kTypeLetters in record_format.h, which the builder uses; a type added to one
// list has to be added to the other, or a set that builds would be warned about here.
constexpr std::string_view kAnswerTypes = "BCDGKLMNRUVWXZ";

// The file layer's error lines and pauses are the door's; the check reports in its own lines.
// ExpandNodeVars reports a missing variable through the door's error report; here it becomes
// a finding.
class CollectingReporter final : public ErrorReporter {
 public:
  // True means that no error is pending. Otherwise the code is noted and false returned, with
  // nothing printed.
  bool ReportError(std::string_view, char) override {
    if (errorCode == 0) return true;
    codes.push_back(errorCode);
    return false;
  }
  // In the order reported. Expanded takes an empty list as success.
  std::vector<std::int16_t> codes;
};

// Codes other than 105 and 15 are taken for PCBDIR, so a new code from ExpandNodeVars needs its
// own case or the finding names the wrong variable.
std::string_view VariableOfCode(std::int16_t code) {
  switch (code) {
    case 105:
      return "PCBNODE";
    case 15:
      return "PCBDRIVE";
    default:
      return "PCBDIR";
  }
}

bool Unused(std::string_view field) {
  return field.empty() || field == "~";
}

// One blank counts as empty; two blanks are a name.
bool EmptyOrBlank(std::string_view text) {
  return text.empty() || text == " ";
}

// A board's name and where it leads on this machine, or which DOSDRIVE_X its drive lacks.
std::string Named(std::string_view dosName) {
  return std::string(dosName) + HostNameNote(dosName);
}

// What a sysop who expects comments starts a file with: the door has none, so such a line is
// the serial driver's and every line after it is read one place off.
bool LooksLikeComment(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  // A blank line is no comment. Returning here also guarantees that line[0] below exists.
  if (start == std::string_view::npos) return false;
  line.remove_prefix(start);
  if (line[0] == '#' || line[0] == ';' || line.starts_with("//")) return true;
  // The blank after REM keeps a name such as REMOTE.TXT from passing as a comment. A line of just
  // "REM" has no fourth character and needs the second test.
  return UpperCased(line.substr(0, 4)) == "REM " || UpperCased(line) == "REM";
}

// The part of a name before its first "." followed by the extension, as the door's loaders
// form the names of question sets and choice files.
std::string WithExtension(std::string_view name, std::string_view extension, std::size_t width) {
  // Without a dot, find gives npos and substr keeps the whole name. "SURVEY" and "SURVEY.OLD" both
  // give "SURVEY.DTA". The extension is added before the cut, so an overlong name loses the end of
  // its extension first.
  const std::size_t dot = name.find('.');
  return Cut(std::string(name.substr(0, dot)) + std::string(extension), width);
}

// The answer list's name as the list check forms it from the parameter.
std::string ListFileName(std::string_view parameter) {
  // The search minds case, so the caller passes the parameter in upper case. "NAMES" becomes
  // "NAMES.LST" and "NAMES.LST" stays; a bare ".LST" has nothing before the extension and gets a
  // second one.
  const std::size_t at = parameter.find(".LST");
  if (at != std::string_view::npos && at >= 1) return std::string(parameter);
  return std::string(parameter) + ".LST";
}

// What Locate learned of a DOS name. The size and the directory flag mean something only when
// dosError is 0.
struct HostFile {
  std::string path;
  int dosError = 0;  // 0 when the file exists
  bool isDirectory = false;
  std::size_t size = 0;
};

// Fails in two stages: the name may not map to a host path, or the mapped path may not exist. A
// directory comes back with dosError 0, so callers that want a file test isDirectory too and
// report kDosAccessDenied for it.
HostFile Locate(std::string_view dosName) {
  HostFile f;
  const DosPath mapped = MapDosName(PrepareDosName(dosName));
  f.path = mapped.hostPath;
  if (mapped.dosError != 0) {
    f.dosError = mapped.dosError;
    return f;
  }
  struct stat st {};
  if (::stat(f.path.c_str(), &st) != 0) {
    // errno has to be read before another library call can change it.
    f.dosError = DosErrorForPath(errno, f.path);
    return f;
  }
  f.isDirectory = S_ISDIR(st.st_mode);
  f.size = static_cast<std::size_t>(st.st_size);
  return f;
}

// The directory a new file of this name goes into exists and can be written.
std::optional<std::string> DirectoryProblem(std::string_view dosName) {
  // The result is the tail of a sentence that the callers put after the name; nothing means no
  // problem. The file itself is not looked at, since it need not exist yet.
  const DosPath mapped = MapDosName(PrepareDosName(dosName));
  if (mapped.dosError != 0)
    return "its directory does not exist (" + DosErrorText(mapped.dosError) + ")";
  std::string dir = DirOf(mapped.hostPath);
  // A name without a directory part goes into the current directory, and stat on an empty path
  // would fail.
  if (dir.empty()) dir = ".";
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "its directory does not exist";
  // Creating a file needs both rights on a directory: write to add the entry, execute to reach it.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return "its directory cannot be written";
  return std::nullopt;
}

// An empty file gives an empty string, not nothing; nothing means that it could not be opened.
std::optional<std::string> ReadBytes(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A view, not a copy: the string must outlive the span and stay unchanged meanwhile.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// One object serves one Run, because the findings, the queue and the sets of names already seen
// are never cleared. The checks return nothing to Run apart from ReadConfig; they add findings and
// return early when what they would look at next is unusable.
class SetupCheck {
 public:
  // drop: the board's drop directory the door is started on instead of PCBoard's files.
  SetupCheck(std::string_view configFile, std::string_view systemDir, DropBridge* drop = nullptr)
      : configFile_(configFile),
        systemDir_(DosNameCase(systemDir)),
        drop_(drop),
        files_(clock_, &silent_),
        config_(upgrade_) {}

  std::vector<SetupFinding> Run() {
    const bool configRead = ReadConfig();
    if (drop_ != nullptr) {
      CheckDropDirectory();
    } else {
      CheckBoardFiles();
      CheckDoorInfo();
    }
    // An unreadable configuration stops the check only here, so that the sysop still learns about
    // the board's files, which do not depend on it. The names checked below come from config_.
    if (!configRead) return findings_;
    CheckCurrentDirectory();
    CheckUpgradeLog();
    CheckDisplayLine(DoorConfig::kIntroFile);
    CheckDisplayLine(DoorConfig::kClosingFile);
    CheckQuestionSets();
    CheckCardList();
    return findings_;
  }

 private:
  void Add(Level level, std::string where, std::string message) {
    findings_.push_back({level, std::move(where), std::move(message)});
  }
  // Gives places like "DOOR.CFG:7", the form also used for lines of PCBOARD.DAT.
  std::string ConfigAt(int line) const { return configFile_ + ":" + std::to_string(line); }

  // --- the configuration ---

  // Each line's value as the door keeps it (cut to its width); a longer line is a finding.
  bool ReadConfig() {
    TextFile file = files_.dos_assign(configFile_);
    const int result = file.OpenForReading();
    if (result != 0) {
      Add(Level::kError, Named(configFile_),
          "cannot be opened (" + DosErrorText(files_.lastFailure()) + ")");
      return false;
    }
    int read = 0;
    std::string line;
    for (int n = 1; n <= DoorConfig::kLines; ++n) {
      // Lines up to kStoredLines are gone through even past the end of the file, so that each gets
      // a value, if an empty one. The lines after them are optional and end with the file.
      if (n > DoorConfig::kStoredLines && file.AtEnd()) break;
      // After a failed read the line is emptied, or the text of the line before could be stored
      // again under this number. read keeps the number of the last line that was really there.
      if (!file.ReadLine(line))
        line.clear();
      else
        read = n;
      // The width is checked on the whole line, before config_ keeps its cut form.
      CheckWidth(n, line);
      if (n == 1) CheckFirstLine(line);
      config_.SetLine(n, line);
    }
    file.Close();
    CheckLineCount(read);
    return true;
  }

  void CheckFirstLine(const std::string& line) {
    if (!LooksLikeComment(line)) return;
    Add(Level::kWarning, ConfigAt(1),
        "looks like a comment, but the door reads none: each line is the setting its number "
        "names, so every setting below this line is read one line off");
  }

  void CheckLineCount(int read) {
    if (read >= DoorConfig::kStoredLines) {
      Add(Level::kOk, configFile_, "read");
      return;
    }
    std::string message = "has " + std::to_string(read) + " lines: lines " +
                          std::to_string(read + 1) + " to 24 read as empty";
    if (read < DoorConfig::kLastUpgradeLine) {
      message +=
          "; an empty upgrade line (19 to 24) sets its value to 0 when the upgrade runs, "
          "~ leaves it";
    }
    Add(Level::kWarning, configFile_, message);
  }

  // A cut file name or number means something else than the sysop wrote; a cut text or switch
  // only shows less.
  void CheckWidth(int n, const std::string& line) {
    const std::size_t width = DoorConfig::Width(n);
    if (line.size() <= width) return;
    // Both tests are ranges of line numbers: a setting put between these bounds is treated as a
    // name or number, and its overlong value becomes an error. A line exactly as long as its width
    // passes.
    const bool namesOrNumber = n >= DoorConfig::kIntroFile && n <= DoorConfig::kMaxUpgradeLevel;
    const bool upgrade = n >= DoorConfig::kFirstUpgradeLine && n <= DoorConfig::kLastUpgradeLine;
    const bool changesMeaning = namesOrNumber || upgrade;
    Add(changesMeaning ? Level::kError : Level::kWarning, ConfigAt(n),
        "longer than " + std::to_string(width) + " characters");
  }

  // --- PCBoard's files ---

  void CheckBoardFiles() {
    const std::string dat = JoinPath(systemDir_, "PCBOARD.DAT");
    SettingsReader reader(files_, [](std::string_view) {});
    reader.openfile(dat);
    if (!reader.isOpen()) {
      Add(Level::kError, Named(dat),
          "cannot be opened (" + DosErrorText(files_.lastFailure()) + ")");
      // Leaving here keeps usersRecords_ at 0, which makes CheckDoorInfo skip its comparison with
      // the USERS file.
      return;
    }
    BoardSettings settings;
    ReadBoardSettings(reader, 'N', settings, [](std::string_view) {});
    reader.closefile();
    CheckVersion(dat, settings.versionLine);
    CheckUsersFile(dat, SavedOr(settings.usersFilePath));
    const std::string callerLog = SavedOr(settings.callerLogPath);
    if (!callerLog.empty()) {
      // A warning only, since the door runs without the log. An empty path names no log and adds
      // no finding.
      if (auto problem = DirectoryProblem(callerLog))
        Add(Level::kWarning, dat + ":30",
            Named(callerLog) + ": " + *problem + ": caller log lines are lost");
    }
  }

  // PCBOARD.SYS as start-up reads it: whether a door started now finds a caller. Between
  // calls there may be none, so nothing here is an error of the installation.
  void CheckDoorInfo() {
    const std::string sys = JoinPath(systemDir_, "PCBOARD.SYS");
    const HostFile f = Locate(sys);
    std::optional<std::string> bytes;
    // A file that exists but cannot be opened leaves dosError at 0 and bytes empty, which is why
    // the message below falls back to kDosAccessDenied.
    if (f.dosError == 0 && !f.isDirectory) bytes = ReadBytes(f.path);
    if (!bytes) {
      Add(Level::kWarning, Named(sys),
          "cannot be opened (" + DosErrorText(f.dosError ? f.dosError : kDosAccessDenied) +
              "): the board writes it for each call; a door started without it ends with "
              "\"[9,990] Can't open\" (a LOCAL call does not read it)");
      return;
    }
    DoorInfo info;
    // Bytes after the head and tail are left out; substr passes a shorter file on as it is.
    info.FromFileBytes(
        std::string_view(*bytes).substr(0, DoorInfo::kHeadSize + DoorInfo::kTailSize));
    if (NoCallerLoggedIn(info)) {
      Add(Level::kWarning, sys,
          "no caller is logged in: a door started now ends with \"Not Logged In or Invalid "
          "User Number in PCBOARD.SYS!\"");
      return;
    }
    const std::uint16_t record = info.Get(DoorInfo::kUserRecordNumber);
    const std::string caller = TrimmedRight(info.Get(DoorInfo::kFullName));
    // Records count from 1, so with 120 records a caller at 120 passes and one at 121 does not. A
    // count of 0 means that the USERS file was not found whole and there is nothing to compare
    // with.
    if (usersRecords_ > 0 && record > usersRecords_) {
      Add(Level::kError, sys,
          caller + " is logged in as record " + std::to_string(record) + ", beyond the " +
              std::to_string(usersRecords_) + " records of the USERS file");
      return;
    }
    Add(Level::kOk, sys, caller + " is logged in (USERS record " + std::to_string(record) + ")");
  }

  // --- a board's drop directory ---

  // What the door would find there and do with it. Between calls a board may have left no
  // drop file, so a directory without one is no error of the installation.
  void CheckDropDirectory() {
    const std::string& dir = drop_->command().dir;
    if (const std::optional<drop::DropFault>& fault = drop_->fault()) {
      // Just one fault is mild: no kind of drop file was recognised, the fault names the directory
      // itself, and that directory exists. A missing directory or a fault in a particular file
      // stays an error.
      const bool betweenCalls =
          !drop_->kind() && fault->file == dir && std::filesystem::is_directory(dir);
      Add(betweenCalls ? Level::kWarning : Level::kError, fault->file,
          fault->what + (betweenCalls ? ": the board writes one for each call; a door started "
                                        "now ends with 99"
                                      : ""));
      return;
    }
    // From here on the bridge has no fault, and the code relies on that: it takes kind() to hold a
    // value and the caller's data to be filled in.
    const drop::DropCaller& c = drop_->caller();
    Add(Level::kOk, drop_->files().first,
        drop::KindName(*drop_->kind()) + ": " + c.fullName + ", security level " +
            std::to_string(c.security) + ", " + std::to_string(c.minutesLeft) + " minutes left, " +
            (c.expiry == "000000" ? "no expiry" : "expires " + drop::IsoDate(c.expiry)));
    Add(Level::kOk, dir, "the caller's line: " + LineDescription(drop_->CallerLine()));
    for (const auto& [path, what] : drop_->WriteBackPlan()) Add(Level::kOk, path, what);
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
      Add(Level::kError, dir,
          "cannot be written: the caller's new values would not reach the board");
    }
  }

  // The telnet prefix is taken off first and comes back as words at the end: after it, "fd:5"
  // reads "descriptor 5, speaking telnet". A name that is neither "stdio" nor a descriptor is
  // shown as it stands.
  static std::string LineDescription(const std::string& line) {
    if (line.empty()) return "the caller is at the node (a local call)";
    std::string_view name = line;
    const bool telnet = name.starts_with(kTelnetPrefix);
    if (telnet) name.remove_prefix(kTelnetPrefix.size());
    std::string what = name == "stdio"           ? "standard input and output"
                       : name.starts_with("fd:") ? "descriptor " + std::string(name.substr(3))
                                                 : std::string(name);
    return telnet ? what + ", speaking telnet" : what;
  }

  void CheckVersion(const std::string& dat, const std::string& version) {
    // The length is tested first because substr throws when it starts beyond the end. This warning
    // does not end the check: the same line can still hold a known version number and get its OK
    // below.
    if (version.size() < 22 || version.substr(20, 2) != "14")
      Add(Level::kWarning, dat + ":1",
          "\"14\" is not at characters 21 and 22: the door warns that it is not tested with this "
          "version");
    // The number may stand anywhere in the line, and the first match ends the search. Without a
    // match the loop falls through to the error.
    for (std::string_view v : {"14.0", "14.1", "14.2", "14.5"}) {
      if (Contains(version, v)) {
        Add(Level::kOk, dat,
            "version " + std::string(v) + (v == "14.5" ? " (the door upgrades USERS.SYS)" : ""));
        return;
      }
    }
    Add(Level::kError, dat + ":1",
        "version not recognised (neither 14.0, 14.1, 14.2 nor 14.5): no upgrade reaches the "
        "conferences");
  }

  void CheckUsersFile(const std::string& dat, const std::string& users) {
    // Ctrl-Z is the DOS mark for the end of a text file, so a path that starts with it counts as
    // no path.
    if (users.empty() || users[0] == kCtrlZ) {
      Add(Level::kError, dat + ":29", "no USERS file named");
      return;
    }
    const HostFile f = Locate(users);
    // The remainder is tested before the zero size, which divides evenly and needs its own case.
    // With 1000 bytes the remainder is 200 and 1000 / 400 + 1 gives 3, the record that is cut
    // short.
    if (f.dosError != 0 || f.isDirectory) {
      Add(Level::kError, Named(users),
          "cannot be opened (" + DosErrorText(f.dosError ? f.dosError : kDosAccessDenied) + ")");
    } else if (f.size % kUserRecordSize != 0) {
      Add(Level::kError, users,
          std::to_string(f.size) + " bytes is not a whole number of 400-byte records (record " +
              std::to_string(f.size / kUserRecordSize + 1) + " is cut short)");
    } else if (f.size == 0) {
      Add(Level::kError, users, "holds no records: a local call reads record 1");
    } else {
      usersRecords_ = f.size / kUserRecordSize;
      Add(Level::kOk, users, std::to_string(usersRecords_) + " records");
    }
  }

  // --- names ---

  // The name with the node names replaced, or nothing when a variable it needs is unset.
  std::optional<std::string> Expanded(const std::string& name, const std::string& where) {
    // Names without a percent sign skip the expansion. For the others, each code reported becomes
    // one finding, so a caller that gets nothing back returns without adding another.
    if (!Contains(name, "%")) return name;
    CollectingReporter reporter;
    DoorFlags flags;
    std::string expanded = ExpandNodeVars(name, reporter, flags);
    for (std::int16_t code : reporter.codes) {
      const std::string_view variable = VariableOfCode(code);
      Add(Level::kError, where,
          name + ": %" + std::string(variable) + "% needs the environment variable " +
              std::string(variable) + ", which is not set");
    }
    if (!reporter.codes.empty()) return std::nullopt;
    return expanded;
  }

  void CheckCurrentDirectory() {
    if (::access(".", W_OK | X_OK) != 0)
      Add(Level::kError, "LOG.TMP", "the door's current directory cannot be written: no work log");
  }

  void CheckUpgradeLog() {
    const std::string name = config_.Line(DoorConfig::kUpgradeLog);
    const std::string where = ConfigAt(DoorConfig::kUpgradeLog);
    // Having no log is a valid choice and therefore OK. This comes before the expansion, so an
    // unset variable in the name of a log that is switched off is not reported.
    if (name.empty() || config_.Is(DoorConfig::kLogAnswers, 'N')) {
      Add(Level::kOk, where, "no upgrade log");
      return;
    }
    const auto expanded = Expanded(name, where);
    if (!expanded) return;
    if (auto problem = DirectoryProblem(*expanded)) {
      Add(Level::kError, where, Named(*expanded) + ": " + *problem);
    } else {
      Add(Level::kOk, where, "upgrade log " + *expanded);
    }
  }

  void CheckDisplayLine(int n) {
    const std::string name = config_.Line(n);
    if (EmptyOrBlank(name)) return;
    CheckDisplayFile(name, ConfigAt(n));
  }

  // The file a caller with colour and one without would see.
  void CheckDisplayFile(const std::string& name, const std::string& where) {
    const auto expanded = Expanded(name, where);
    if (!expanded) return;
    // The cut follows the expansion, because replacing a variable can lengthen the name; what is
    // looked up is the shortened one.
    const std::string shown = Cut(*expanded, 50);
    const std::string colour = FirstExisting(shown, true);
    const std::string plain = FirstExisting(shown, false);
    if (colour.empty() && plain.empty()) {
      Add(Level::kError, where,
          "display file " + Named(shown) + " does not exist, nor a variant of it");
    } else if (plain.empty()) {
      Add(Level::kWarning, where,
          "display file " + shown + ": only " + colour +
              " exists; callers without colour see nothing");
    } else {
      Add(Level::kOk, where, "display file " + colour + (colour == plain ? "" : ", " + plain));
    }
  }

  // The order of the candidates decides: the first that exists as a file wins, and directories are
  // passed over. An empty result means that there is none.
  std::string FirstExisting(const std::string& name, bool colour) {
    for (const std::string& candidate : DisplayFileCandidates(name, colour, "", 0)) {
      const HostFile f = Locate(candidate);
      if (f.dosError == 0 && !f.isDirectory) return candidate;
    }
    return {};
  }

  // --- the questionnaire ---

  struct Loaded {
    // The whole file with its header, since RecordOffset counts from the first byte.
    std::string bytes;
    RecordFileLayout layout;
    std::size_t count;
  };

  // A question set or choice file read as the door's loader reads it.
  std::optional<Loaded> LoadRecords(const std::string& name, std::size_t recordSize,
                                    const std::string& namedBy) {
    // Each way to fail adds its own finding and gives nothing, so callers simply return. namedBy
    // may be empty; otherwise the messages about opening and reading say who asked for the file.
    const HostFile f = Locate(name);
    const std::string by = namedBy.empty() ? "" : ", named by " + namedBy;
    if (f.dosError != 0 || f.isDirectory) {
      Add(Level::kError, Named(name),
          "cannot be opened (" + DosErrorText(f.dosError ? f.dosError : kDosAccessDenied) + ")" +
              by);
      return std::nullopt;
    }
    std::optional<std::string> bytes = ReadBytes(f.path);
    if (!bytes) {
      Add(Level::kError, name, "cannot be read" + by);
      return std::nullopt;
    }
    // This must come before ReadConferenceCount, which takes the count from the header.
    if (bytes->size() < kFileHeaderSize) {
      Add(Level::kError, name,
          "shorter than its 2-byte header: the door stops with a read failure");
      return std::nullopt;
    }
    // The place of a record depends on the conference count as well as on its fixed size, so the
    // layout differs from file to file.
    const RecordFileLayout layout{recordSize, ReadConferenceCount(Bytes(*bytes))};
    const std::size_t count = layout.WholeRecords(bytes->size());
    // With 7 whole records and some bytes left over, the finding names record 8. The whole records
    // before it are then not checked either.
    if (layout.TrailingBytes(bytes->size()) != 0) {
      Add(Level::kError, name + " record " + std::to_string(count + 1),
          "the file ends inside this record: the door stops with a read failure");
      return std::nullopt;
    }
    return Loaded{std::move(*bytes), layout, count};
  }

  // i counts from 0 and must be below loaded.count, and Record must be the type whose kSize was
  // given to LoadRecords. The bytes are copied, so the record may outlive loaded.
  template <typename Record>
  Record RecordAt(const Loaded& loaded, std::size_t i) {
    Record r;
    const auto* from =
        reinterpret_cast<const std::uint8_t*>(loaded.bytes.data()) + loaded.layout.RecordOffset(i);
    std::copy(from, from + Record::kSize, r.data());
    return r;
  }

  void Enqueue(const std::string& target, const std::string& namedBy) {
    const std::string file = WithExtension(target, ".DTA", 45);
    // queued_ holds the names ever queued, not just those waiting, so sets that branch back to
    // each other are checked once and the loop over pending_ ends. "survey" and "SURVEY.DTA" are
    // the same entry. A set named in several places is reported with the first of them.
    if (queued_.insert(UpperCased(file)).second) pending_.push_back({file, namedBy});
  }

  void CheckQuestionSets() {
    const std::string first = config_.Line(DoorConfig::kFirstQuestionSet);
    if (EmptyOrBlank(first)) {
      Add(Level::kError, ConfigAt(DoorConfig::kFirstQuestionSet), "no first question set named");
      return;
    }
    Enqueue(first, ConfigAt(DoorConfig::kFirstQuestionSet));
    // Checking a set can add to the queue, through its own branches or those of its choice files,
    // so the loop runs until nothing new is named.
    while (!pending_.empty()) {
      // The pair is copied out, because pop_front destroys the element and the names are needed
      // after it.
      const auto [name, namedBy] = pending_.front();
      pending_.pop_front();
      CheckQuestionSet(name, namedBy);
    }
  }

  void CheckQuestionSet(const std::string& name, const std::string& namedBy) {
    const auto loaded = LoadRecords(name, QuestionRecord::kSize, namedBy);
    if (!loaded) return;
    if (loaded->count == 0) {
      Add(Level::kWarning, name, "holds no questions");
      return;
    }
    for (std::size_t i = 0; i < loaded->count; ++i)
      CheckQuestion(name, i + 1, RecordAt<QuestionRecord>(*loaded, i));
    // This says that the file was read whole, not that its questions are in order: their findings
    // stand before it.
    Add(Level::kOk, name, std::to_string(loaded->count) + " questions");
  }

  void CheckQuestion(const std::string& setName, std::size_t position, const QuestionRecord& q) {
    const std::string where = setName + " record " + std::to_string(position);
    if (!Unused(q.displayFile())) CheckDisplayFile(Cut(q.displayFile(), 78), where);
    // The answer file is taken from the first record of a set; names in later records are not
    // looked at.
    if (position == 1) CheckAnswerFile(q, where);
    CheckAnswerType(q, where);
    // A target counts only with its flag set; without it the text in the field is ignored.
    if (q.branch()) {
      Enqueue(q.branchTarget(), where);
    }
  }

  void CheckAnswerFile(const QuestionRecord& q, const std::string& where) {
    const std::string name = q.answerFileName();
    if (Unused(name)) return;
    const std::string kind = q.answerFileKind();
    // Compared exactly, so a kind in small letters gets the warning too.
    if (kind != "ANS" && kind != "CDF") {
      Add(Level::kWarning, where,
          "answer file " + name + " has the kind \"" + kind +
              "\", neither ANS nor CDF: it is never opened");
      return;
    }
    const auto expanded = Expanded(name, where);
    if (!expanded) return;
    if (auto problem = DirectoryProblem(*expanded)) {
      Add(Level::kError, where, "answer file " + Named(*expanded) + ": " + *problem);
    } else {
      Add(Level::kOk, where, "answer file " + *expanded);
    }
  }

  // The rules of an answer type apply only when the minimum length is above 0 (and not above
  // the maximum, which makes it 0).
  void CheckAnswerType(const QuestionRecord& q, const std::string& where) {
    const int min = DigitsValue16(q.minLength());
    const int max = DigitsValue16(q.maxLength());
    // A minimum of 0, or 20 with a maximum of 10, ends the check here; 5 with 5 goes on.
    if (min <= 0 || min > max) return;
    const std::string type = q.answerType();
    const char letter = type.empty() ? '\0' : type[0];
    const std::string parameter = UpperCased(q.parameter());
    // The letter is compared as stored, so a small one is unknown, while the parameter was raised
    // to upper case for the file names below.
    if (letter == '\0' || kAnswerTypes.find(letter) == std::string_view::npos) {
      Add(Level::kWarning, where,
          "answer type \"" + type +
              "\" never accepts an answer: the caller is asked ten times and "
              "logged off");
    } else if (letter == 'L') {
      CheckAnswerList(ListFileName(parameter), where);
    } else if (letter == 'M') {
      CheckChoiceFile(WithExtension(parameter, ".MNU", 255), where);
    } else if (letter == 'V' && cardQuestion_.empty()) {
      // The first card question is kept for the message of CheckCardList; later ones would need
      // the same file.
      cardQuestion_ = where;
    }
  }

  void CheckAnswerList(const std::string& name, const std::string& where) {
    const auto expanded = Expanded(name, where);
    if (!expanded) return;
    // Compared after expansion and without regard to case, so a list shared by many questions is
    // looked up once and a missing one gives one error, naming the first question.
    if (!checkedLists_.insert(UpperCased(*expanded)).second) return;
    const HostFile f = Locate(*expanded);
    if (f.dosError != 0 || f.isDirectory) {
      Add(Level::kError, Named(*expanded),
          "answer list cannot be opened (" +
              DosErrorText(f.dosError ? f.dosError : kDosAccessDenied) + "), named by " + where);
    } else {
      Add(Level::kOk, *expanded, "answer list");
    }
  }

  void CheckChoiceFile(const std::string& name, const std::string& where) {
    // Choice files have their own set of seen names, separate from queued_. The name is marked
    // before loading, so a broken file is not reported again for the next question.
    if (!checkedChoices_.insert(UpperCased(name)).second) return;
    const auto loaded = LoadRecords(name, ChoiceRecord::kSize, where);
    if (!loaded) return;
    if (loaded->count == 0) Add(Level::kWarning, name, "holds no choices: no answer selects one");
    for (std::size_t i = 0; i < loaded->count; ++i) {
      const ChoiceRecord c = RecordAt<ChoiceRecord>(*loaded, i);
      const std::string at = name + " record " + std::to_string(i + 1);
      if (!c.branch()) continue;
      // This runs inside the loop of CheckQuestionSets, which picks the target up later; the place
      // given is the choice's record, not the question's.
      Enqueue(c.branchTarget(), at);
    }
    if (loaded->count > 0) Add(Level::kOk, name, std::to_string(loaded->count) + " choices");
  }

  void CheckCardList() {
    // Without a card question the list is not needed, and its absence is no finding.
    if (cardQuestion_.empty()) return;
    const HostFile f = Locate("CARD.CAN");
    if (f.dosError != 0 || f.isDirectory) {
      Add(Level::kError, Named("CARD.CAN"),
          "cannot be opened (" + DosErrorText(f.dosError ? f.dosError : kDosAccessDenied) +
              "), needed by the card question " + cardQuestion_);
    } else {
      Add(Level::kOk, "CARD.CAN", "cancelled-card list");
    }
  }

  std::string configFile_;
  // With a drop bridge this holds the drop directory, but only the checks of PCBoard's files read
  // it.
  std::string systemDir_;
  // Not owned. Null chooses PCBoard's files in Run.
  DropBridge* drop_;
  // Members are built in the order they are declared: clock_ and silent_ must stay before files_,
  // and upgrade_ before config_, because the constructor hands them over.
  ManualClock clock_;
  SilentText silent_;
  FileLayer files_;
  UpgradeSettings upgrade_;
  DoorConfig config_;
  std::vector<SetupFinding> findings_;
  // Question sets still to check, each with the place that named it.
  std::deque<std::pair<std::string, std::string>> pending_;
  std::set<std::string> queued_;
  std::set<std::string> checkedLists_;
  std::set<std::string> checkedChoices_;
  std::string cardQuestion_;
  std::size_t usersRecords_ = 0;  // 0 until the USERS file was found whole
};

}  // namespace

// Gives lines such as "WARNING SURVEY.DTA: holds no questions".
std::string FindingLine(const SetupFinding& finding) {
  std::string_view level = finding.level == Level::kError     ? "ERROR"
                           : finding.level == Level::kWarning ? "WARNING"
                                                              : "OK";
  return std::string(level) + " " + finding.where + ": " + finding.message;
}

// Warnings do not count, and an empty list has no error.
bool HasError(const std::vector<SetupFinding>& findings) {
  for (const SetupFinding& f : findings)
    if (f.level == Level::kError) return true;
  return false;
}

std::vector<SetupFinding> CheckSetup(std::string_view configFile, std::string_view systemDir) {
  return SetupCheck(configFile, systemDir).Run();
}

std::vector<SetupFinding> CheckDropSetup(std::string_view dropDir, std::string_view configFile) {
  // A local that outlives the check below, which keeps a pointer to it. The findings are returned
  // by value and hold no reference to either.
  DropBridge drop(drop::DropCommand{std::string(dropDir), std::string(configFile), false, true},
                  false);
  return SetupCheck(configFile, dropDir, &drop).Run();
}

}  // namespace qg
