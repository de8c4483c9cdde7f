#pragma once
// What the main flow and close-down need of the access upgrade: locating the user file, the
// comment stamp, the work log and upgrade log, the computation, the confirmation and the
// write-back of USERS.SYS. The door wires the upgrade layer in behind it; tests may plug in
// their own.

#include <string_view>

namespace qg {

class UpgradeSteps {
 public:
  virtual ~UpgradeSteps() = default;

  // The PCBoard version: usersSysMode or classicUserMode, and the conference set.
  virtual void LocateUserFile() = 0;
  virtual void StampComment() = 0;
  virtual void StampUsersSysComment() = 0;
  // The caller's work log, opened before the questionnaire.
  virtual void OpenWorkLog() = 0;

  virtual void ComputeUsersSysExpiry() = 0;
  virtual void ComputeExpiry() = 0;
  virtual void ApplyTimeAndDownload() = 0;
  virtual void ApplyUpgrade() = 0;

  // The confirmation screen and the user-record lines of the work log.
  virtual void ShowConfirmation() = 0;

  // Whether the upgrade log can be opened (waiting for another node's append).
  virtual bool WaitForLogFile(std::string_view name) = 0;
  virtual void AppendWorkLog() = 0;
  virtual void DeleteWorkLog() = 0;

  // Writes USERS.SYS back; 0, or the error code of the failure.
  virtual int WriteUsersSys(std::string_view name) = 0;
};

}  // namespace qg
