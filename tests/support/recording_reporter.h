#pragma once
// An error reporter for tests: it records every report and, as the door's error file does,
// sets errorLogged for a failure.

#include <string>
#include <string_view>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"

namespace qg::test {

struct Reported {
  int code;
  std::string file;
  char operation;
};

class RecordingReporter final : public ErrorReporter {
 public:
  explicit RecordingReporter(DoorFlags& flags) : flags_(flags) {}
  bool ReportError(std::string_view fileName, char operation) override {
    if (errorCode == 0) return true;
    reports.push_back({errorCode, std::string(fileName), operation});
    flags_.errorLogged = true;
    return false;
  }
  std::vector<Reported> reports;

 private:
  DoorFlags& flags_;
};

}  // namespace qg::test
