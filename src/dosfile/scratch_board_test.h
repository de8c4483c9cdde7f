#pragma once
// Test support for the file layer's tests: a fresh scratch directory per test with drive C
// mapped into it and the test's working directory inside it, a debug text and hooks that keep
// what they are given, and a manual clock.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dosfile/file_layer.h"
#include "support/scratch_dir.h"
#include "util/clock.h"

namespace qg::scratch {

using test::ScratchDir;

// Another process holding a write lock on a file until the holder is destroyed: over the whole
// file (as a door appending a block holds it) or over a region of it.
class LockHolder {
 public:
  LockHolder(const std::string& path, off_t start, off_t length) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) ADD_FAILURE() << "pipe";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      int fd = ::open(path.c_str(), O_RDWR);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = start;
      lock.l_len = length;
      char ok = (fd != -1 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0) ? '1' : '0';
      (void)!::write(ready[1], &ok, 1);
      char c;
      (void)!::read(release[0], &c, 1);  // until the parent closes its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char ok = '0';
    (void)!::read(ready[0], &ok, 1);
    ::close(ready[0]);
    locked_ = ok == '1';
  }
  ~LockHolder() { Release(); }
  void Release() {
    if (pid_ <= 0) return;
    ::close(release_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

// A limit on the size of files this process writes, as a full disk would set one: writes
// beyond it fail with EFBIG (SIGXFSZ is ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old_ {};
  void (*oldHandler_)(int) = SIG_DFL;
};

class RecordingText final : public DebugText {
 public:
  void WriteLine(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

class RecordingHooks final : public FileLayerHooks {
 public:
  void ShowAndLog(std::string_view text, bool show) override {
    shown.emplace_back(text);
    showFlags.push_back(show);
  }
  void WriteLocal(std::string_view text) override { local += text; }
  std::vector<std::string> shown;
  std::vector<bool> showFlags;
  std::string local;
};

// Drive C is <scratch>/c; the working directory is <scratch>/work.
class DosFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch.MakeDir("c");
    scratch.MakeDir("work");
    ::setenv("DOSDRIVE_C", scratch.File("c").c_str(), 1);
    ::unsetenv("DOSDRIVE_D");
    ::unsetenv("DOSDRIVE_Q");
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) != nullptr) oldCwd_ = cwd;
    ASSERT_EQ(::chdir(scratch.File("work").c_str()), 0);
  }
  void TearDown() override {
    if (!oldCwd_.empty()) (void)::chdir(oldCwd_.c_str());
  }

  std::string C(std::string_view rel) const { return scratch.File("c/" + std::string(rel)); }

  static std::string Report(std::string_view text, std::string_view name, std::string_view op) {
    return " DOS error [" + std::string(text) + "] on file [" + std::string(name) + "] during [" +
           std::string(op) + "]";
  }

  ScratchDir scratch{"dosfile"};
  ManualClock clock;
  RecordingText text;
  RecordingHooks hooks;
  FileLayer files{clock, &text, &hooks};

 private:
  std::string oldCwd_;
};

}  // namespace qg::scratch
