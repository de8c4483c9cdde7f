#pragma once
// The caller's block in the shared upgrade log. The questionnaire and the confirmation write
// the block into the caller's own work log (LOG.TMP, or LOG<node>.TMP on a multi-node board);
// at exit it is appended to the upgrade log in one piece, under an exclusive lock over the
// whole log held for the block, so that the blocks of several nodes never mix. Another node's
// append is waited for (up to lockWaitMs). A block that cannot be appended is reported in the
// error report file with the upgrade log's name, and the work log stays on disk for the sysop.

#include <functional>
#include <string>
#include <string_view>

#include "dosfile/shared_files.h"
#include "questionnaire/append_file.h"
#include "util/text.h"

namespace qg {

class ErrorReporter;
class FileLayer;
class LockedFile;
struct BoardSettings;
struct DoorFlags;
struct DoorState;
struct QuestionnaireState;

// "LOG.TMP", or "LOG" + the node number + ".TMP" on a multi-node board.
std::string WorkLogNameOf(bool multiNode, std::string_view nodeNumber);

// The steps of a hand-over, each reported as it is done.
enum class HandOverStep {
  kLocked,    // the upgrade log is held, earlier hand-overs not yet finished
  kRenamed,   // the work log has its hand-over name
  kAppended,  // the block is in the upgrade log
  kDone,      // the hand-over file is deleted; the lock is let go next
};

struct UpgradeLogLinks {
  DoorFlags& flags;
  QuestionnaireState& quiz;  // workLogOpen
  WorkLog& workLog;
  FileLayer& files;
  ErrorReporter& reporter;
  const BoardSettings& board;         // multiNode, nodeNumber
  DoorState& state;                   // workLogName, the work log's name for the call
  int lockWaitMs = kBlockLockWaitMs;  // how long another node's append is waited for
  // Called after each step of a hand-over (tests stop a door there, as a kill would).
  std::function<void(HandOverStep)> afterStep = nullptr;
};

class UpgradeLog {
 public:
  explicit UpgradeLog(UpgradeLogLinks links) : l_(links) {}

  // Opens the work log for appending (created when missing) and reports the outcome as a
  // write of its name; sets workLogOpen when it opened, clears noFailure when it did not.
  // Nothing when logoffRequested or dialogFinished is set.
  void OpenWorkLog();
  // True when the upgrade log may be appended to: it does not exist yet, or no other node
  // holds it for longer than the wait. Otherwise the failure is reported (errorLogged is then
  // set, which keeps the work log) and the answer is false.
  bool WaitForLogFile(std::string_view name);
  // Clears errorLogged and appends the work log, less its last line (the closing line of one
  // blank), to the upgrade log name as one block, whole or not at all. A failure (the work log
  // unreadable, the upgrade log busy beyond the wait or not writable) is reported with name and
  // leaves errorLogged set and the work log on disk; success clears errorLogged and sets
  // noFailure. The work log is handed over so that a door killed at any moment leaves its block
  // in the log once: before its own, the hand-overs of this work log that were cut short are
  // finished (see work_log_hand_over.h).
  void AppendWorkLog(std::string_view name);
  // Deletes the work log; the error code comes from the deletion, nothing is reported.
  void DeleteWorkLog();
  // An ordinary file of that name exists; the name becomes the file layer's current name.
  bool FileExists(std::string_view name);

 private:
  // 0 with the block of the work log (a DOS name or host path) read, or its I/O result.
  int ReadBlock(std::string_view workLog, std::string& block);
  // 0 once the block is in the upgrade log name, or the DOS error of the failure.
  int HandOver(std::string_view name, const std::string& block);
  // Appends the blocks of cut-short hand-overs that are not in the log yet; false when one
  // could not be appended (it stays for the next hand-over).
  bool FinishHandOvers(LockedFile& log, const std::string& workLog);
  // The DOS error of the file layer's last failure, or the disk write error.
  int Failure() const;
  void Step(HandOverStep step);

  UpgradeLogLinks l_;
};

}  // namespace qg
