// Replacing a file whole: a temporary file beside it, written, flushed and renamed over it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "dosfile/dos_errors.h"
#include "dosfile/shared_files.h"

namespace qg {
namespace {

std::string DirectoryOf(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The file a replacement lands on: the target of a symbolic link, else the path itself.
std::string ReplacedFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

// A new, empty file in the directory of target; -1 with errno when none can be made.
int CreateTemporary(const std::string& target, std::string* tempPath) {
  std::string::size_type slash = target.find_last_of('/');
  std::string stem = slash == std::string::npos
                         ? "." + target
                         : target.substr(0, slash + 1) + "." + target.substr(slash + 1);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    *tempPath = stem + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    int fd = ::open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd != -1 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The old file's permission bits and owner carried over; the owner only where allowed.
bool KeepAttributes(int fd, const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return true;  // a new file: the creation mode stands
  if (::fchmod(fd, st.st_mode & 07777) != 0) return false;
  if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
    // Not allowed to give the file away: it stays ours, which is no failure.
  }
  return true;
}

void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd == -1) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool ReplaceWhole(const std::string& hostPath, std::string_view bytes, int* dosError) {
  const std::string target = ReplacedFile(hostPath);
  std::string tempPath;
  int fd = CreateTemporary(target, &tempPath);
  if (fd == -1) {
    if (dosError != nullptr) *dosError = DosErrorForPath(errno, target);
    return false;
  }
  bool ok = WriteAll(fd, bytes) && KeepAttributes(fd, target) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tempPath.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tempPath.c_str());
    if (dosError != nullptr) *dosError = DosErrorFromErrno(err);
    return false;
  }
  SyncDirectory(DirectoryOf(target));
  if (dosError != nullptr) *dosError = 0;
  return true;
}

}  // namespace qg
