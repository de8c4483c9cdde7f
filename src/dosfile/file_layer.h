#pragma once
// The door's one way to its files. Every operation takes DOS names (mapped to host paths by
// MapDosName), keeps DOS error numbers, retries opens and refused reads, and reports each DOS
// error in one line on the debug text followed by a three-second pause. Failures are reported
// here, not acted on; callers decide (the fatal path turns them into fatal reports).
//
// FileLayer is written in two files: file_layer.cpp, and file_layer_copy.cpp for copying and
// moving files.
//
// Sharing among door processes: every open is deny-none and takes no lock. A file is held
// exclusively by another process when that process holds an fcntl write lock over the whole
// file (offset 0, length 0, as AppendBlockLocked takes); opening or creating it then fails with
// 32 (sharing violation), reported and retried like any refused open. A write lock over a part
// of a file held by another process refuses reads of bytes in that part with 5, which is
// retried.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "dosfile/debug_text.h"
#include "dosfile/memory_block.h"
#include "util/clock.h"

namespace qg {

class TextFile;

// The services of higher layers the file layer calls. Defaults: ShowAndLog does nothing,
// WriteLocal writes to standard error.
class FileLayerHooks {
 public:
  virtual ~FileLayerHooks() = default;
  // The text to the caller and the screen when show is set, and into the caller log.
  virtual void ShowAndLog(std::string_view text, bool show) {
    (void)text;
    (void)show;
  }
  // Text on the local screen only.
  virtual void WriteLocal(std::string_view text);
};

// Operation names of the error reports, by their index.
enum class DosOperation {
  kOpen = 0,
  kCreat = 1,
  kClose = 2,
  kTimes = 3,
  kRead = 4,
  kWrite = 5,
  kRseek = 6,
  kLseek = 7,
  kLock = 8,
  kUnlock = 9,
};
std::string_view OperationName(DosOperation op);

// Open modes of dos_open.
inline constexpr int kOpenRead = 0;
inline constexpr int kOpenWrite = 1;
inline constexpr int kOpenReadWrite = 2;

// Seek methods of dos_lseek.
inline constexpr int kSeekStart = 0;
inline constexpr int kSeekCurrent = 1;
inline constexpr int kSeekEnd = 2;

// retryCount from the text of RETRY_COUNT: 5 unless it is a positive decimal number (blanks
// before it and a sign allowed, nothing after it, at most 32767).
inline constexpr int kDefaultRetryCount = 5;
int RetryCountFromText(const char* text);

class FileLayer {
 public:
  static constexpr std::int64_t kReportPauseMs = 3000;
  static constexpr std::size_t kMaxBlock = 65520;
  // The largest free block: fixed, so that every buffer formula takes its first branch.
  static constexpr std::int32_t kLargestFreeBlock = 65520;
  static constexpr std::size_t kCopyBufferSize = 32768;

  // debugText and hooks may be null: standard error and the default hooks are used.
  explicit FileLayer(Clock& clock, DebugText* debugText = nullptr, FileLayerHooks* hooks = nullptr);
  ~FileLayer();  // closes every descriptor still open
  FileLayer(const FileLayer&) = delete;
  FileLayer& operator=(const FileLayer&) = delete;

  // retryCount from RETRY_COUNT and debugging from PRODEBUG (exactly "ON").
  void ReadEnvironment();

  int retryCount() const { return retryCount_; }
  void setRetryCount(int count) { retryCount_ = count; }
  bool debugging() const { return debugging_; }
  void setDebugging(bool on) { debugging_ = on; }
  // nullptr sends the debug text back to standard error.
  void SetDebugText(DebugText* sink) { debugText_ = sink; }
  Clock& clock() { return clock_; }

  // The last name taken by an operation (prepared), as the board wrote it.
  const std::string& currentFileName() const { return currentFileName_; }
  // The error code of the last reported error.
  int errorCode() const { return errorCode_; }
  // The DOS error of the last failed call, reported or not (2 for a missing file).
  int lastFailure() const { return lastFailure_; }
  // Whether the last failure was reported (a missing file on open is not).
  bool lastFailureReported() const { return lastFailureReported_; }
  // After each write: fewer bytes written than asked.
  bool shortWrite() const { return shortWrite_; }
  // The name the handle was opened or created under; empty when unknown.
  std::string_view HandleName(int handle) const;
  // Makes the handle's remembered name the current file name (before a failure report).
  void NameCurrentFile(int handle);
  void SetCurrentFileName(std::string_view name) { currentFileName_ = name; }

  // mode 0 read, 1 write, 2 read/write (sharing bits ignored: always deny-none).
  int dos_open(std::string_view name, int mode);
  int dos_creat(std::string_view name);
  std::int32_t dos_read(int handle, void* buffer, std::size_t count);
  std::int32_t dos_write(int handle, const void* buffer, std::size_t count);
  // The new position, or -1.
  std::int32_t dos_lseek(int handle, std::int32_t offset, int method);
  std::int32_t dos_rseek(int handle, std::int32_t record, std::size_t recordSize);
  // The result of the last call: a handle, a byte count, the new position after a seek, -1.
  std::int32_t dos_position() const { return lastResult_; }
  // 0, or -1 (never reported).
  int dos_close(int handle);
  bool dos_delete(std::string_view name);
  bool dos_exists(std::string_view name);

  // Takes a zero-filled block (a held block is released first). A request above 65520 bytes
  // or a refused allocation writes the message to the local screen and throws Halt{99}.
  void dos_getmem(MemoryBlock& block, std::size_t bytes);
  void dos_freemem(MemoryBlock& block);
  std::int32_t dos_maxavail() const { return kLargestFreeBlock; }
  void dos_pause(std::int64_t ms);

  // A text file going through this layer, not yet open.
  TextFile dos_assign(std::string_view name);

  // true when the copy is complete.
  bool copy_file(std::string_view from, std::string_view to);
  // 0 when the file was moved; otherwise the DOS error of the failed step.
  int move_file(std::string_view from, std::string_view to);

  // For the shared-file primitives and the text-file device: the name prepared and made the
  // current file name, and its host path; false (nothing done) for an empty name, and false
  // with lastFailure 3 for a missing directory or an unmapped drive.
  bool TakeName(std::string_view name, std::string* hostPath);
  // Records a failure of a call on the current file name and reports it. Always -1.
  int Fail(DosOperation op, int dosError);
  // Records a failure and reports it naming the handle's file.
  int FailOnHandle(DosOperation op, int handle, int dosError);
  // Sets the short-write flag for a write made outside dos_write.
  void MarkShortWrite(bool isShort) { shortWrite_ = isShort; }
  // Records a failure without a report.
  int FailQuietly(int dosError);

 private:
  int OpenOnce(const std::string& hostPath, int mode, int* dosError);
  int CreateOnce(const std::string& hostPath, int* dosError);
  void Remember(int handle);
  void Report(DosOperation op, int dosError, std::string_view fileName);
  DebugText& debugText();
  FileLayerHooks& hooks();
  std::int32_t SeekTo(int handle, std::int64_t offset, int whence, DosOperation op);
  bool CopyContents(int source, int destination, std::size_t bufferSize);

  Clock& clock_;
  DebugText* debugText_;
  FileLayerHooks* hooks_;
  StandardErrorText standardError_;
  FileLayerHooks defaultHooks_;

  int retryCount_ = kDefaultRetryCount;
  bool debugging_ = false;
  std::string currentFileName_;
  std::int32_t lastResult_ = 0;
  int errorCode_ = 0;
  int lastFailure_ = 0;
  bool lastFailureReported_ = false;
  bool shortWrite_ = false;
  std::map<int, std::string> handleNames_;
};

}  // namespace qg
