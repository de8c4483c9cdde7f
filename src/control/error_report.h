#pragma once
// QUIZGATE.ERR: the door's record, for the sysop, of failures with its own files. The door
// does not stop on such a failure; the entry names the caller, the time, the file and the
// failure in words, and the caller leaves through the exit flow.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "control/error_messages.h"
#include "dosfile/error_reporter.h"

namespace qg {

struct DoorFlags;

class Clock;
class FatalPath;
class FileLayer;

class ErrorReport final : public ErrorReporter {
 public:
  static constexpr std::string_view kFileName = "QUIZGATE.ERR";

  // fullName gives the caller's full name text when an entry is written (it is known only
  // once the caller's record is read).
  ErrorReport(FileLayer& files, FatalPath& fatal, const Clock& clock, DoorFlags& flags,
              std::function<std::string()> fullName);

  // True when errorCode is 0. Otherwise appends the five-line entry to QUIZGATE.ERR in the
  // current directory, as one block under the file's lock so that nodes never interleave
  // entries, sets errorLogged, and answers false. A failure writing the entry after the file
  // opened is fatal. The code a text file gives after a reported failure to open (65535)
  // becomes the DOS error of that failure (or 103 when none is known): every entry says what
  // went wrong.
  bool ReportError(std::string_view fileName, char operation) override;

  // The entries of this call for the sysop's terminal or a board's log, each under a line
  // that says where it went (or that it could not be entered); empty when there were none.
  const std::string& EnteredThisCall() const { return enteredThisCall_; }

 private:
  // What failed: the "Unable to" line (for a read or a write) and the error's line.
  std::vector<std::string> Failure(std::string_view fileName, char operation) const;
  std::string Entry(const std::vector<std::string>& failure) const;
  void KeepForTheSysop(const std::vector<std::string>& failure, bool entered);

  FileLayer& files_;
  FatalPath& fatal_;
  const Clock& clock_;
  DoorFlags& flags_;  // errorLogged
  std::function<std::string()> fullName_;
  std::string enteredThisCall_;
};

}  // namespace qg
