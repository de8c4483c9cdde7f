#pragma once
// Files shared between the nodes of a board, and files replaced whole.
//
// A line appended to a shared file is one write(2) on a descriptor opened with O_APPEND, so
// lines of two nodes never tear into each other. A block (one caller's upgrade-log block, one
// error entry) is appended under an exclusive fcntl lock over the whole file, held for the
// block. A file replaced whole is written to a temporary file in its own directory, flushed and
// renamed over the old one, so that a crash or a full disk never leaves half a file.
//
// The FileLayer forms take DOS names, make them the current file name and report failures on
// the debug text as every operation of the layer does.

#include <cstdint>
#include <string>
#include <string_view>

namespace qg {

class FileLayer;

// A shared file held under the exclusive lock over the whole file, for a series of steps that
// no other door may come between (an append and what the appender notes about it). Opened for
// appending, created when missing; on a file system without locks the steps still run, each
// append one write.
class LockedFile {
 public:
  // Waits up to waitMs for another holder; a wait that runs out is reported as error 32
  // during LOCK, like every failure to open. ok() tells whether the file is held.
  LockedFile(FileLayer& files, std::string_view dosName, int waitMs);
  ~LockedFile();  // lets go of the lock and closes
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  bool ok() const { return fd_ != -1; }
  // The file's size; -1 when it cannot be told.
  std::int64_t Size() const;
  // The bytes from offset at, up to count of them (fewer at the end of the file).
  std::string ReadAt(std::int64_t at, std::size_t count) const;
  // Appends bytes whole or not at all: bytes that do not all go in (a full disk) are cut off
  // again, so the file keeps its size from before. A failure is reported (WRITE, with the
  // short-write flag set).
  bool Append(std::string_view bytes);
  // Cuts the file back to size bytes.
  bool CutTo(std::int64_t size);

 private:
  FileLayer& files_;
  std::string hostPath_;
  int fd_ = -1;
  bool locked_ = false;
};

// The file opened for appending with O_APPEND, created when missing: the descriptor, or -1
// after a reported failure (OPEN for a file that exists, CREAT for one that does not, or in a
// missing directory) whose DOS error is files.lastFailure(). An empty name fails unreported.
int OpenSharedForAppending(FileLayer& files, std::string_view dosName);

// Appends bytes with one write, creating the file when missing. false on any failure
// (reported: OPEN, or WRITE with the short-write flag set).
bool AppendLine(FileLayer& files, std::string_view dosName, std::string_view bytes);

// How long a block waits for another node's lock on its file.
inline constexpr int kBlockLockWaitMs = 10000;

// Appends block under an exclusive lock over the whole file, waiting up to waitMs for another
// holder (a blocking wait). A wait that runs out is reported as error 32 during LOCK. A block
// that does not go in whole (a full disk) is cut off again while the lock is held: the file
// keeps its size from before the append.
bool AppendBlockLocked(FileLayer& files, std::string_view dosName, std::string_view block,
                       int waitMs);

// Appends bytes with one write under the exclusive lock, waiting up to waitMs for another
// holder. A wait that runs out drops the bytes without a report (lastFailure 32): for a log
// that must never hold the door up.
bool AppendLineLocked(FileLayer& files, std::string_view dosName, std::string_view bytes,
                      int waitMs);

// Replaces the file at hostPath by bytes: temporary file in the same directory, written whole,
// fsync, renamed over the old file. An existing file keeps its permission bits (and owner, when
// allowed); a symbolic link is followed and its target replaced. On any failure the old file
// is untouched, the temporary file removed, *dosError (when given) set, and false returned.
bool ReplaceWhole(const std::string& hostPath, std::string_view bytes, int* dosError);

// ReplaceWhole of a DOS name; failures are reported (CREAT or WRITE).
bool ReplaceWhole(FileLayer& files, std::string_view dosName, std::string_view bytes);

// A new, empty temporary file beside target (a host path, links already followed) with
// target's permission bits, 0600 when target does not exist; its name in *tempPath. The
// descriptor, or -1 with errno.
int CreateReplacement(const std::string& target, std::string* tempPath);

// Removes the temporary files beside the file at hostPath that doors of this machine left
// when they were killed (their process is gone). Nothing is reported.
void RemoveStaleReplacements(const std::string& hostPath);
// The same for a DOS name.
void RemoveStaleReplacements(FileLayer& files, std::string_view dosName);

}  // namespace qg
