/*
 * Ends a call by settling its figures, writing them back and halting the program. Run fixes the
 * order: what the drop files need is copied out of the questionnaire before its stores are
 * emptied, and the logoff accounting changes the user record and door info in memory before they
 * are written back. With a bridge the board's drop files are written; without one, the door's own
 * write-back steps run. The last step throws Halt, so Run never returns to its caller.
 */
#include "control/close_down.h"

#include <string>

#include "control/upgrade_steps.h"
#include "dosfile/error_reporter.h"
#include "host/door_layer.h"
#include "host/door_state.h"
#include "host/sysop_console.h"
#include "questionnaire/questionnaire_state.h"
#include "terminal/display_files.h"
#include "util/bits.h"
#include "util/dates.h"
#include "util/halt.h"
#include "util/paths.h"
#include "util/saved.h"

namespace qg {
namespace {

constexpr std::int16_t kMinutesPerDay = 1440;
constexpr std::int16_t kNoPagePause = -10000;
const std::string kStars(62, '*');

}  // namespace

MinutesOfCall CountMinutes(std::int16_t logonMinute, std::int16_t now) {
  std::int16_t start = logonMinute;
  // Both end minutes count, so a call within one minute gives 1. From 1430 (23:50) to 10 (00:10)
  // this gives -1419; adding 1440 makes 21, and a start moved to 0 leaves 11 for today.
  std::int16_t used = static_cast<std::int16_t>(now - start + 1);
  if (now < start) {
    used = static_cast<std::int16_t>(used + kMinutesPerDay);
    start = 0;
  }
  return {used, static_cast<std::int16_t>(now - start + 1)};
}

void CloseDown::Run(int exitCode) {
  DoorLayer& h = l_.host;
  const DropCallOutcome outcome = l_.bridge != nullptr ? DropOutcome() : DropCallOutcome{};
  ReleaseStores();
  const bool localCall = h.startFields().localCall;
  if (!localCall && h.flags().logoffRequested) {
    LogoffAccounting();
    h.timeChecks().HangUp();
    // eventRan can be set inside LogoffAccounting, so this test has to follow it.
    if (l_.state.eventRan || h.boardSettings().offHookAtLogoff) h.timeChecks().GoOffHook();
  }
  if (l_.bridge != nullptr) {
    l_.bridge->WriteBack(h, l_.reporter, outcome);
    if (localCall) l_.sysop.RemoveStatusArea();
  } else {
    WriteBackUsersSys();
    h.doorFiles().SaveUserRecord();
    WriteBackDoorInfo(localCall);
  }
  h.ShutDown();
  throw Halt{exitCode};
}

DropCallOutcome CloseDown::DropOutcome() const {
  DropCallOutcome o;
  o.securityOnEntry = l_.state.securityOnEntry;
  o.completed = l_.state.questionnaireFinished;
  if (!l_.state.upgradeApplied) return o;
  const QuestionnaireState& q = l_.quiz;
  // Bit n stands for conference n: a set of 5 bytes is tried for conferences 0 to 39.
  for (std::size_t n = 0; n < q.conferenceSet.size() * 8; ++n)
    if (TestBit(q.conferenceSet.data(), n)) o.conferences.push_back(static_cast<int>(n));
  return o;
}

int CloseDown::DoorExitCode() const {
  return l_.host.userRecord().Get(UserRecord::kSecurityLevel);
}

void CloseDown::ReleaseStores() {
  QuestionnaireState& q = l_.quiz;
  q.questionFlags.clear();
  q.choiceFlags.clear();
  q.currentQuestionFlags.clear();
  q.currentChoiceFlags.clear();
  q.questionSetLoaded = false;
  q.choiceFileLoaded = false;
  q.questions.Clear();
  q.choices.Clear();
  q.returns.Clear();
  if (q.conferenceSetExists) {
    // Clearing keeps the capacity, so shrink_to_fit asks for the memory back. The flag makes a
    // second call skip this block.
    q.conferenceSet.clear();
    q.conferenceSet.shrink_to_fit();
    q.conferenceSetExists = false;
  }
}

void CloseDown::LogoffAccounting() {
  DoorLayer& h = l_.host;
  // The emptiness test comes first because the next operand reads character 0. Only a capital Q
  // leaves out the logoff screen.
  const bool quitAnswer =
      !h.terminalState().stackedAnswers.empty() && h.terminalState().stackedAnswers.str()[0] == 'Q';
  const MinutesOfCall minutes =
      CountMinutes(static_cast<std::int16_t>(h.doorInfo().Get(DoorInfo::kLogonMinute)),
                   MinutesSinceMidnight(h.clock()));
  // The daily total gets only the minutes since midnight, while the caller log gets the whole
  // call.
  UpdateLastOn(minutes.today);
  h.terminalState().lineCount = kNoPagePause;
  if (!quitAnswer) {
    l_.displayFiles.ShowFile(SavedOr(h.boardSettings().logoffScreenPath), DisplayMode::Closing);
  }
  WriteCallerLogLines(minutes.used);
  if (h.timeChecks().CheckEventTime(false)) RunScheduledEvent();
  MarkExitAfterCall();
  h.timeChecks().SetCloseDownMarker();
}

void CloseDown::UpdateLastOn(std::int16_t minutesToday) {
  DoorLayer& h = l_.host;
  UserRecord& user = h.userRecord();
  const std::string today = TodayYYMMDD(h.clock());
  // On a new day the total restarts at zero before this call is added. With 30 minutes already
  // used today, 11 more and 5 of credit, it becomes 36.
  if (today != user.Get(UserRecord::kLastDateOn)) {
    user.Set(UserRecord::kLastDateOn, today);
    user.Set(UserRecord::kMinutesUsedToday, 0);
  }
  user.Set(UserRecord::kLastTimeOn, h.doorInfo().Get(DoorInfo::kLogonTime));
  const int used = user.Get(UserRecord::kMinutesUsedToday) + minutesToday -
                   h.doorInfo().Get(DoorInfo::kCreditMinutes);
  user.Set(UserRecord::kMinutesUsedToday, static_cast<std::int16_t>(used));
}

void CloseDown::WriteCallerLogLines(std::int16_t minutesUsed) {
  DoorLayer& h = l_.host;
  h.display().NewLine();
  // The $5W$ in the next text stands for this parameter, so it is set first.
  h.params().p5W = static_cast<std::uint16_t>(minutesUsed);
  h.callerLog().ShowAndLog("Minutes Used: $5W$", true);
  h.display().NewLine();
  std::string line = "@SYSDATE@ (@SYSTIME@) ";
  if (h.boardSettings().multiNode) line += "($NODE$)";
  line += " $NAME$ Off Thru QuizGate";
  h.callerLog().LogLine(line);
  h.callerLog().LogLine(kStars);
  h.display().DefaultColor();
}

void CloseDown::RunScheduledEvent() {
  DoorLayer& h = l_.host;
  h.callerLog().ShowAndLog("Scheduled Event ran at @SYSTIME@", false);
  h.callerLog().LogLine(kStars);
  const std::string home = h.startFields().homeDir.str();
  const std::string from = JoinPath(home, kEventFile);
  // A missing event file is simply passed over; eventRan is set either way.
  if (h.files().dos_exists(from)) h.files().move_file(from, JoinPath(home, kEventBatch));
  l_.state.eventRan = true;
}

void CloseDown::MarkExitAfterCall() {
  DoorInfo& info = l_.host.doorInfo();
  // Only a blank flag is marked, so a value already there is kept.
  if (l_.host.boardSettings().markExitAfterCall && info.Get(DoorInfo::kSysopFlag) == ' ')
    info.Set(DoorInfo::kSysopFlag, 'X');
}

void CloseDown::WriteBackUsersSys() {
  if (!l_.host.flags().usersSysMode) return;
  const std::string name = JoinPath(l_.state.systemDir.str(), kUsersSys);
  // The result goes into errorCode first, because ReportError is given only the name and the
  // operation.
  l_.reporter.errorCode = static_cast<std::int16_t>(l_.upgrade.WriteUsersSys(name));
  l_.reporter.ReportError(name, ErrorReporter::kWriting);
}

// For a local call this saves no door info; it only clears the status area.
void CloseDown::WriteBackDoorInfo(bool localCall) {
  DoorLayer& h = l_.host;
  if (localCall) {
    l_.sysop.RemoveStatusArea();
    return;
  }
  if (h.flags().logoffRequested) {
    h.doorFiles().SaveDoorInfoLoggedOff(h.startFields().doorInfoFile.str());
  } else {
    h.doorFiles().SaveDoorInfo(h.startFields().doorInfoFile.str());
  }
}

}  // namespace qg
