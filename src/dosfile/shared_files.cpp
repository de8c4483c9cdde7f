#include "dosfile/shared_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dosfile/dos_errors.h"
#include "dosfile/file_layer.h"
#include "dosfile/file_locks.h"

namespace qg {
namespace {

// One write(2) of the whole text; fewer bytes is a short write.
bool WriteOnce(FileLayer& files, int fd, std::string_view bytes) {
  ssize_t n;
  do {
    n = ::write(fd, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(bytes.size())) return true;
  files.Fail(DosOperation::kWrite, n < 0 ? DosErrorFromErrno(errno) : kDosDiskFull);
  return false;
}

// The whole text, in as many writes as it takes (under the lock nothing comes between). A
// text that does not go in whole (a full disk) is cut off again: the file ends where it ended
// before, so that no fragment stays for the next block to follow.
bool WriteWholeOrNothing(FileLayer& files, int fd, std::string_view bytes) {
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int dosError = n < 0 ? DosErrorFromErrno(errno) : kDosDiskFull;
      if (sized && rest.size() < bytes.size()) {
        while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {
        }
      }
      files.Fail(DosOperation::kWrite, dosError);
      return false;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A file system without locks: the block still goes in, as one O_APPEND write, rather than
// being lost.
bool LocksUnsupported(int err) {
  return err == ENOLCK || err == EOPNOTSUPP || err == EINVAL;
}

}  // namespace

int OpenSharedForAppending(FileLayer& files, std::string_view dosName) {
  std::string hostPath;
  // A file that is not there is created, so its failure is the create's, as for every text
  // file the door appends to.
  if (!files.TakeName(dosName, &hostPath)) {
    if (files.lastFailure() == kDosPathNotFound) files.Fail(DosOperation::kCreat, kDosPathNotFound);
    return -1;
  }
  struct stat st {};
  const DosOperation op =
      ::stat(hostPath.c_str(), &st) == 0 ? DosOperation::kOpen : DosOperation::kCreat;
  int fd;
  do {
    fd = ::open(hostPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) files.Fail(op, DosErrorForPath(errno, hostPath));
  return fd;
}

bool AppendLine(FileLayer& files, std::string_view dosName, std::string_view bytes) {
  int fd = OpenSharedForAppending(files, dosName);
  if (fd == -1) return false;
  bool ok = WriteOnce(files, fd, bytes);
  files.MarkShortWrite(!ok);
  ::close(fd);
  return ok;
}

LockedFile::LockedFile(FileLayer& files, std::string_view dosName, int waitMs) : files_(files) {
  const int fd = OpenSharedForAppending(files, dosName);
  if (fd == -1) return;
  files.TakeName(dosName, &hostPath_);
  const int err = LockWholeFile(fd, true, waitMs);
  if (err != 0 && !LocksUnsupported(err)) {
    files.Fail(DosOperation::kLock, DosErrorFromErrno(err));
    ::close(fd);
    return;
  }
  fd_ = fd;
  locked_ = err == 0;
}

LockedFile::~LockedFile() {
  if (fd_ == -1) return;
  if (locked_) UnlockWholeFile(fd_);
  ::close(fd_);
}

std::int64_t LockedFile::Size() const {
  struct stat st {};
  if (fd_ == -1 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

std::string LockedFile::ReadAt(std::int64_t at, std::size_t count) const {
  std::string bytes;
  if (fd_ == -1 || at < 0) return bytes;
  // The descriptor appends; the reading goes through a second one of its own.
  const int reader = ::open(hostPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (reader == -1) return bytes;
  bytes.resize(count);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n =
        ::pread(reader, bytes.data() + got, count - got, static_cast<off_t>(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(reader);
  bytes.resize(got);
  return bytes;
}

bool LockedFile::Append(std::string_view bytes) {
  if (fd_ == -1) return false;
  // Without the lock another door may append between two writes: the block goes in one.
  const bool ok = locked_ ? WriteWholeOrNothing(files_, fd_, bytes) : WriteOnce(files_, fd_, bytes);
  files_.MarkShortWrite(!ok);
  return ok;
}

bool LockedFile::CutTo(std::int64_t size) {
  if (fd_ == -1) return false;
  int r;
  do {
    r = ::ftruncate(fd_, static_cast<off_t>(size));
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

bool AppendBlockLocked(FileLayer& files, std::string_view dosName, std::string_view block,
                       int waitMs) {
  LockedFile file(files, dosName, waitMs);
  return file.ok() && file.Append(block);
}

bool AppendLineLocked(FileLayer& files, std::string_view dosName, std::string_view bytes,
                      int waitMs) {
  int fd = OpenSharedForAppending(files, dosName);
  if (fd == -1) return false;
  const int err = LockWholeFile(fd, true, waitMs);
  bool ok = err == 0 || LocksUnsupported(err);
  if (ok) {
    ok = WriteOnce(files, fd, bytes);
    files.MarkShortWrite(!ok);
    if (err == 0) UnlockWholeFile(fd);
  } else {
    files.FailQuietly(err == EAGAIN ? kDosSharingViolation : DosErrorFromErrno(err));
  }
  ::close(fd);
  return ok;
}

bool ReplaceWhole(FileLayer& files, std::string_view dosName, std::string_view bytes) {
  std::string hostPath;
  if (!files.TakeName(dosName, &hostPath)) {
    if (files.lastFailure() == kDosPathNotFound) files.Fail(DosOperation::kCreat, kDosPathNotFound);
    return false;
  }
  int dosError = 0;
  if (ReplaceWhole(hostPath, bytes, &dosError)) return true;
  files.Fail(dosError == kDosDiskFull ? DosOperation::kWrite : DosOperation::kCreat, dosError);
  return false;
}

void RemoveStaleReplacements(FileLayer& files, std::string_view dosName) {
  std::string hostPath;
  if (files.TakeName(dosName, &hostPath)) RemoveStaleReplacements(hostPath);
}

}  // namespace qg
