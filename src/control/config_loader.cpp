/*
 * Turns the lines of the configuration file into stored settings and the switches the door runs
 * by. LoadConfig reads first and derives only after a successful read, so a failed open leaves
 * settings and switches as they were. Most switches compare a line with one capital letter, which
 * makes an empty or absent line keep the default. The steps share the config, the door state and
 * the caller's security level, and later ones use results of earlier ones.
 */
#include "control/config_loader.h"

#include <string>

#include "control/door_config.h"
#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"
#include "dosfile/file_layer.h"
#include "dosfile/text_file.h"
#include "host/door_state.h"
#include "host/user_record.h"
#include "questionnaire/node_vars.h"
#include "questionnaire/questionnaire_state.h"
#include "util/numbers.h"
#include "util/strings.h"

namespace qg {
namespace {

// Only a single blank counts as blank here; two blanks do not.
bool EmptyOrBlank(std::string_view text) {
  return text.empty() || text == " ";
}

}  // namespace

void ConfigLoader::LoadConfig(std::string_view fileName) {
  if (l_.flags.logoffRequested) return;
  l_.flags.configLoaded = ReadLines(fileName);
  if (l_.flags.configLoaded) DeriveSwitches();
}

bool ConfigLoader::ReadLines(std::string_view fileName) {
  TextFile file = l_.files.dos_assign(fileName);
  l_.reporter.errorCode = static_cast<std::int16_t>(file.OpenForReading());
  if (!l_.reporter.ReportError(fileName, ErrorReporter::kReading)) return false;
  std::string line;
  for (int n = 1; n <= DoorConfig::kStoredLines; ++n) {
    // A file that ends early leaves the rest of the lines empty.
    if (!file.ReadLine(line, DoorConfig::ReadWidth(n))) line.clear();
    l_.config.SetLine(n, line);
  }
  // Lines past the stored ones are set only when the file still has text; otherwise they keep
  // their earlier contents.
  if (!file.AtEnd()) {
    for (int n = DoorConfig::kStoredLines + 1; n <= DoorConfig::kLines; ++n) {
      if (!file.ReadLine(line, DoorConfig::ReadWidth(n))) line.clear();
      l_.config.SetLine(n, line);
    }
  }
  file.Close();
  return true;
}

void ConfigLoader::DeriveSwitches() {
  DoorConfig& c = l_.config;
  DoorState& s = l_.state;
  TakeNewSecurityLevel();
  TakeMaxUpgradeLevel();
  TakeIntro();
  s.showTitle = !c.Is(DoorConfig::kTitleScreen, 'N');
  s.showConfirmation = !c.Is(DoorConfig::kConfirmation, 'N');
  // Needs maxUpgradeLevel, so TakeMaxUpgradeLevel must have run. A level equal to the maximum is
  // not above it.
  const bool aboveMax = l_.user.Get(UserRecord::kSecurityLevel) > s.maxUpgradeLevel;
  s.admitAboveMax = !(c.Is(DoorConfig::kAdmitAboveMax, 'N') && aboveMax);
  TakeLogSwitches();
  if (c.Is(DoorConfig::kSuspendTimeLimit, 'Y')) {
    s.suspendTimeLimit = true;
    l_.flags.timeCheckSuspended = true;
  }
  TakeUpgradeLogName();
  if (aboveMax && c.Is(DoorConfig::kLogAboveMax, 'N') && c.Is(DoorConfig::kAdmitAboveMax, 'Y'))
    s.appendToLog = false;
}

void ConfigLoader::TakeNewSecurityLevel() {
  // A tilde anywhere replaces the whole line: at level 20, "1~" becomes "20". An expired caller's
  // line is left as written.
  if (Contains(l_.config.Line(DoorConfig::kNewSecurityLevel), "~") && !l_.state.subscriptionExpired)
    l_.config.SetLine(DoorConfig::kNewSecurityLevel,
                      WordText(l_.user.Get(UserRecord::kSecurityLevel)));
}

void ConfigLoader::TakeMaxUpgradeLevel() {
  const std::string line = l_.config.Line(DoorConfig::kMaxUpgradeLevel);
  if (!line.empty() && (line[0] == ' ' || line[0] == '~')) {
    l_.state.maxUpgradeLevel = l_.user.Get(UserRecord::kSecurityLevel);
  } else {
    l_.state.maxUpgradeLevel = static_cast<std::uint16_t>(DigitsValue16(line));
  }
}

void ConfigLoader::TakeIntro() {
  const std::string question = l_.config.Line(DoorConfig::kIntroQuestion);
  // An empty line or one blank fails this comparison and keeps the default prompt. The intro is
  // skipped only if no file is named either.
  if (question > std::string(" ")) {
    l_.state.introPrompt = question;
  } else if (EmptyOrBlank(l_.config.Line(DoorConfig::kIntroFile))) {
    l_.state.skipIntro = true;
  }
}

void ConfigLoader::TakeLogSwitches() {
  const DoorConfig& c = l_.config;
  l_.quiz.logComments = !c.Is(DoorConfig::kLogComments, 'N');
  l_.state.logUserInfo = !c.Is(DoorConfig::kLogUserInfo, 'N');
  if (c.Is(DoorConfig::kLogAnswers, 'N')) {
    l_.quiz.logAnswers = false;
    l_.quiz.workLogOpen = false;
  }
}

void ConfigLoader::TakeUpgradeLogName() {
  const std::string name = l_.config.Line(DoorConfig::kUpgradeLog);
  if (name.empty()) l_.quiz.logEnabled = false;
  // The expanded name is stored back into the line, so later readers of the setting see the node's
  // own log name.
  if (Contains(name, "%"))
    l_.config.SetLine(DoorConfig::kUpgradeLog, ExpandNodeVars(name, l_.reporter, l_.flags));
}

}  // namespace qg
