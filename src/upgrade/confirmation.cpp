/*
 * Closes the call by showing and logging what the upgrade gave the caller. ShowConfirmation runs
 * the steps in order: caller-log lines, new values, closing file, credit line and work-log
 * section. Old values come from the door state saved on entry, new ones from the user record and
 * door info, so the upgrade must already be stored there. NewExpiry picks the expiry date for both
 * the screen and the log, which keeps the two in agreement.
 */
#include "upgrade/confirmation.h"

#include <vector>

#include "dosfile/door_flags.h"
#include "host/caller_log.h"
#include "host/door_info.h"
#include "host/door_state.h"
#include "host/start_fields.h"
#include "host/user_record.h"
#include "questionnaire/node_vars.h"
#include "questionnaire/questionnaire_state.h"
#include "terminal/display.h"
#include "terminal/display_files.h"
#include "terminal/input.h"
#include "upgrade/door_dates.h"
#include "util/dates.h"
#include "util/numbers.h"

namespace qg {
namespace {

constexpr std::size_t kClosingFileWidth = 45;
constexpr int kValuesColumn = 6;
constexpr std::int32_t kClosingPauseMs = 2000;
constexpr std::int32_t kCreditPauseMs = 150;

}  // namespace

void Confirmation::ShowConfirmation(std::string& closingFile) {
  if (l_.flags.logoffRequested) return;
  if (!l_.start.localCall) LogRegistration();
  l_.display.ClearScreen();
  if (l_.state.showConfirmation) ShowNewValues();
  // This clear runs even when the values screen was skipped; otherwise it follows the Enter that
  // ends that screen.
  l_.display.ClearScreen();
  ShowClosingFile(closingFile);
  ShowCredit();
  // The logoff flag is read again after the screens, so a logoff requested in the meantime leaves
  // the section out.
  if (l_.state.logUserInfo && l_.quiz.logEnabled && l_.quiz.logAnswers &&
      !l_.flags.logoffRequested && !l_.flags.dialogFinished) {
    for (const std::string& line : UserRecordSection()) l_.workLog.WriteLine(line);
  }
}

void Confirmation::LogRegistration() {
  l_.callerLog.ShowAndLog("Registered by QuizGate 3.12 at " + TimeText(l_.clock), false);
  l_.callerLog.ShowAndLog(
      "Old Security    = " + WordText(l_.state.securityOnEntry) +
          "       New Security    = " + WordText(l_.user.Get(UserRecord::kSecurityLevel)),
      false);
}

void Confirmation::ShowNewValues() {
  l_.display.Show("$WHITE$");
  // GotoXY takes the column first: this is column 2 of row 8.
  l_.display.GotoXY(2, 8);
  l_.display.Show(l_.state.finalMessage);
  l_.display.Show("$CYAN$");
  ShowRow(10, "Your security level is           :  " +
                  WordText(l_.user.Get(UserRecord::kSecurityLevel)));
  ShowRow(11, "Today your time limit is         :  " + IntText(l_.info.Get(DoorInfo::kTimeLimit)));
  ShowRow(12, "Today you may download           :  " +
                  IntText(l_.info.Get(DoorInfo::kDownloadLimitK)) + " K bytes");
  const std::string expiry = NewExpiry();
  // Without an expiry date row 13 stays blank, and the prompt keeps its place on row 15.
  if (!expiry.empty()) ShowRow(13, "Your registration will expire on :  " + ExpiryShown(expiry));
  l_.display.GotoXY(kValuesColumn, 15);
  l_.input.PressEnter();
}

void Confirmation::ShowRow(int row, std::string_view text) {
  l_.display.GotoXY(kValuesColumn, row);
  l_.display.ShowLine(text);
}

void Confirmation::ShowClosingFile(std::string& closingFile) {
  // The expanded name, cut to 45 characters, replaces the caller's string, so later readers of
  // that string get the node's own file name.
  if (closingFile.find('%') != std::string::npos)
    closingFile = Cut(ExpandNodeVars(closingFile, l_.reporter, l_.flags), kClosingFileWidth);
  // An expansion that fails clears noFailure, and the file is then not shown; the pause and the
  // credit line still follow.
  if (l_.flags.noFailure) l_.displayFiles.ShowFile(closingFile);
  Delay(l_.clock, kClosingPauseMs);
}

void Confirmation::ShowCredit() {
  l_.display.GotoXY(2, 18);
  l_.display.ShowLine("$MAGENTA$" + std::string(kCreditLine));
  Delay(l_.clock, kCreditPauseMs);
}

std::string Confirmation::NewExpiry() const {
  // The USERS.SYS mode is asked first and wins if both flags are set. It takes the date from the
  // door state, while the classic mode reads the user record; with neither flag there is no date
  // to show.
  if (l_.flags.usersSysMode)
    return l_.state.newExpiryText == UserRecord::kNoExpiry ? "" : l_.state.newExpiryText.str();
  if (l_.flags.classicUserMode) {
    const std::string date = l_.user.Get(UserRecord::kExpirationDate);
    return date == UserRecord::kNoExpiry ? "" : date;
  }
  return "";
}

std::vector<std::string> Confirmation::UserRecordSection() const {
  std::vector<std::string> lines{std::string(kSectionTitle)};
  // Each date line is left out when there is no date, so the section has eight to ten lines
  // below... its title depending on the dates.
  if (l_.state.expiryOnEntry != UserRecord::kNoExpiry)
    lines.push_back("C: Old expire date = " + ExpiryShown(l_.state.expiryOnEntry));
  const std::string expiry = NewExpiry();
  if (!expiry.empty()) lines.push_back("C: New expire date = " + ExpiryShown(expiry));
  lines.push_back("C: Old Security = " + WordText(l_.state.securityOnEntry));
  lines.push_back("C: New Security = " + WordText(l_.user.Get(UserRecord::kSecurityLevel)));
  lines.push_back("C: City, State = " + l_.user.Get(UserRecord::kCity));
  lines.push_back("C: Business Phone = " + l_.user.Get(UserRecord::kDataPhone));
  lines.push_back("C: Home Phone = " + l_.user.Get(UserRecord::kHomePhone));
  lines.push_back("C: SysOp defined comment 1 = " + l_.user.Get(UserRecord::kComment1));
  lines.push_back("C: SysOp defined comment 2 = " + l_.user.Get(UserRecord::kComment2));
  return lines;
}

}  // namespace qg
