#pragma once
// The door's spine: start-up in its fixed order, the defaults with the expiry test, the main
// dialog (notice, title, intro, time check, questionnaire, upgrade) and the exit flow that
// writes the results and hands over to close-down. Every step tests logoffRequested first.

#include <string_view>

#include "questionnaire/append_file.h"

namespace qg {

class AnswerFiles;
class CloseDown;
class ConfigLoader;
class DoorConfig;
class DoorLayer;
class Questionnaire;
class Screens;
class UpgradeSteps;
struct DoorState;
struct QuestionnaireState;

struct MainFlowLinks {
  DoorLayer& host;
  DoorState& state;
  DoorConfig& config;
  QuestionnaireState& quiz;
  Questionnaire& questionnaire;
  Screens& screens;
  ConfigLoader& loader;
  UpgradeSteps& upgrade;
  AnswerFiles& answerFiles;
  WorkLog& workLog;
  CloseDown& closeDown;
};

// Whether a subscription that ends on expiry (YYMMDD) has run out today: the expiry date is
// today or before it (dates compared across the century), and "000000" never runs out.
bool ExpiredBy(std::string_view expiry, std::string_view todayYYMMDD);

class MainFlow {
 public:
  static constexpr std::string_view kDoorName = "QuizGate";

  explicit MainFlow(MainFlowLinks links) : l_(links) {}

  // The whole call; never returns (close-down halts).
  [[noreturn]] void RunDoor();
  void SetDefaults();
  [[noreturn]] void MainDialog();
  [[noreturn]] void ExitFlow();

 private:
  // Steps 6 of start-up: a caller logged off goes straight to the exit flow.
  void LeaveWhenLoggedOff();
  void ExpiryTest();
  void AskQuestions();
  void Upgrade();
  void CloseWorkLog();
  void AppendToUpgradeLog();
  [[noreturn]] void ClearAndExit();

  MainFlowLinks l_;
};

}  // namespace qg
