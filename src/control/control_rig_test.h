#pragma once
// Shared pieces of the door-control tests: a working directory of its own, a file layer on a
// ManualClock, and an error reporter that records what it is given.

#include <unistd.h>
#include "support/recording_reporter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"
#include "dosfile/file_layer.h"
#include "support/board_fixtures.h"
#include "util/clock.h"

namespace qg::controltest {

using test::RecordingReporter;
using test::Reported;

class QuietText final : public DebugText {
 public:
  void WriteLine(std::string_view) override {}
};

// Makes the test's temporary directory the current one for its lifetime.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) {
    if (getcwd(old_, sizeof old_) == nullptr) old_[0] = 0;
    if (chdir(dir.c_str()) != 0) old_[0] = 0;
  }
  ~InDirectory() {
    if (old_[0] != 0 && chdir(old_) != 0) old_[0] = 0;
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  char old_[4096] = {};
};

// Lines joined with CR LF (each line ended).
inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace qg::controltest
