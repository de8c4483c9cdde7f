#pragma once
// Pieces shared by the whole-process benchmarks: a board on disk in a temporary directory, and
// a runner that starts processes with the caller's line (and, when asked, the node's screen) on
// pseudo-terminals, drains them, plays the caller from a script of prompts and answers, and
// measures each process: wall time, the first byte and a marker text on the line, and the
// rusage that wait4 reports.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/board_fixtures.h"
#include "support/scratch_dir.h"
#include "util/clock.h"
#include "util/dates.h"

namespace qg::bench {

using Seconds = double;
using SteadyTime = std::chrono::steady_clock::time_point;

inline Seconds Since(SteadyTime from, SteadyTime to) {
  return std::chrono::duration<double>(to - from).count();
}

// One pseudo-terminal pair, opened with the same settings every time (80 x 25).
class Pty {
 public:
  Pty() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
      throw std::runtime_error("openpty failed");
    // Nothing else started by the bench holds on to them.
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    CloseSlave();
    CloseMaster();
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int master() const { return master_; }
  int slave() const { return slave_; }
  std::string SlaveName() const { return ::ttyname(slave_); }
  void CloseSlave() {
    if (slave_ >= 0) ::close(slave_);
    slave_ = -1;
  }
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// What a process is to do and how its caller answers.
struct Step {
  std::string prompt;  // waited for in what the line shows after the previous step
  std::string reply;   // then typed on the line
};

struct ProcessPlan {
  std::vector<std::string> argv;
  std::vector<std::pair<std::string, std::string>> env;  // set on top of the bench's own
  std::string workDir;
  bool lineIsStdout = false;  // cat: the line is standard output; the door: COMDEV names it
  bool drawnScreen = false;   // the node's screen on a second pseudo-terminal (stdin/stdout)
  std::string marker;         // a text whose first appearance on the line is timed
  std::vector<Step> script;   // the caller's answers, in order
  bool keepLine = false;      // everything the line showed is kept in the result, not its end
  // When set, the line is hung up this long after the marker (the idle figure).
  std::optional<Seconds> hangUpAfterMarker;
  // A process still running this long after its start is stopped (a script that no longer
  // fits the door's screens must not hang the benchmark).
  Seconds deadline = 60;
};

struct ProcessResult {
  Seconds wall = 0;          // start to exit, with everything it wrote drained
  Seconds firstByte = -1;    // start to the first byte on the line
  Seconds markerSeen = -1;   // start to the marker's first appearance
  Seconds cpuAtMarker = -1;  // user + system CPU at the marker (from /proc)
  Seconds cpuAtHangUp = -1;  // and when the line was hung up
  Seconds userCpu = 0, systemCpu = 0;
  long maxRssKb = 0;
  std::size_t lineBytes = 0, screenBytes = 0;
  int status = 0;
  bool stopped = false;  // ran past its deadline
  std::string lineText;  // everything the caller received
};

// The CPU time (user and system) a running process has used, from the scheduler's figure in
// nanoseconds.
inline Seconds ProcessCpu(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long ns = 0;
  in >> ns;
  return static_cast<double>(ns) / 1e9;
}

class Session {
 public:
  explicit Session(ProcessPlan plan) : plan_(std::move(plan)) {
    if (plan_.drawnScreen) screen_.emplace();
  }

  void Start() {
    start_ = std::chrono::steady_clock::now();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) RunChild();
    // The parent keeps no slave open: the line reads EIO once the process has closed it.
    line_.CloseSlave();
    if (screen_) screen_->CloseSlave();
  }

  // The descriptors still to be drained.
  void AddPolls(std::vector<pollfd>& fds) const {
    if (lineOpen_) fds.push_back({line_.master(), POLLIN, 0});
    if (screen_ && screenOpen_) fds.push_back({screen_->master(), POLLIN, 0});
  }

  // Reads what is there, answers prompts, hangs up when due; true once the process has ended.
  bool Pump() {
    const SteadyTime now = std::chrono::steady_clock::now();
    DrainLine(now);
    DrainScreen();
    if (lineOpen_ && result_.markerSeen >= 0 && plan_.hangUpAfterMarker &&
        Since(start_, now) >= result_.markerSeen + *plan_.hangUpAfterMarker) {
      result_.cpuAtHangUp = ProcessCpu(pid_);
      line_.CloseMaster();
      lineOpen_ = false;
    }
    if (!result_.stopped && Since(start_, now) > plan_.deadline) {
      result_.stopped = true;
      ::kill(pid_, SIGKILL);
    }
    if (!lineOpen_ && (!screen_ || !screenOpen_)) {
      Reap();
      return true;
    }
    return false;
  }

  const ProcessResult& result() const { return result_; }

 private:
  [[noreturn]] void RunChild() {
    ::setsid();
    if (!plan_.workDir.empty() && ::chdir(plan_.workDir.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : plan_.env) ::setenv(name.c_str(), value.c_str(), 1);
    const int null = ::open("/dev/null", O_RDWR);
    int in = null, out = null;
    if (screen_) {
      in = out = screen_->slave();
      ::setenv("TERM", "xterm-256color", 1);
    }
    // The caller's line is raw, as the door makes its own line: no output processing, so
    // that cat's bytes reach the master as they are and cost what they cost on the door's line.
    MakeRaw(line_.slave());
    if (plan_.lineIsStdout) {
      out = line_.slave();
    } else {
      ::setenv("COMDEV", line_.SlaveName().c_str(), 1);
    }
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(null, 2);
    // The line's slave stays open across exec, so that the line reads EIO exactly when the
    // process ends.
    ::dup2(line_.slave(), kHeldLine);
    std::vector<std::string> words = DoorWrapper();
    if (plan_.lineIsStdout) words.clear();  // cat is never wrapped
    words.insert(words.end(), plan_.argv.begin(), plan_.argv.end());
    std::vector<char*> argv;
    for (const std::string& a : words) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }

  // QG_BENCH_WRAP: words put before the door's command line, so that a door process runs
  // under a measuring tool (valgrind --tool=callgrind, strace -c) in the benchmark's own set-up.
  static std::vector<std::string> DoorWrapper() {
    std::vector<std::string> words;
    const char* wrap = ::getenv("QG_BENCH_WRAP");
    if (wrap == nullptr) return words;
    std::string word;
    for (const char* p = wrap;; ++p) {
      if (*p == ' ' || *p == '\0') {
        if (!word.empty()) words.push_back(word);
        word.clear();
        if (*p == '\0') break;
      } else {
        word += *p;
      }
    }
    return words;
  }

  static void MakeRaw(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return;
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
  }

  void DrainLine(SteadyTime now) {
    if (!lineOpen_) return;
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(line_.master(), buf, sizeof buf);
      if (n > 0) {
        if (result_.firstByte < 0) result_.firstByte = Since(start_, now);
        result_.lineBytes += static_cast<std::size_t>(n);
        result_.lineText.append(buf, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EAGAIN) break;
      if (n < 0 && errno == EINTR) continue;
      lineOpen_ = false;  // EIO: the process has let go of the line
      break;
    }
    if (result_.markerSeen < 0 && !plan_.marker.empty() &&
        result_.lineText.find(plan_.marker) != std::string::npos) {
      result_.markerSeen = Since(start_, now);
      result_.cpuAtMarker = ProcessCpu(pid_);
    }
    Answer();
    // A long display need not be kept; prompts are looked for in what came since the last one.
    if (!plan_.keepLine && next_ == plan_.script.size() && result_.lineText.size() > (1u << 16) &&
        (plan_.marker.empty() || result_.markerSeen >= 0)) {
      result_.lineText.erase(0, result_.lineText.size() - 256);
      answeredUpTo_ = 0;
    }
  }

  void Answer() {
    while (lineOpen_ && next_ < plan_.script.size()) {
      const Step& step = plan_.script[next_];
      const std::size_t at = result_.lineText.find(step.prompt, answeredUpTo_);
      if (at == std::string::npos) return;
      answeredUpTo_ = at + step.prompt.size();
      [[maybe_unused]] ssize_t w = ::write(line_.master(), step.reply.data(), step.reply.size());
      ++next_;
    }
  }

  void DrainScreen() {
    if (!screen_ || !screenOpen_) return;
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(screen_->master(), buf, sizeof buf);
      if (n > 0) {
        result_.screenBytes += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EAGAIN) break;
      if (n < 0 && errno == EINTR) continue;
      screenOpen_ = false;
      break;
    }
  }

  void Reap() {
    rusage ru{};
    ::wait4(pid_, &result_.status, 0, &ru);
    result_.wall = Since(start_, std::chrono::steady_clock::now());
    result_.userCpu = static_cast<double>(ru.ru_utime.tv_sec) + ru.ru_utime.tv_usec / 1e6;
    result_.systemCpu = static_cast<double>(ru.ru_stime.tv_sec) + ru.ru_stime.tv_usec / 1e6;
    result_.maxRssKb = ru.ru_maxrss;
  }

  static constexpr int kHeldLine = 100;

  ProcessPlan plan_;
  Pty line_;
  std::optional<Pty> screen_;
  pid_t pid_ = -1;
  SteadyTime start_;
  bool lineOpen_ = true;
  bool screenOpen_ = true;
  std::size_t next_ = 0;
  std::size_t answeredUpTo_ = 0;
  ProcessResult result_;
};

// Starts every session at once and drains them all until each has ended.
inline std::vector<ProcessResult> RunTogether(const std::vector<ProcessPlan>& plans) {
  std::vector<std::unique_ptr<Session>> sessions;
  for (const ProcessPlan& s : plans) sessions.push_back(std::make_unique<Session>(s));
  for (auto& s : sessions) s->Start();
  std::vector<bool> done(sessions.size(), false);
  std::size_t left = sessions.size();
  while (left > 0) {
    std::vector<pollfd> fds;
    for (std::size_t i = 0; i < sessions.size(); ++i)
      if (!done[i]) sessions[i]->AddPolls(fds);
    ::poll(fds.data(), fds.size(), 10);
    for (std::size_t i = 0; i < sessions.size(); ++i) {
      if (!done[i] && sessions[i]->Pump()) {
        done[i] = true;
        --left;
      }
    }
  }
  std::vector<ProcessResult> results;
  for (const auto& s : sessions) results.push_back(s->result());
  return results;
}

inline ProcessResult RunOne(const ProcessPlan& plan) {
  return RunTogether({plan}).front();
}

// A board as the tests build it: drive C: is the directory, the system directory C:\PCB with
// PCBOARD.DAT and PCBOARD.SYS, C:\PCB\MAIN with the USERS file and the caller log. The caller
// has logged on just now with hours to go, so that no time limit ends a benchmark.
class BenchBoard {
 public:
  explicit BenchBoard(std::string_view version = "QuizGate test board 14.1") {
    datLines = test::PcboardDatLines(version);
    caller.logonMinute = static_cast<std::uint16_t>(MinutesSinceMidnight(RealClock()));
    caller.timeLimit = 600;
    caller.minutesLeft = 600;
    users.resize(2);
  }

  void Write() const {
    std::filesystem::create_directories(dir.File("PCB/MAIN"));
    dir.Write("PCB/PCBOARD.DAT", test::PcboardDat(datLines));
    dir.Write("PCB/PCBOARD.SYS", test::PcboardSys(caller));
    dir.Write("PCB/MAIN/USERS", test::UsersFile(users));
  }

  // The environment a door on this board runs with.
  std::vector<std::pair<std::string, std::string>> Env() const {
    return {{"DOSDRIVE_C", dir.path()}};
  }

  test::ScratchDir dir;
  std::vector<std::string> datLines;
  test::CallerSys caller;
  std::vector<test::UserFields> users;
};

// The program beside the running benchmark (they are built into one directory).
inline std::string Beside(std::string_view name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace qg::bench
