#pragma once
// Shared pieces of the door-control tests: an error reporter that records what it is given, and
// configuration lines as a file holds them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"
#include "dosfile/file_layer.h"
#include "support/recording_reporter.h"
#include "util/clock.h"

namespace qg::controltest {

using test::RecordingReporter;
using test::Reported;

// Lines joined with CR LF (each line ended).
inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace qg::controltest
