#pragma once
// What the caller and the sysop see of the upgrade at the end of a call: two lines in the
// caller log, the confirmation screen with the caller's new values, the sysop's closing display
// file, the door's credit line, and the user-record section of the caller's block in the work
// log (never the password).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "questionnaire/append_file.h"
#include "util/text.h"

namespace qg {

class CallerLog;
class Clock;
class Display;
class DisplayFiles;
class DoorInfo;
class ErrorReporter;
class Input;
class UserRecord;
struct DoorFlags;
struct DoorState;
struct StartFields;
struct QuestionnaireState;

inline constexpr std::string_view kCreditLine =
    "QuizGate 3.12 - questionnaire and registration door";

struct ConfirmationLinks {
  DoorFlags& flags;
  const QuestionnaireState& quiz;  // logEnabled, logAnswers
  const UserRecord& user;
  const DoorInfo& info;
  Display& display;
  Input& input;
  DisplayFiles& displayFiles;
  CallerLog& callerLog;
  WorkLog& workLog;
  ErrorReporter& reporter;
  Clock& clock;
  const StartFields& start;  // localCall
  // The switches of the configuration, the final message and the caller's values on entry.
  const DoorState& state;
};

class Confirmation {
 public:
  static constexpr std::string_view kSectionTitle =
      "===  Information contained in the User record  ===";

  explicit Confirmation(ConfirmationLinks links) : l_(links) {}

  // The caller-log lines (not in a local call), the screen (when confirmation is on), the
  // closing display file named by closingFile (the configuration's line, expanded and stored
  // back when it names the node), the credit line on row 18, and the user-record section of
  // the work log. Nothing when logoffRequested is set.
  void ShowConfirmation(std::string& closingFile);

  // The lines of the user-record section, in their order.
  std::vector<std::string> UserRecordSection() const;

 private:
  void LogRegistration();
  void ShowNewValues();
  void ShowRow(int row, std::string_view text);
  void ShowClosingFile(std::string& closingFile);
  void ShowCredit();
  // The new expiry date of the mode (YYMMDD); empty when there is none.
  std::string NewExpiry() const;

  ConfirmationLinks l_;
};

}  // namespace qg
