#pragma once
// The end of every call: the questionnaire's memory released, the logoff work of a remote call
// whose caller the door itself logs off (the last-on figures, the caller-log lines, the logoff
// screen, the scheduled event), PCBoard's files written back, the line closed, and the halt
// with the caller's security level as the exit code.

#include <cstdint>
#include <string_view>

#include "bridge/drop_bridge.h"

namespace qg {

class AnswerFiles;
class DropBridge;
class DisplayFiles;
class DoorLayer;
class ErrorReporter;
class SysopConsole;
class UpgradeSteps;
struct DoorState;
struct QuestionnaireState;

struct CloseDownLinks {
  DoorLayer& host;
  DoorState& state;
  QuestionnaireState& quiz;
  DisplayFiles& displayFiles;
  ErrorReporter& reporter;
  UpgradeSteps& upgrade;
  SysopConsole& sysop;  // its status area is removed at the end of a local call
  DropBridge* bridge;   // the board's drop files to write back instead of PCBoard's; or null
};

// Minutes used from logonMinute to now (both minutes of the day), with the minutes of today,
// across midnight: 23:50 to 00:10 is 21 minutes used, 11 of them today.
struct MinutesOfCall {
  std::int16_t used;
  std::int16_t today;
};
MinutesOfCall CountMinutes(std::int16_t logonMinute, std::int16_t now);

class CloseDown {
 public:
  static constexpr std::string_view kEventFile = "EVENT.SYS";
  static constexpr std::string_view kEventBatch = "EVENT.BAT";
  static constexpr std::string_view kUsersSys = "USERS.SYS";
  static constexpr std::uint8_t kDoorFlagCleared = 4;

  explicit CloseDown(CloseDownLinks links) : l_(links) {}

  // Never returns: ends in Halt{exitCode}.
  [[noreturn]] void Run(int exitCode);
  // The caller's security level.
  int DoorExitCode() const;
  void ReleaseStores();
  void LogoffAccounting();
  void WriteCallerLogLines(std::int16_t minutesUsed);

 private:
  void UpdateLastOn(std::int16_t minutesToday);
  void RunScheduledEvent();
  void MarkExitAfterCall();
  void WriteBackUsersSys();
  void WriteBackDoorInfo(bool localCall);
  // What the board's drop files get: taken before the stores (and the conference set) go.
  DropCallOutcome DropOutcome() const;

  CloseDownLinks l_;
};

}  // namespace qg
