/*
 * Keeps the configuration as numbered lines, cutting text as it is stored and answering lines out
 * of range with an empty result. Reads and writes go through Line and SetLine, which send the
 * upgrade lines to the settings object given at construction. That object must outlive this one
 * and be built before it, because the constructor already writes defaults into it.
 */
#include "control/door_config.h"

#include "questionnaire/questionnaire_state.h"
#include "util/paths.h"

namespace qg {
namespace {

constexpr std::array<std::size_t, DoorConfig::kLines + 1> kWidths{
    0,  45, 255, 1, 1, 1, 45, 45, 40, 45, 3, 68,  1,   1,
    68, 1,  1,   1, 1, 4, 4,  5,  5,  4,  4, 255, 255, 255};

bool IsUpgradeLine(int n) {
  return n >= DoorConfig::kFirstUpgradeLine && n <= DoorConfig::kLastUpgradeLine;
}

std::size_t UpgradeIndex(int n) {
  return static_cast<std::size_t>(n - DoorConfig::kFirstUpgradeLine);
}

}  // namespace

std::size_t DoorConfig::Width(int n) {
  return n >= 1 && n <= kLines ? kWidths[static_cast<std::size_t>(n)] : 0;
}

bool DoorConfig::NamesAFile(int n) {
  return n >= kIntroFile && n <= kFirstQuestionSet;
}

std::size_t DoorConfig::ReadWidth(int n) {
  return NamesAFile(n) ? kMaxText : Width(n);
}

DoorConfig::DoorConfig(UpgradeSettings& upgrade) : upgrade_(upgrade) {
  SetDefaults();
}

void DoorConfig::SetDefaults() {
  for (int n = 1; n <= kLines; ++n) SetLine(n, "");
  // These override the empty text set just above with one blank, so Line returns " " for them and
  // not "".
  for (int n : {kSerialDriver, kLogAboveMax, kTitleScreen, kIntroFile, kClosingFile,
                kFirstQuestionSet, kConfirmation})
    SetLine(n, " ");
  SetLine(kBbsName, kBuiltInBbsName);
  SetLine(kCommentField, "2");
  SetLine(kMaxUpgradeLevel, "0");
  SetLine(kAdmitAboveMax, "Y");
  SetLine(kAlreadyRegistered, kDefaultAlreadyRegistered);
  SetLine(kLogComments, "N");
  SetLine(kLogUserInfo, "Y");
  SetLine(kLogAnswers, "Y");
  SetLine(kSuspendTimeLimit, "N");
  for (int n = kFirstUpgradeLine; n <= kLastUpgradeLine; ++n) SetLine(n, "~");
}

std::string DoorConfig::Line(int n) const {
  if (n < 1 || n > kLines) return {};
  if (IsUpgradeLine(n)) return upgrade_.Get(UpgradeIndex(n));
  return lines_[static_cast<std::size_t>(n)].str();
}

void DoorConfig::SetLine(int n, std::string_view text) {
  if (n < 1 || n > kLines) return;
  const std::string cut = NamesAFile(n) ? NameAsKept(text, Width(n)) : Cut(text, Width(n));
  if (IsUpgradeLine(n)) {
    upgrade_.Set(UpgradeIndex(n), cut);
  } else {
    lines_[static_cast<std::size_t>(n)] = cut;
  }
}

// Compares the whole text, so "Y " is not the switch 'Y', and a line out of range matches no
// character.
bool DoorConfig::Is(int n, char c) const {
  return Line(n) == std::string(1, c);
}

}  // namespace qg
