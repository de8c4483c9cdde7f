#pragma once
// The door for one call: the door layer with PCBoard's records and the terminal, the sysop
// console, the door's own state and configuration, the error report file, the questionnaire
// with its answer files and card check, the access upgrade, the screens, the main flow and
// close-down. main builds one and runs it; a test can build two in one process.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/drop_bridge.h"
#include "control/close_down.h"
#include "control/config_loader.h"
#include "control/door_config.h"
#include "control/error_report.h"
#include "control/main_flow.h"
#include "control/screens.h"
#include "control/upgrade_link.h"
#include "control/upgrade_steps.h"
#include "host/door_layer.h"
#include "host/door_state.h"
#include "questionnaire/answer_file_services.h"
#include "questionnaire/answer_files.h"
#include "questionnaire/append_file.h"
#include "questionnaire/card_check.h"
#include "questionnaire/question_loop.h"
#include "questionnaire/questionnaire_state.h"
#include "sysop/sysop_features.h"
#include "terminal/display_files.h"

namespace qg {

class Door;

// Makes the access upgrade of a door (the door's own parts exist by then).
using UpgradeFactory = std::function<std::unique_ptr<UpgradeSteps>(Door&)>;

class Door {
 public:
  // params: the command line without the program's name: PCBoard's (CONFIG_FILE SYSTEM_DIR
  // [LOCAL]) or a board's drop directory (--drop DROP_DIR CONFIG_FILE [LOCAL]).
  Door(std::vector<std::string> params, Clock& clock, DoorOptions options = {},
       const UpgradeFactory& upgrade = MakeUpgradeSteps);
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  // The whole call; ends in a Halt with the exit code.
  [[noreturn]] void RunDoor() { flow_.RunDoor(); }

  DoorLayer& host() { return host_; }
  // The drop directory's bridge; null when the board is PCBoard with its own files.
  DropBridge* bridge() { return bridge_.get(); }
  DoorState& state() { return state_; }
  DoorConfig& config() { return config_; }
  QuestionnaireState& quiz() { return quiz_; }
  ErrorReport& reporter() { return report_; }
  DisplayFiles& displayFiles() { return displayFiles_; }
  SysopFeatures& sysop() { return sysop_; }
  WorkLog& workLog() { return workLog_; }
  AnswerFiles& answerFiles() { return answerFiles_; }
  Questionnaire& questionnaire() { return questionnaire_; }
  Screens& screens() { return screens_; }
  MainFlow& flow() { return flow_; }
  CloseDown& closeDown() { return closeDown_; }

  // What the call entered in QUIZGATE.ERR, for standard error once the call is over (the door
  // otherwise ends as if all went well); empty when there was nothing, or when standard error
  // is the caller's line.
  std::string FailuresForStandardError();

 private:
  std::unique_ptr<DropBridge> bridge_;
  DoorLayer host_;
  DoorState state_;
  QuestionnaireState quiz_;
  DoorConfig config_{quiz_.upgradeSettings};
  ErrorReport report_;
  DisplayFiles displayFiles_;
  // Plugs itself into the door layer before start-up prepares the status area.
  SysopFeatures sysop_;
  WorkLog workLog_;
  AnswerFiles answerFiles_;
  CardChecker cards_;
  AnswerFileServices services_;
  Questionnaire questionnaire_;
  Screens screens_;
  ConfigLoader loader_;
  std::unique_ptr<UpgradeSteps> upgrade_;
  CloseDown closeDown_;
  MainFlow flow_;
};

}  // namespace qg
