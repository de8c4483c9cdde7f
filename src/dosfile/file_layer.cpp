/*
 * Offers DOS-style file calls on top of POSIX descriptors. Calls that take a name first go through
 * TakeName, which prepares the name, maps it to a host path and makes it the current file name. An
 * open or creation that succeeds is passed to Remember, so later reports can name the handle's
 * file and the destructor can close it. Fail and FailOnHandle record an error, report it and
 * pause; FailQuietly only records it.
 */
#include "dosfile/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "dosfile/dos_errors.h"
#include "dosfile/dos_names.h"
#include "dosfile/file_locks.h"
#include "dosfile/text_file.h"
#include "util/halt.h"

namespace qg {
namespace {

// Indexed by the numeric value of DosOperation, so the order must follow the enumerators: kRseek
// is 6 and gives RSEEK.
constexpr std::string_view kOperationNames[] = {"OPEN",  "CREAT", "CLOSE", "TIMES", "READ",
                                                "WRITE", "RSEEK", "LSEEK", "LOCK",  "UNLCK"};

// Only the low three bits choose the access: mode 66 (0x42) & 7 is 2, which opens for reading and
// writing. Values 3 to 7 open read-only.
int AccessFlags(int mode) {
  switch (mode & 7) {
    case kOpenWrite:
      return O_WRONLY;
    case kOpenReadWrite:
      return O_RDWR;
    default:
      return O_RDONLY;
  }
}

bool IsDirectoryFd(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFd(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// What an opening of fd may not do: be a directory (DOS refuses those with 5) or touch a file
// another door holds exclusively (32). 0 when the opening stands.
int OpeningRefusal(int fd) {
  if (IsDirectoryFd(fd)) return kDosAccessDenied;
  if (HeldExclusivelyByAnother(fd)) return kDosSharingViolation;
  return 0;
}

}  // namespace

void FileLayerHooks::WriteLocal(std::string_view text) {
  WriteStandardError(text);
}

std::string_view OperationName(DosOperation op) {
  return kOperationNames[static_cast<int>(op)];
}

// Text that does not parse falls back to the default: " +7" gives 7, while "-3", "0", "12x" and a
// lone sign give 5.
int RetryCountFromText(const char* text) {
  if (text == nullptr) return kDefaultRetryCount;
  std::string_view s(text);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return kDefaultRetryCount;
  long value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return kDefaultRetryCount;
    value = value * 10 + (c - '0');
    // Checked after each digit, so value never passes 327679 and cannot overflow however long the
    // text is.
    if (value > 32767) return kDefaultRetryCount;
  }
  if (negative || value == 0) return kDefaultRetryCount;
  return static_cast<int>(value);
}

FileLayer::FileLayer(Clock& clock, DebugText* debugText, FileLayerHooks* hooks)
    : clock_(clock), debugText_(debugText), hooks_(hooks) {}

// Calls ::close directly because dos_close would erase entries from the map during the loop.
FileLayer::~FileLayer() {
  for (const auto& entry : handleNames_) ::close(entry.first);
}

void FileLayer::ReadEnvironment() {
  retryCount_ = RetryCountFromText(std::getenv("RETRY_COUNT"));
  const char* debug = std::getenv("PRODEBUG");
  debugging_ = debug != nullptr && std::string_view(debug) == "ON";
}

DebugText& FileLayer::debugText() {
  return debugText_ != nullptr ? *debugText_ : standardError_;
}

FileLayerHooks& FileLayer::hooks() {
  return hooks_ != nullptr ? *hooks_ : defaultHooks_;
}

std::string_view FileLayer::HandleName(int handle) const {
  auto it = handleNames_.find(handle);
  return it == handleNames_.end() ? std::string_view() : std::string_view(it->second);
}

void FileLayer::NameCurrentFile(int handle) {
  auto it = handleNames_.find(handle);
  if (it != handleNames_.end()) currentFileName_ = it->second;
}

bool FileLayer::TakeName(std::string_view name, std::string* hostPath) {
  currentFileName_ = PrepareDosName(name);
  if (currentFileName_.empty()) {
    lastFailure_ = kDosFileNotFound;
    lastFailureReported_ = false;
    return false;
  }
  DosPath mapped = MapDosName(currentFileName_);
  if (mapped.dosError != 0) {
    lastFailure_ = mapped.dosError;
    lastFailureReported_ = false;
    return false;
  }
  *hostPath = std::move(mapped.hostPath);
  return true;
}

void FileLayer::Report(DosOperation op, int dosError, std::string_view fileName) {
  errorCode_ = dosError;
  std::string line = " DOS error [" + DosErrorText(dosError) + "] on file [";
  line.append(fileName).append("] during [").append(OperationName(op)).append("]");
  debugText().WriteLine(line);
  lastResult_ = -1;
  dos_pause(kReportPauseMs);
}

int FileLayer::Fail(DosOperation op, int dosError) {
  lastFailure_ = dosError;
  lastFailureReported_ = true;
  Report(op, dosError, currentFileName_);
  return -1;
}

// The current file name may belong to a later open, so the handle's own name is preferred and the
// current one serves only an unknown handle.
int FileLayer::FailOnHandle(DosOperation op, int handle, int dosError) {
  lastFailure_ = dosError;
  lastFailureReported_ = true;
  std::string_view own = HandleName(handle);
  Report(op, dosError, own.empty() ? std::string_view(currentFileName_) : own);
  return -1;
}

int FileLayer::FailQuietly(int dosError) {
  lastFailure_ = dosError;
  lastFailureReported_ = false;
  lastResult_ = -1;
  return -1;
}

// Must run before another name is taken, since it stores currentFileName_ as the name of this
// handle.
void FileLayer::Remember(int handle) {
  handleNames_[handle] = currentFileName_;
  lastResult_ = handle;
}

// Makes one try and reports nothing. The refusal check needs a descriptor, so a refused file is
// opened first and closed again.
int FileLayer::OpenOnce(const std::string& hostPath, int mode, int* dosError) {
  int fd;
  do {
    fd = ::open(hostPath.c_str(), AccessFlags(mode) | O_CLOEXEC);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) {
    *dosError = DosErrorForPath(errno, hostPath);
    return -1;
  }
  *dosError = OpeningRefusal(fd);
  if (*dosError != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Each refused try is reported, with its pause, before the next one: at the default of 5, a file
// that stays held costs five reports and 15 seconds. A missing file returns at once without a
// report, and a missing path stops after one.
int FileLayer::dos_open(std::string_view name, int mode) {
  std::string hostPath;
  if (!TakeName(name, &hostPath)) {
    // A missing directory or drive costs what the host's own refusal would: one report.
    if (lastFailure_ == kDosPathNotFound && retryCount_ > 0) {
      return Fail(DosOperation::kOpen, kDosPathNotFound);
    }
    return FailQuietly(lastFailure_);
  }
  if (retryCount_ <= 0) return FailQuietly(lastFailure_);
  for (int attempt = 1; attempt <= retryCount_; ++attempt) {
    int dosError = 0;
    int fd = OpenOnce(hostPath, mode, &dosError);
    if (fd != -1) {
      Remember(fd);
      return fd;
    }
    if (dosError == kDosFileNotFound) return FailQuietly(dosError);
    Fail(DosOperation::kOpen, dosError);
    if (dosError == kDosPathNotFound) break;
  }
  return -1;
}

int FileLayer::CreateOnce(const std::string& hostPath, int* dosError) {
  int fd;
  do {
    fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) {
    *dosError = DosErrorForPath(errno, hostPath);
    return -1;
  }
  // Emptied only once it is known that no other door holds the file.
  *dosError = OpeningRefusal(fd);
  // Devices and pipes are left alone, as ftruncate works on regular files and its error would fail
  // the creation.
  if (*dosError == 0 && IsRegularFd(fd) && ::ftruncate(fd, 0) != 0) {
    *dosError = DosErrorFromErrno(errno);
  }
  if (*dosError != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Makes a single try, unlike dos_open, and reports every failure of CreateOnce, file not found
// included.
int FileLayer::dos_creat(std::string_view name) {
  std::string hostPath;
  if (!TakeName(name, &hostPath)) {
    if (lastFailure_ == kDosPathNotFound) return Fail(DosOperation::kCreat, kDosPathNotFound);
    return FailQuietly(lastFailure_);
  }
  int dosError = 0;
  int fd = CreateOnce(hostPath, &dosError);
  if (fd == -1) return Fail(DosOperation::kCreat, dosError);
  Remember(fd);
  return fd;
}

// Returns what one successful read delivers, which may be less than count and is 0 at the end of
// the file. Only error 5 is retried, and one try is made even when retryCount_ is 0.
std::int32_t FileLayer::dos_read(int handle, void* buffer, std::size_t count) {
  int attempts = retryCount_ > 0 ? retryCount_ : 1;
  for (int attempt = 1;; ++attempt) {
    int dosError = 0;
    // A descriptor that cannot seek, such as a pipe, gives -1 here and skips the lock test, which
    // needs a position.
    off_t at = ::lseek(handle, 0, SEEK_CUR);
    if (at != -1 && RegionLockedByAnother(handle, at, static_cast<std::int64_t>(count))) {
      dosError = kDosAccessDenied;
    } else {
      ssize_t n;
      do {
        n = ::read(handle, buffer, count);
      } while (n < 0 && errno == EINTR);
      if (n >= 0) {
        lastResult_ = static_cast<std::int32_t>(n);
        return lastResult_;
      }
      dosError = DosErrorFromErrno(errno);
      if (errno == EISDIR) dosError = kDosAccessDenied;
    }
    FailOnHandle(DosOperation::kRead, handle, dosError);
    if (dosError != kDosAccessDenied || attempt >= attempts) return -1;
  }
}

std::int32_t FileLayer::dos_write(int handle, const void* buffer, std::size_t count) {
  const char* bytes = static_cast<const char*>(buffer);
  std::size_t written = 0;
  int dosError = 0;
  // One write may take only part of the bytes, so the loop goes on from where it stopped: 100
  // asked and 60 taken leave 40 for the next call.
  while (written < count) {
    ssize_t n = ::write(handle, bytes + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      dosError = DosErrorFromErrno(errno);
      break;
    }
    // No progress counts as a full disk; trying again could loop forever.
    if (n == 0) {
      dosError = kDosDiskFull;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // Set before the failure return, so the flag is current after an error too, when the result is
  // -1 and not the partial count.
  shortWrite_ = written != count;
  if (dosError != 0) return FailOnHandle(DosOperation::kWrite, handle, dosError);
  lastResult_ = static_cast<std::int32_t>(written);
  return lastResult_;
}

std::int32_t FileLayer::SeekTo(int handle, std::int64_t offset, int whence, DosOperation op) {
  off_t at = ::lseek(handle, static_cast<off_t>(offset), whence);
  if (at == -1) return FailOnHandle(op, handle, DosErrorFromErrno(errno));
  lastResult_ = static_cast<std::int32_t>(at);
  return lastResult_;
}

std::int32_t FileLayer::dos_lseek(int handle, std::int32_t offset, int method) {
  int whence;
  switch (method) {
    case kSeekStart:
      whence = SEEK_SET;
      break;
    case kSeekCurrent:
      whence = SEEK_CUR;
      break;
    case kSeekEnd:
      whence = SEEK_END;
      break;
    default:
      return FailOnHandle(DosOperation::kLseek, handle, kDosInvalidFunction);
  }
  return SeekTo(handle, offset, whence, DosOperation::kLseek);
}

std::int32_t FileLayer::dos_rseek(int handle, std::int32_t record, std::size_t recordSize) {
  // Both factors are widened first so the product is formed in 64 bits. Records count from 0:
  // record 3 of size 128 starts at byte 384.
  std::int64_t offset = static_cast<std::int64_t>(record) * static_cast<std::int64_t>(recordSize);
  return SeekTo(handle, offset, SEEK_SET, DosOperation::kRseek);
}

// The name is forgotten even when the close fails, so the destructor cannot later close a number
// the system has given to another file.
int FileLayer::dos_close(int handle) {
  if (handle < 0) return -1;
  handleNames_.erase(handle);
  return ::close(handle) == 0 ? 0 : -1;
}

bool FileLayer::dos_delete(std::string_view name) {
  std::string hostPath;
  if (!TakeName(name, &hostPath)) return false;
  if (::unlink(hostPath.c_str()) == 0) return true;
  FailQuietly(DosErrorForPath(errno, hostPath));
  return false;
}

bool FileLayer::dos_exists(std::string_view name) {
  std::string hostPath;
  bool named = TakeName(name, &hostPath);
  if (currentFileName_.empty()) return false;
  struct stat st {};
  bool found = named && ::stat(hostPath.c_str(), &st) == 0;
  if (debugging_) {
    debugText().WriteLine("dos_exists(" + currentFileName_ + ")? -> " + (found ? "TRUE" : "FALSE"));
  }
  return found;
}

void FileLayer::dos_getmem(MemoryBlock& block, std::size_t bytes) {
  dos_freemem(block);
  std::uint8_t* memory = nullptr;
  // Zero bytes still allocate one, so null can only mean an oversized request or a refused
  // allocation. The trailing parentheses zero the memory.
  if (bytes <= kMaxBlock) memory = new (std::nothrow) std::uint8_t[bytes == 0 ? 1 : bytes]();
  if (memory == nullptr) {
    hooks().WriteLocal("\r\ndos_getmem: Can't allocate " + std::to_string(bytes) +
                       " bytes.\r\nLargest available block is " + std::to_string(dos_maxavail()) +
                       " bytes.");
    throw Halt{99};
  }
  block.bytes_.reset(memory);
  block.size_ = bytes;
}

void FileLayer::dos_freemem(MemoryBlock& block) {
  block.bytes_.reset();
  block.size_ = 0;
}

void FileLayer::dos_pause(std::int64_t ms) {
  if (ms > 0) clock_.Sleep(ms);
}

TextFile FileLayer::dos_assign(std::string_view name) {
  return TextFile(*this, name);
}

}  // namespace qg
