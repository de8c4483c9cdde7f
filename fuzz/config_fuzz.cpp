// A configuration file of any content through LoadConfig: every line keeps its width, the
// derived switches are consistent with the lines, and nothing is read past a buffer.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "control/config_loader.h"
#include "control/door_config.h"
#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"
#include "dosfile/file_layer.h"
#include "host/door_state.h"
#include "host/user_record.h"
#include "questionnaire/questionnaire_state.h"
#include "support/scratch_dir.h"
#include "util/clock.h"
#include "util/paths.h"

namespace {

class CountingReporter final : public qg::ErrorReporter {
 public:
  bool ReportError(std::string_view, char) override { return errorCode == 0; }
};

const std::string& WorkDir() {
  static const qg::test::ScratchDir scratch("fuzz-cfg");
  static const std::string dir = [] {
    if (chdir(scratch.path().c_str()) != 0) abort();
    setenv("PCBNODE", "12", 1);
    unsetenv("PCBDRIVE");
    return scratch.path();
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WorkDir() + "/QUIZ.CFG";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  qg::ManualClock clock;
  qg::SilentText silent;
  qg::FileLayer files(clock, &silent);
  qg::DoorFlags flags;
  qg::DoorState state;
  qg::QuestionnaireState quiz;
  qg::DoorConfig config(quiz.upgradeSettings);
  qg::UserRecord user;
  user.Set(qg::UserRecord::kSecurityLevel, size > 0 ? data[0] : 0);
  CountingReporter reporter;
  qg::ConfigLoader loader({config, state, flags, quiz, user, files, reporter});
  loader.LoadConfig("QUIZ.CFG");
  if (!flags.configLoaded) abort();
  // A Linux path on a line that names a file is kept whole; every other line keeps its width.
  for (int n = 1; n <= qg::DoorConfig::kLines; ++n) {
    const std::string line = config.Line(n);
    const bool whole = qg::DoorConfig::NamesAFile(n) && qg::IsHostPath(line);
    if (line.size() > (whole ? qg::DoorConfig::ReadWidth(n) : qg::DoorConfig::Width(n))) abort();
  }
  if (state.introPrompt.size() > 68) abort();
  if (!quiz.logEnabled && !config.Line(qg::DoorConfig::kUpgradeLog).empty()) abort();
  if (state.admitAboveMax == false &&
      user.Get(qg::UserRecord::kSecurityLevel) <= state.maxUpgradeLevel)
    abort();
  return 0;
}
