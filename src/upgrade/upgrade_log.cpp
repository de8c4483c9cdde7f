/*
 * Moves a caller's work log into the upgrade log shared by the nodes. The work log is opened
 * first, filled elsewhere, then appended and deleted at the end of the call; errorLogged tells the
 * exit flow whether the deletion may happen. The append runs under a lock and first completes
 * hand-overs that were cut short. Renaming the work log to a name that carries the log's size
 * makes such a hand-over recognisable later.
 */
#include "upgrade/upgrade_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "dosfile/door_flags.h"
#include "dosfile/dos_errors.h"
#include "dosfile/error_reporter.h"
#include "dosfile/file_layer.h"
#include "dosfile/file_locks.h"
#include "dosfile/runtime_error.h"
#include "dosfile/shared_files.h"
#include "dosfile/text_file.h"
#include "host/board_settings.h"
#include "host/door_state.h"
#include "questionnaire/questionnaire_state.h"
#include "upgrade/work_log_hand_over.h"
#include "util/saved.h"

namespace qg {
namespace {

// Work-log lines are copied whole, however long.
constexpr std::size_t kWholeLine = std::numeric_limits<std::size_t>::max();

// These errors mean that locking itself is not available, not that another node holds the file;
// AwaitFreeFile then treats the log as free.
bool LocksUnsupported(int err) {
  return err == ENOLCK || err == EOPNOTSUPP || err == EINVAL;
}

// 0 when the file is free now or within waitMs; otherwise the DOS error of the failure.
int AwaitFreeFile(const std::string& hostPath, int waitMs) {
  int fd;
  do {
    // Opened for writing but not created, so a log that cannot be written is found here too.
    fd = ::open(hostPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) return DosErrorForPath(errno, hostPath);
  const int err = LockWholeFile(fd, true, waitMs);
  // The lock is only a probe and is let go at once. Another node may take the log before the
  // append, which therefore waits for its own lock.
  if (err == 0) UnlockWholeFile(fd);
  ::close(fd);
  if (err == 0 || LocksUnsupported(err)) return 0;
  // EAGAIN means that the wait ran out with the file still held.
  return err == EAGAIN ? kDosSharingViolation : DosErrorFromErrno(err);
}

}  // namespace

std::string WorkLogNameOf(bool multiNode, std::string_view nodeNumber) {
  if (!multiNode) return "LOG.TMP";
  return "LOG" + std::string(nodeNumber) + ".TMP";
}

void UpgradeLog::OpenWorkLog() {
  if (l_.flags.logoffRequested || l_.flags.dialogFinished) return;
  // On a single-node board the name already in the state is kept.
  if (l_.board.multiNode) l_.state.workLogName = WorkLogNameOf(true, SavedOr(l_.board.nodeNumber));
  const int code = l_.workLog.Open(l_.state.workLogName);
  if (l_.reporter.Report(static_cast<std::int16_t>(code), l_.state.workLogName,
                         ErrorReporter::kWriting)) {
    l_.quiz.workLogOpen = true;
  } else {
    // Nothing the caller answered could be recorded: the call ends through the error notice,
    // not the confirmation of an upgrade.
    l_.flags.noFailure = false;
  }
}

bool UpgradeLog::FileExists(std::string_view name) {
  std::string hostPath;
  if (!l_.files.TakeName(name, &hostPath)) return false;
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool UpgradeLog::WaitForLogFile(std::string_view name) {
  // A name in a missing directory also passes here; the append then fails and reports it.
  if (!FileExists(name)) return true;
  std::string hostPath;
  l_.files.TakeName(name, &hostPath);
  const int code = AwaitFreeFile(hostPath, l_.lockWaitMs);
  return l_.reporter.Report(static_cast<std::int16_t>(code), name, ErrorReporter::kWriting);
}

// Lines are added to block, so the caller must pass it empty. A work log of one line yields an
// empty block and still counts as read.
int UpgradeLog::ReadBlock(std::string_view workLog, std::string& block) {
  TextFile log = l_.files.dos_assign(workLog);
  if (const int result = log.OpenForReading(); result != 0) return result;
  // The last line read is never copied: it is the work log's closing line of one blank.
  std::string line;
  while (log.ReadLine(line, kWholeLine) && !log.AtEnd()) block += line + "\r\n";
  log.Close();
  return 0;
}

void UpgradeLog::AppendWorkLog(std::string_view name) {
  l_.flags.errorLogged = false;
  std::string block;
  int code = ReadBlock(l_.state.workLogName, block);
  // An unreadable work log stops here, before the upgrade log is opened or created.
  if (code == 0) code = HandOver(name, block);
  if (l_.reporter.Report(static_cast<std::int16_t>(code), name, ErrorReporter::kWriting)) {
    l_.flags.errorLogged = false;
    l_.flags.noFailure = true;
  }
}

int UpgradeLog::Failure() const {
  // The fallback keeps a failure without a recorded code from being returned as 0, which means
  // success.
  return l_.files.lastFailure() != 0 ? l_.files.lastFailure() : kRuntimeWrite;
}

void UpgradeLog::Step(HandOverStep step) {
  if (l_.afterStep) l_.afterStep(step);
}

int UpgradeLog::HandOver(std::string_view name, const std::string& block) {
  std::string workLog;
  l_.files.TakeName(l_.state.workLogName, &workLog);
  LockedFile log(l_.files, name, l_.lockWaitMs);
  if (!log.ok()) return Failure();
  Step(HandOverStep::kLocked);
  // Earlier blocks go in first, under the same lock; the size is taken afterwards because they may
  // have lengthened the log, and it must be the offset where this block starts.
  if (!FinishHandOvers(log, workLog)) return Failure();
  const std::int64_t at = log.Size();
  const std::string sent = HandOverName(workLog, at);
  // Without its hand-over name the block still goes in; only a kill could then repeat it.
  const bool renamed = at >= 0 && ::rename(workLog.c_str(), sent.c_str()) == 0;
  Step(HandOverStep::kRenamed);
  if (!log.Append(block)) {
    // The work log stays for the sysop, under its own name, as every failed append leaves it.
    if (renamed) ::rename(sent.c_str(), workLog.c_str());
    return Failure();
  }
  Step(HandOverStep::kAppended);
  // The renamed file goes only after the block is in. Deleted earlier, a kill during the append
  // would lose the block.
  if (renamed) ::unlink(sent.c_str());
  Step(HandOverStep::kDone);
  return 0;
}

bool UpgradeLog::FinishHandOvers(LockedFile& log, const std::string& workLog) {
  for (const HandOverFile& earlier : FindHandOvers(workLog)) {
    std::string block;
    // An unreadable hand-over file is passed over and stays on disk.
    if (ReadBlock(earlier.hostPath, block) != 0) continue;
    // The size is read anew for each file, as the one before may have changed it.
    const std::int64_t size = log.Size();
    // A log no longer than the offset holds nothing of the block; the test also keeps the unsigned
    // subtraction from wrapping.
    const std::size_t held =
        size > earlier.offset ? static_cast<std::size_t>(size - earlier.offset) : 0;
    // One byte more than the block is read, which shows whether something follows it. Offset 16,
    // log size 116 and a block of 200 give min(100, 201) = 100 bytes.
    const std::string there = log.ReadAt(earlier.offset, std::min(held, block.size() + 1));
    switch (StateOfHandOver(block, there)) {
      case HandOverState::kAppended:
        break;
      case HandOverState::kFragment:
        // The fragment is cut off before the whole block is written, or its start would stand
        // twice. Returning on failure skips the deletion, so a later call can try again.
        if (!log.CutTo(earlier.offset) || !log.Append(block)) return false;
        break;
      case HandOverState::kMissing:
        if (!log.Append(block)) return false;
        break;
    }
    ::unlink(earlier.hostPath.c_str());
  }
  return true;
}

void UpgradeLog::DeleteWorkLog() {
  const bool deleted = l_.files.dos_delete(l_.state.workLogName);
  l_.reporter.errorCode = static_cast<std::int16_t>(deleted ? 0 : l_.files.lastFailure());
}

}  // namespace qg
