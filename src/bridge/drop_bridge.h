#pragma once
// The door on a board that hands it a drop directory instead of PCBoard's files. The bridge
// recognises what the directory holds, names the caller's line, fills the door's view of the
// board and the caller at start-up, gives the upgrade its user file (USERS.SYS of the pair, or
// the caller's record alone), and at close-down writes the results back in the form the board
// reads, with QGRESULT.TXT beside them. Every write-back replaces its file whole or not at all.
//
// The caller's line: COMDEV when it is set; otherwise the descriptor of DOOR32.SYS line 2
// (speaking telnet for comm type 2); otherwise standard input and output, as boards run their
// native programs. A call the drop file calls local, or a LOCAL run, has the caller at the
// node.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/door32_sys.h"
#include "bridge/door_sys.h"
#include "bridge/drop_command.h"
#include "bridge/drop_dir.h"
#include "bridge/drop_fault.h"
#include "bridge/drop_results.h"
#include "bridge/pcboard_pair.h"
#include "host/call_source.h"
#include "upgrade/users_sys.h"

namespace qg {

class DoorLayer;
class ErrorReporter;
struct DoorFlags;
struct QuestionnaireState;

// How the call went, as close-down tells the bridge.
struct DropCallOutcome {
  int securityOnEntry = 0;
  bool completed = false;        // the questionnaire was answered to its end
  std::vector<int> conferences;  // registered by the upgrade (empty when none was applied)
};

class DropBridge final : public CallSource {
 public:
  static constexpr std::string_view kUsageLine =
      "Usage:   QUIZGATE --drop DROP_DIR CONFIG_FILE [LOCAL]";
  static constexpr std::string_view kExampleLine =
      "Example: QUIZGATE --drop /sbbs/node1 QUIZGATE.CFG";
  static constexpr std::string_view kResultFile = "QGRESULT.TXT";
  static constexpr std::string_view kModUserFile = "MODUSER.DAT";
  // The caller log a drop call writes to, a DOS name or a host path; unset: none.
  static constexpr const char* kCallerLogVariable = "CALLERLOG";

  // lineHandedOver: the board has just started the door with its caller's descriptor; a look
  // at the drop directory between calls (qgset check) does not ask for it.
  explicit DropBridge(drop::DropCommand command, bool lineHandedOver = true);

  const drop::DropCommand& command() const { return command_; }
  // What the directory holds; the fault of the first file the door cannot take, if any.
  const std::optional<drop::DropFault>& fault();
  std::optional<drop::DropKind> kind();
  // The drop files found (when a kind was found).
  const drop::DropFiles& files();
  // The caller as the drop file describes them (after a successful read).
  const drop::DropCaller& caller();

  // CallSource.
  std::string CallerLine() override;
  void LoadCall(DoorLayer& door) override;
  std::string_view UsageLine() const override { return kUsageLine; }
  std::string_view ExampleLine() const override { return kExampleLine; }

  // In place of PCBOARD.DAT's version: the USERS.SYS mode for the pair (its updated flag set),
  // the caller's record alone otherwise, and the conference set. Nothing when logoffRequested.
  void LocateUserFile(DoorFlags& flags, QuestionnaireState& quiz);
  // The USERS.SYS the upgrade works on (empty but for the pair).
  UsersSys& usersSys() { return users_; }

  // What the call's end writes, file by file: where the board finds the caller's new values.
  std::vector<std::pair<std::string, std::string>> WriteBackPlan();

  // The files the board reads back, then QGRESULT.TXT. A file that cannot be replaced is
  // reported and left as it was.
  void WriteBack(DoorLayer& door, ErrorReporter& reporter, const DropCallOutcome& outcome);

 private:
  drop::DropResults Results(DoorLayer& door, const DropCallOutcome& outcome);
  // The files the call's end replaces.
  std::vector<std::string> TargetPaths() const;
  // The files to write, as host paths with their bytes.
  std::vector<std::pair<std::string, std::string>> WriteBackFiles(DoorLayer& door,
                                                                  const DropCallOutcome& outcome);
  void Read();
  void ReadFiles();
  template <class File>
  void Take(std::variant<File, drop::DropFault> read);
  void CheckLine();
  [[noreturn]] void Fail(DoorLayer& door, const drop::DropFault& fault);
  std::string InDir(std::string_view name) const;
  std::string BoardName(DoorLayer& door);

  drop::DropCommand command_;
  bool lineHandedOver_;
  bool read_ = false;
  drop::DropFiles files_;
  std::optional<drop::DropFault> fault_;
  std::optional<drop::DropKind> kind_;
  std::variant<std::monostate, drop::PcboardPair, drop::DoorSysFile, drop::Door32File> file_;
  drop::DropCaller caller_;
  UsersSys users_;
};

}  // namespace qg
