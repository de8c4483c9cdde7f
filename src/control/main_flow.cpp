/*
 * Takes a call from start-up through the questions and the upgrade to close-down. The stages pass
 * their outcome on through shared flags (logoffRequested, dialogFinished, noFailure, errorLogged,
 * configLoaded), which the next stage tests before it acts. Wherever the call ends, it ends in
 * ExitFlow, which does not return, so a call to it needs no return after it. The defaults have to
 * be set before the configuration is loaded, because they reset the state and the configuration.
 */
#include "control/main_flow.h"

#include <string>

#include "control/close_down.h"
#include "control/config_loader.h"
#include "control/door_config.h"
#include "control/screens.h"
#include "control/upgrade_steps.h"
#include "host/door_layer.h"
#include "host/door_state.h"
#include "questionnaire/answer_files.h"
#include "questionnaire/question_loop.h"
#include "questionnaire/questionnaire_state.h"
#include "util/dates.h"
#include "util/numbers.h"
#include "util/paths.h"
#include "util/strings.h"

namespace qg {

// With today at "920704", an expiry of "920703" or "920704" has run out and "920705" has not.
// "000000" means no expiry and is excluded whatever the comparison says of it.
bool ExpiredBy(std::string_view expiry, std::string_view todayYYMMDD) {
  return CompareYYMMDD(expiry, todayYYMMDD) <= 0 && expiry != UserRecord::kNoExpiry;
}

void MainFlow::RunDoor() {
  DoorLayer& h = l_.host;
  h.InitDoorLayer();
  h.StartDoor();
  // Has to come before SetDefaults, which carries this one value across its reset of the state.
  l_.state.systemDir = DosNameCase(h.startFields().homeDir.str());
  SetDefaults();
  LeaveWhenLoggedOff();
  l_.loader.LoadConfig(h.startFields().configFile.str());
  LeaveWhenLoggedOff();
  l_.upgrade.LocateUserFile();
  LeaveWhenLoggedOff();
  l_.upgrade.StampComment();
  if (h.flags().usersSysMode) l_.upgrade.StampUsersSysComment();
  LeaveWhenLoggedOff();
  MainDialog();
}

// Returns only while the caller is still on. dialogFinished is set first so that ExitFlow skips
// the confirmation, the answer file and the upgrade log.
void MainFlow::LeaveWhenLoggedOff() {
  if (!l_.host.flags().logoffRequested) return;
  l_.host.flags().dialogFinished = true;
  ClearAndExit();
}

void MainFlow::SetDefaults() {
  DoorLayer& h = l_.host;
  DoorState& s = l_.state;
  QuestionnaireState& q = l_.quiz;
  UserRecord& user = h.userRecord();
  h.fatal().SetDoorName(kDoorName);
  l_.config.SetDefaults();

  // The reset wipes the whole state, so the directory is held aside, and whatever describes the
  // caller on entry is stored after it.
  const Text<kMaxText> systemDir = s.systemDir;
  s = DoorState{};
  s.systemDir = systemDir;
  s.securityOnEntry = user.Get(UserRecord::kSecurityLevel);
  s.expiryOnEntry = user.Get(UserRecord::kExpirationDate);
  h.flags().errorLogged = false;
  h.flags().dialogFinished = false;
  q.skipUpgrade = false;
  q.logoffAfterDialog = false;
  q.logEnabled = true;
  q.logAnswers = true;
  q.logComments = false;
  // Set once the work log is opened: the exit flow closes, hands over and deletes only a work
  // log this call opened.
  q.workLogOpen = false;

  // Clears only the bits of kDoorFlagCleared and keeps the others in the caller's record.
  user.Set(UserRecord::kDoorFlags, static_cast<std::uint8_t>(user.Get(UserRecord::kDoorFlags) &
                                                             ~CloseDown::kDoorFlagCleared));
  s.expiryText = user.Get(UserRecord::kExpirationDate);
  q.questions.Clear();
  q.choices.Clear();
  q.returns.Clear();
  q.questionPosition = 1;
  h.flags().noFailure = true;
  // The old status is saved before 'U' replaces it; ExitFlow puts it back.
  s.savedNodeChat = h.doorInfo().Get(DoorInfo::kNodeChatStatus);
  h.doorInfo().Set(DoorInfo::kNodeChatStatus, 'U');
  ExpiryTest();
}

// Reads expiryText, so SetDefaults fills that first. An expired caller drops to the expired level
// in the record, while securityOnEntry keeps the level from before the drop. Otherwise the present
// level becomes the configuration's new security level, before LoadConfig runs.
void MainFlow::ExpiryTest() {
  UserRecord& user = l_.host.userRecord();
  if (ExpiredBy(l_.state.expiryText.str(), TodayYYMMDD(l_.host.clock()))) {
    user.Set(UserRecord::kSecurityLevel, user.Get(UserRecord::kExpiredSecurityLevel));
    l_.state.subscriptionExpired = true;
  } else {
    l_.state.subscriptionExpired = false;
    l_.config.SetLine(DoorConfig::kNewSecurityLevel,
                      WordText(user.Get(UserRecord::kSecurityLevel)));
  }
}

void MainFlow::MainDialog() {
  DoorLayer& h = l_.host;
  DoorFlags& f = h.flags();
  if (!l_.state.admitAboveMax && f.noFailure) {
    // The notice sets dialogFinished, so the exit flow shows no confirmation after it.
    l_.screens.ShowAlreadyRegistered(h.callerValues().ansiColor);
    ExitFlow();
  }
  if (!f.configLoaded || f.logoffRequested || !f.noFailure) ExitFlow();
  if (l_.state.showTitle) l_.screens.ShowTitle(h.callerValues().ansiColor);
  if (!l_.state.skipIntro && !f.logoffRequested) l_.screens.ShowIntro();
  if (f.logoffRequested) f.dialogFinished = true;
  // A caller with no minutes left is asked nothing: the parting screen follows at once, with
  // no confirmation of an upgrade that did not happen.
  if (h.timeChecks().MinutesLeft() < 1) f.dialogFinished = true;
  if (f.logoffRequested || f.dialogFinished) ClearAndExit();
  if (l_.quiz.logEnabled && l_.quiz.logAnswers && !f.logoffRequested) l_.upgrade.OpenWorkLog();
  // Opening the work log can itself report an error; the caller is then asked nothing.
  if (f.errorLogged || f.logoffRequested) ClearAndExit();
  AskQuestions();
  if (f.errorLogged || f.logoffRequested || !f.noFailure) ClearAndExit();
  l_.state.questionnaireFinished = true;
  Upgrade();
  if (l_.quiz.logoffAfterDialog) f.logoffRequested = true;
  ExitFlow();
}

void MainFlow::AskQuestions() {
  DoorFlags& f = l_.host.flags();
  l_.quiz.questionSetName = l_.config.Line(DoorConfig::kFirstQuestionSet);
  l_.questionnaire.LoadQuestionSet();
  // Positions count from 1, so three questions run at 1, 2 and 3, and an empty set asks none. The
  // loop relies on AskNextQuestion to move the position on.
  while (l_.quiz.questionPosition <= l_.quiz.questions.Count() && !f.logoffRequested &&
         !f.errorLogged && f.noFailure)
    l_.questionnaire.AskNextQuestion();
}

void MainFlow::Upgrade() {
  DoorFlags& f = l_.host.flags();
  const std::uint8_t level = l_.host.userRecord().Get(UserRecord::kSecurityLevel);
  // With a maximum of 50, level 50 is upgraded and level 51 gets the message instead. A caller at
  // 50 with skipUpgrade set gets neither.
  if (level <= l_.state.maxUpgradeLevel && !l_.quiz.skipUpgrade && f.noFailure) {
    if (f.usersSysMode) {
      l_.upgrade.ComputeUsersSysExpiry();
    } else {
      l_.upgrade.ComputeExpiry();
    }
    l_.upgrade.ApplyTimeAndDownload();
    l_.upgrade.ApplyUpgrade();
    l_.state.upgradeApplied = true;
  } else if (level > l_.state.maxUpgradeLevel && f.noFailure) {
    l_.state.finalMessage = DoorState::kAboveMaxMessage;
  }
}

void MainFlow::ClearAndExit() {
  l_.host.display().ClearScreen();
  ExitFlow();
}

void MainFlow::ExitFlow() {
  DoorLayer& h = l_.host;
  DoorFlags& f = h.flags();
  if (l_.state.suspendTimeLimit) f.timeCheckSuspended = false;
  h.display().ClearScreen();
  if (!f.logoffRequested && !f.dialogFinished && f.noFailure && f.configLoaded) {
    l_.upgrade.ShowConfirmation();
  } else if (!f.noFailure) {
    l_.screens.ShowErrorNotice();
  }
  h.doorInfo().Set(DoorInfo::kNodeChatStatus, l_.state.savedNodeChat);
  // Cleared so that from here on the flag tells only of failures while the results are written. If
  // one occurs, the work log is not deleted below and its answers remain.
  f.errorLogged = false;
  // The work log is closed before it is appended to the upgrade log, and deleted only after that.
  CloseWorkLog();
  if (!f.dialogFinished && f.configLoaded) l_.answerFiles.CloseAnswerFileAtEnd();
  AppendToUpgradeLog();
  if (!f.errorLogged && l_.quiz.workLogOpen) l_.upgrade.DeleteWorkLog();
  l_.screens.ShowParting();
  h.display().DefaultColor();
  l_.closeDown.Run(l_.closeDown.DoorExitCode());
}

void MainFlow::CloseWorkLog() {
  const DoorFlags& f = l_.host.flags();
  const QuestionnaireState& q = l_.quiz;
  if (!(q.logEnabled && !f.dialogFinished && f.configLoaded && q.workLogOpen && q.logAnswers))
    return;
  // workLogOpen records that this call opened the log and is not cleared here, because the append
  // and the deletion still test it; isOpen tells whether there is anything left to close.
  if (!l_.workLog.isOpen()) return;
  l_.workLog.WriteLine(" ");
  l_.workLog.Close();
}

void MainFlow::AppendToUpgradeLog() {
  const DoorFlags& f = l_.host.flags();
  const QuestionnaireState& q = l_.quiz;
  if (!(l_.state.appendToLog && !f.dialogFinished && q.logEnabled && q.workLogOpen && q.logAnswers))
    return;
  if (l_.upgrade.WaitForLogFile(l_.config.Line(DoorConfig::kUpgradeLog)))
    l_.upgrade.AppendWorkLog();
}

}  // namespace qg
