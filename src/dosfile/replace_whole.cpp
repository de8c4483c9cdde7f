// Replacing a file whole: a temporary file beside it, written, flushed and renamed over it.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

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

// A replacement made for a file that did not exist yet holds what the door writes there,
// which may be a caller's password: it is for the door's user alone.
constexpr mode_t kNewFileMode = 0600;
constexpr std::string_view kTemporaryMark = ".quizgate-";

std::string ThisHost() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

// "/dir/.NAME.quizgate-": the start of the names of the replacements of target.
std::string TemporaryPrefix(const std::string& target) {
  std::string::size_type slash = target.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return dir + "." + name + std::string(kTemporaryMark);
}

// The permission bits the replacement of target gets: those of the file it replaces.
mode_t ReplacementMode(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return kNewFileMode;
  return st.st_mode & 07777;
}

// Whether a replacement named host-pid-attempt was left by a door that is gone: one of this
// machine whose process no longer runs (or is this one, which has none under way yet). Those
// of other machines sharing the directory are not judged.
bool LeftByAGoneDoor(std::string_view suffix) {
  std::string_view::size_type lastDash = suffix.rfind('-');
  if (lastDash == std::string_view::npos || lastDash == 0) return false;
  std::string_view::size_type pidDash = suffix.rfind('-', lastDash - 1);
  if (pidDash == std::string_view::npos) return false;
  std::string_view host = suffix.substr(0, pidDash);
  std::string_view pidText = suffix.substr(pidDash + 1, lastDash - pidDash - 1);
  if (host != ThisHost() || pidText.empty() || pidText.size() > 9) return false;
  pid_t pid = 0;
  for (char c : pidText) {
    if (c < '0' || c > '9') return false;
    pid = pid * 10 + (c - '0');
  }
  if (pid == ::getpid()) return true;
  return pid > 0 && ::kill(pid, 0) == -1 && errno == ESRCH;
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

// The old file's owner carried over where allowed (its permission bits came with the
// creation).
void KeepOwner(int fd, const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return;  // a new file: it is ours
  if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
    // Not allowed to give the file away: it stays ours, which is no failure.
  }
}

void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd == -1) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

int CreateReplacement(const std::string& target, std::string* tempPath) {
  const mode_t mode = ReplacementMode(target);
  const std::string stem = TemporaryPrefix(target) + ThisHost() + "-" + std::to_string(::getpid());
  for (int attempt = 0; attempt < 1000; ++attempt) {
    *tempPath = stem + "-" + std::to_string(attempt);
    // Created no wider than the mode (the umask may only narrow it), then given it exactly,
    // before a byte is written.
    int fd = ::open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
    if (fd == -1) {
      if (errno == EEXIST) continue;
      return -1;
    }
    if (::fchmod(fd, mode) != 0) {
      const int err = errno;
      ::close(fd);
      ::unlink(tempPath->c_str());
      errno = err;
      return -1;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

void RemoveStaleReplacements(const std::string& hostPath) {
  const std::string prefix = TemporaryPrefix(ReplacedFile(hostPath));
  std::string::size_type slash = prefix.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : prefix.substr(0, slash + 1);
  const std::string namePrefix = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* entry = ::readdir(d)) {
    std::string_view name = entry->d_name;
    if (name.substr(0, namePrefix.size()) != namePrefix) continue;
    if (!LeftByAGoneDoor(name.substr(namePrefix.size()))) continue;
    ::unlink((dir + std::string(name)).c_str());
  }
  ::closedir(d);
}

bool ReplaceWhole(const std::string& hostPath, std::string_view bytes, int* dosError) {
  const std::string target = ReplacedFile(hostPath);
  std::string tempPath;
  int fd = CreateReplacement(target, &tempPath);
  if (fd == -1) {
    if (dosError != nullptr) *dosError = DosErrorForPath(errno, target);
    return false;
  }
  KeepOwner(fd, target);
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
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
