#pragma once
// LoadConfig: the configuration file read into DoorConfig, line by line with each line's
// width, and the door's switches derived from it.

#include <string_view>

namespace qg {

class DoorConfig;
class ErrorReporter;
class FileLayer;
class UserRecord;
struct DoorFlags;
struct DoorState;
struct QuestionnaireState;

struct ConfigLinks {
  DoorConfig& config;
  DoorState& state;
  DoorFlags& flags;
  QuestionnaireState& quiz;
  const UserRecord& user;
  FileLayer& files;
  ErrorReporter& reporter;
};

class ConfigLoader {
 public:
  explicit ConfigLoader(ConfigLinks links) : l_(links) {}

  // Reads the named file and derives the switches; a file that cannot be opened is reported
  // ("Unable to read") and leaves configLoaded false. Nothing when logoffRequested is set.
  void LoadConfig(std::string_view fileName);

  // The switches of DoorState (and the questionnaire's log switches) from the lines, in their
  // order.
  void DeriveSwitches();

 private:
  bool ReadLines(std::string_view fileName);
  void TakeNewSecurityLevel();
  void TakeMaxUpgradeLevel();
  void TakeIntro();
  void TakeLogSwitches();
  void TakeUpgradeLogName();

  ConfigLinks l_;
};

}  // namespace qg
