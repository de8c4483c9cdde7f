#pragma once
// Whole calls of the real quizgate program: the caller's end of a pseudo-terminal read by
// libvterm (the door's line is the slave side, through COMDEV), the program run under faketime
// with a bounded wait for its end, and qgset building question sets from TOML written by the
// test. Every wait has a deadline, so a stuck door fails the test instead of hanging it.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qg::e2e {

// The caller's terminal: everything the door sends is collected, and a terminal emulator shows
// it as the caller's screen. As the node's screen (nodeScreen) it reads UTF-8 and has an
// alternate screen, as the sysop's terminal emulator does.
class CallerTerminal {
 public:
  explicit CallerTerminal(bool nodeScreen = false) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ok_ = ::openpty(&master_, &slave_, nullptr, nullptr, &ws) == 0;
    // The door must not inherit the caller's end: a hang-up is the last close of the master.
    if (ok_) {
      ::fcntl(master_, F_SETFD, FD_CLOEXEC);
      ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    }
    vt_ = vterm_new(25, 80);
    // The door sends the PC character set to the caller, not UTF-8.
    vterm_set_utf8(vt_, nodeScreen ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    if (nodeScreen) vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    reader_ = std::thread([this] { Read(); });
  }
  ~CallerTerminal() {
    HangUp();
    if (slave_ >= 0) ::close(slave_);
    vterm_free(vt_);
  }
  CallerTerminal(const CallerTerminal&) = delete;
  CallerTerminal& operator=(const CallerTerminal&) = delete;

  bool ok() const { return ok_; }
  std::string SlaveName() const { return ::ptsname(master_); }
  // The door's end, for a program started on this terminal.
  int slave() const { return slave_; }

  void Type(std::string_view keys) {
    [[maybe_unused]] const ssize_t n = ::write(master_, keys.data(), keys.size());
  }

  // The caller hangs up: the master side closes, which the door sees as the carrier gone.
  void HangUp() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  std::string Received() {
    std::lock_guard<std::mutex> lock(mu_);
    return received_;
  }

  // Waits up to seconds until text arrives after position from; the position after it, or
  // npos when it never came.
  std::size_t WaitFor(std::string_view text, std::size_t from = 0, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      {
        std::lock_guard<std::mutex> lock(mu_);
        const std::size_t at = received_.find(text, from);
        if (at != std::string::npos) return at + text.size();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::string::npos;
  }

  // Waits for the prompt and answers it; the position after the prompt, npos when it never came.
  std::size_t Answer(std::string_view prompt, std::string_view keys, std::size_t from = 0) {
    const std::size_t at = WaitFor(prompt, from);
    if (at != std::string::npos) Type(keys);
    return at;
  }

  // Row (from 1) of the caller's screen as it stands, trailing blanks removed.
  std::string Row(int row) {
    Feed();
    std::string s;
    for (int col = 0; col < 80; ++col) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, col}, &cell);
      const std::uint32_t ch = cell.chars[0];
      s += ch == 0 ? ' ' : ch < 256 ? static_cast<char>(ch) : '?';
    }
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // The whole screen as it stands, one line per row.
  std::string Screen() {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += Row(row) + "\n";
    return all;
  }

 private:
  void Read() {
    char buf[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      std::lock_guard<std::mutex> lock(mu_);
      received_.append(buf, static_cast<std::size_t>(n));
    }
  }
  void Feed() {
    const std::string all = Received();
    if (all.size() > fed_) vterm_input_write(vt_, all.data() + fed_, all.size() - fed_);
    fed_ = all.size();
  }

  bool ok_ = false;
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
  std::mutex mu_;
  std::string received_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::size_t fed_ = 0;
};

struct Outcome {
  bool exited = false;  // ended by itself within the wait
  int code = -1;
};

// Where a program's standard input, output and error lead; -1 is /dev/null.
struct Stdio {
  int in = -1;
  int out = -1;
  int err = -1;
};

// A program started in the current directory and environment (with env's NAME=value on top),
// its standard input, output and error on terminal (or /dev/null for -1), or each on its own
// descriptor; a terminal on standard input becomes its controlling terminal. Killed if still
// running when destroyed.
class Process {
 public:
  Process(std::vector<std::string> argv, int terminal = -1, std::vector<std::string> env = {})
      : Process(std::move(argv), Stdio{terminal, terminal, terminal}, std::move(env)) {}
  Process(std::vector<std::string> argv, Stdio stdio, std::vector<std::string> env = {}) {
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    auto orNull = [devNull](int fd) { return fd >= 0 ? fd : devNull; };
    const int in = orNull(stdio.in), out = orNull(stdio.out), err = orNull(stdio.err);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      for (std::string& e : env) ::putenv(e.data());
      // Each taken to a number above 2 first, so that no dup2 overwrites a later source.
      const int from[3] = {::fcntl(in, F_DUPFD_CLOEXEC, 3), ::fcntl(out, F_DUPFD_CLOEXEC, 3),
                           ::fcntl(err, F_DUPFD_CLOEXEC, 3)};
      for (int n = 0; n < 3; ++n) ::dup2(from[n], n);
      if (::isatty(0) == 1) ::ioctl(0, TIOCSCTTY, 0);
      ::execvp(cargv[0], cargv.data());
      ::_exit(127);
    }
    ::close(devNull);
  }
  ~Process() {
    if (pid_ > 0 && !done_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  Outcome Wait(int seconds = 60) {
    Outcome o;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done_ && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      const pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        done_ = true;
        o.exited = WIFEXITED(status);
        o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return o;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return o;
  }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
};

// quizgate with args under faketime (fakeTime such as "@1992-12-02 10:00:00").
inline std::vector<std::string> DoorCommand(const std::vector<std::string>& args,
                                            const std::string& fakeTime) {
  std::vector<std::string> argv{QG_BINARY_DIR "/quizgate"};
  if (!fakeTime.empty()) argv.insert(argv.begin(), {"faketime", "-f", fakeTime});
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// qgset build of source into output; its exit status.
inline int BuildQuestionFile(const std::string& source, const std::string& output) {
  Process p({QG_BINARY_DIR "/qgset", "build", source, "-o", output});
  return p.Wait(30).code;
}

// Lines joined, each ended by CR LF.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

inline const std::string kStars(62, '*');

}  // namespace qg::e2e
