#pragma once
// The door's own state for the call, beside the flags every layer shares (DoorFlags) and the
// questionnaire's state (QuestionnaireState): the entry values of the caller, the expiry test's
// outcome, the messages, and the switches derived from the configuration.

#include <cstdint>
#include <string_view>

#include "host/user_record.h"
#include "util/text.h"

namespace qg {

struct DoorState {
  static constexpr std::string_view kFinalMessage = "That's it.  All done!";
  static constexpr std::string_view kAboveMaxMessage =
      "Your security level is above the maximum upgrade level - Unchanged.";
  static constexpr std::string_view kIntroPrompt = "Would you like to continue with registration? ";
  static constexpr std::string_view kWorkLogName = "LOG.TMP";

  Text<kMaxText> systemDir;  // the second command-line parameter in upper case
  bool subscriptionExpired = false;
  std::uint16_t securityOnEntry = 0;  // the level PCBoard passed, before the expiry test
  Text<6> expiryOnEntry;              // expirationDate as read (YYMMDD)
  Text<6> expiryText{"      "};
  Text<6> newExpiryText{UserRecord::kNoExpiry};
  std::uint16_t maxUpgradeLevel = 0;
  char savedNodeChat = ' ';
  Text<80> finalMessage{kFinalMessage};
  Text<68> introPrompt{kIntroPrompt};
  Text<kMaxText> workLogName{kWorkLogName};

  bool showTitle = true;
  bool showConfirmation = true;
  bool skipIntro = false;
  bool admitAboveMax = true;
  bool logUserInfo = true;
  bool appendToLog = true;
  bool suspendTimeLimit = false;

  // Close-down ran the scheduled event.
  bool eventRan = false;
  // The caller answered the questionnaire to its end; the upgrade then was applied (the
  // caller was eligible). A board's result file reports both.
  bool questionnaireFinished = false;
  bool upgradeApplied = false;
};

}  // namespace qg
