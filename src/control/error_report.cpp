#include "control/error_report.h"

#include <utility>

#include "dosfile/door_flags.h"
#include "dosfile/dos_names.h"
#include "dosfile/fatal.h"
#include "dosfile/file_layer.h"
#include "dosfile/runtime_error.h"
#include "dosfile/shared_files.h"
#include "dosfile/text_file.h"
#include "util/control_chars.h"
#include "util/dates.h"
#include "util/text.h"

namespace qg {
namespace {

// The I/O result of a text file opened after a reported failure, as a 16-bit error code.
constexpr std::int16_t kReportedOpenFailure =
    static_cast<std::int16_t>(TextFile::kReportedOpenFailure);
// I/O: File not open.
constexpr std::int16_t kFileNotOpen = 103;
// Another node holds the file only while it appends one entry.

void AddLine(std::string& entry, std::string_view line) {
  entry.append(Cut(line, kMaxText)).append(kCrLf);
}

// The board's name and where it leads on this machine. A name still holding a %PCBNODE% or
// another variable was never looked for: it is the variable that is missing.
std::string NamedForTheSysop(std::string_view fileName) {
  std::string named(fileName);
  if (named.find('%') == std::string::npos) named += HostNameNote(fileName);
  return named;
}

}  // namespace

ErrorReport::ErrorReport(FileLayer& files, FatalPath& fatal, const Clock& clock, DoorFlags& flags,
                         std::function<std::string()> fullName)
    : files_(files), fatal_(fatal), clock_(clock), flags_(flags), fullName_(std::move(fullName)) {}

std::vector<std::string> ErrorReport::Failure(std::string_view fileName, char operation) const {
  std::vector<std::string> lines;
  if (operation == kReading) lines.push_back("Unable to read " + NamedForTheSysop(fileName));
  if (operation == kWriting) lines.push_back("Unable to write " + NamedForTheSysop(fileName));
  lines.push_back("Error : " + DescribeError(errorCode));
  return lines;
}

std::string ErrorReport::Entry(const std::vector<std::string>& failure) const {
  std::string entry;
  AddLine(entry, "");
  AddLine(entry, "Online at the time of the error : " + (fullName_ ? fullName_() : ""));
  AddLine(entry, "Time of the error : " + DateText(clock_) + " (" + TimeText(clock_) + ")");
  for (const std::string& line : failure) AddLine(entry, line);
  return entry;
}

// Under a line naming the file the entry went to, with Linux line ends; the sysop reads it
// once the call is over, where the door was started.
void ErrorReport::KeepForTheSysop(const std::vector<std::string>& failure, bool entered) {
  enteredThisCall_ += entered ? "Entered in " : "Could not be entered in ";
  enteredThisCall_ += NamedForTheSysop(kFileName) + ":\n";
  for (const std::string& line : failure) enteredThisCall_ += " " + Cut(line, kMaxText) + "\n";
}

bool ErrorReport::ReportError(std::string_view fileName, char operation) {
  if (errorCode == 0) return true;
  // A text file whose opening failed with a reported error answers 65535, -1 here, which
  // would read UNKNOWN: -1. The entry names the failure the file layer met instead.
  if (errorCode == kReportedOpenFailure) {
    errorCode =
        static_cast<std::int16_t>(files_.lastFailure() != 0 ? files_.lastFailure() : kFileNotOpen);
  }
  // Set even when the entry cannot be written: the failure happened all the same, and the
  // flow that follows (keeping the work log, the error notice) must not depend on whether
  // QUIZGATE.ERR could be opened.
  flags_.errorLogged = true;
  const std::vector<std::string> failure = Failure(fileName, operation);
  files_.MarkShortWrite(false);
  const bool entered = AppendBlockLocked(files_, kFileName, Entry(failure), kBlockLockWaitMs);
  KeepForTheSysop(failure, entered);
  if (!entered && files_.shortWrite()) {
    fatal_.FatalError(RuntimeErrorText(RuntimeErrorAt(kRuntimeWrite, kFileName)));
  }
  return false;
}

}  // namespace qg
