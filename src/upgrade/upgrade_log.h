#pragma once
// The caller's block in the shared upgrade log. The questionnaire and the confirmation write
// the block into the caller's own work log (LOG.TMP, or LOG<node>.TMP on a multi-node board);
// at exit it is appended to the upgrade log in one piece, under an exclusive lock over the
// whole log held for the block, so that the blocks of several nodes never mix. Another node's
// append is waited for (up to lockWaitMs). A block that cannot be appended is reported in the
// error report file with the upgrade log's name, and the work log stays on disk for the sysop.

#include <string>
#include <string_view>

#include "questionnaire/append_file.h"
#include "util/text.h"

namespace qg {

class ErrorReporter;
class FileLayer;
struct BoardSettings;
struct DoorFlags;
struct QuestionnaireState;

// "LOG.TMP", or "LOG" + the node number + ".TMP" on a multi-node board.
std::string WorkLogNameOf(bool multiNode, std::string_view nodeNumber);

struct UpgradeLogLinks {
  static constexpr int kLockWaitMs = 10000;

  DoorFlags& flags;
  QuestionnaireState& quiz;  // workLogOpen
  WorkLog& workLog;
  FileLayer& files;
  ErrorReporter& reporter;
  const BoardSettings& board;    // multiNode, nodeNumber
  Text<kMaxText>& workLogName;   // door control's name of the work log
  int lockWaitMs = kLockWaitMs;  // how long another node's append is waited for
};

class UpgradeLog {
 public:
  explicit UpgradeLog(UpgradeLogLinks links) : l_(links) {}

  // Opens the work log for appending (created when missing) and reports the outcome as a
  // write of its name; sets workLogOpen when it opened. Nothing when logoffRequested or
  // dialogFinished is set.
  void OpenWorkLog();
  // True when the upgrade log may be appended to: it does not exist yet, or no other node
  // holds it for longer than the wait. Otherwise the failure is reported (errorLogged is then
  // set, which keeps the work log) and the answer is false.
  bool WaitForLogFile(std::string_view name);
  // Clears errorLogged and appends the work log, less its last line (the closing line of one
  // blank), to the upgrade log name as one block. A failure (the work log unreadable, the
  // upgrade log busy beyond the wait or not writable) is reported with name and leaves
  // errorLogged set; success clears errorLogged and sets noFailure.
  void AppendWorkLog(std::string_view name);
  // Deletes the work log; the error code comes from the deletion, nothing is reported.
  void DeleteWorkLog();
  // An ordinary file of that name exists; the name becomes the file layer's current name.
  bool FileExists(std::string_view name);

 private:
  // 0 with the block read, or the work log's I/O result.
  int ReadBlock(std::string& block);

  UpgradeLogLinks l_;
};

}  // namespace qg
