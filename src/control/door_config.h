#pragma once
// The door's configuration file: positional lines, each with its own width, no keys and no
// comments. Lines 19 to 24 are the six upgrade settings, which the questionnaire may replace;
// they are held in the questionnaire's state, and this record reads and writes them there, so
// that there is one copy only.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "util/text.h"

namespace qg {

struct UpgradeSettings;

class DoorConfig {
 public:
  static constexpr int kLines = 27;
  static constexpr int kStoredLines = 24;  // a file always replaces lines 1 to 24
  static constexpr int kFirstUpgradeLine = 19;
  static constexpr int kLastUpgradeLine = 24;

  // The lines that have a meaning of their own.
  static constexpr int kSerialDriver = 1;
  static constexpr int kBbsName = 2;
  static constexpr int kLogAboveMax = 3;
  static constexpr int kCommentField = 4;
  static constexpr int kTitleScreen = 5;
  static constexpr int kIntroFile = 6;
  static constexpr int kClosingFile = 7;
  static constexpr int kUpgradeLog = 8;
  static constexpr int kFirstQuestionSet = 9;
  static constexpr int kMaxUpgradeLevel = 10;
  static constexpr int kIntroQuestion = 11;
  static constexpr int kConfirmation = 12;
  static constexpr int kAdmitAboveMax = 13;
  static constexpr int kAlreadyRegistered = 14;
  static constexpr int kLogComments = 15;
  static constexpr int kLogUserInfo = 16;
  static constexpr int kLogAnswers = 17;
  static constexpr int kSuspendTimeLimit = 18;
  static constexpr int kNewSecurityLevel = 19;

  // Before the file is read the parting screen names this board.
  static constexpr std::string_view kBuiltInBbsName = "QuizGate BBS";
  static constexpr std::string_view kDefaultAlreadyRegistered =
      "You are already registered, @FIRST@.  Thank you.";

  // The width of line n (1 to 27).
  static std::size_t Width(int n);
  // Lines 6 to 9 name files: a Linux path there is kept whole, since cut it would name another
  // file; a DOS name is cut to the line's width like any other text.
  static bool NamesAFile(int n);
  // How much of line n is read from the file: what SetLine can keep of it.
  static std::size_t ReadWidth(int n);

  explicit DoorConfig(UpgradeSettings& upgrade);

  // Every line its default.
  void SetDefaults();
  // Line n (1 to 27); lines outside that range read as empty.
  std::string Line(int n) const;
  // Line n cut to its width.
  void SetLine(int n, std::string_view text);
  // The whole line is the one-character switch c.
  bool Is(int n, char c) const;

 private:
  UpgradeSettings& upgrade_;
  std::array<Text<kMaxText>, kLines + 1> lines_{};
};

}  // namespace qg
