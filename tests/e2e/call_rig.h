#pragma once
// Whole calls of the real quizgate program: a terminal at the far end of a pseudo-terminal read
// by libvterm (the caller's, whose line is the slave side through COMDEV, or the node's own),
// the program run under faketime with a bounded wait for its end, and qgset building question
// sets from TOML written by the test. Every wait has a deadline, so a stuck door fails the test
// instead of hanging it.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/pty_pair.h"
#include "support/scratch_dir.h"
#include "support/socket_line.h"

namespace qg::e2e {

// A terminal at the far end of the door's line, as a person sees it: a terminal emulator
// (libvterm) shows what the door writes on its side. The line is a pseudo-terminal (the caller's
// line through COMDEV, or the node's own terminal) or a socket a board hands the door
// (testing::SocketLine). Rows and columns are counted from 1, as on the door's own screen. The
// caller's line carries the PC character set; the node's own terminal is drawn by the door in
// UTF-8.
struct TerminalSide {
  enum Side { kCallersLine, kNodesTerminal };
};

template <class Line>
class BasicTerminal : public TerminalSide {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  // How long a wait for the door lasts at the most, so that a stuck door fails the test.
  static constexpr int kPatienceSeconds = 30;

  // lineArgs make the line (a pseudo-terminal is kRows by kCols unless they say otherwise).
  template <class... LineArgs>
  explicit BasicTerminal(Side side, LineArgs&&... lineArgs)
      : line_(std::forward<LineArgs>(lineArgs)...) {
    vt_ = vterm_new(kRows, kCols);
    vterm_set_utf8(vt_, side == kNodesTerminal ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    line_.StartReading();
  }
  ~BasicTerminal() {
    line_.HangUp();
    vterm_free(vt_);
  }
  BasicTerminal(const BasicTerminal&) = delete;
  BasicTerminal& operator=(const BasicTerminal&) = delete;

  bool ok() const { return line_.ok(); }
  Line& line() { return line_; }
  // The door's end, as a descriptor and (a pseudo-terminal's) by its name.
  int slave() const { return line_.doorSide(); }
  std::string SlaveName() const { return line_.SlaveName(); }

  void Type(std::string_view keys) { line_.Type(keys); }
  // The person hangs up, which the door sees as the carrier gone.
  void HangUp() { line_.HangUp(); }

  // Everything the door sent, as the terminal reads it.
  std::string Received() { return line_.Received(); }
  // Waits until text arrives at or after byte from: the byte just past it, npos when it never
  // came.
  std::size_t WaitPast(std::string_view text, std::size_t from = 0,
                       int seconds = kPatienceSeconds) {
    return line_.WaitPast(text, from, seconds);
  }
  // Whether text arrives within the wait.
  bool WaitFor(std::string_view text, std::size_t from = 0, int seconds = kPatienceSeconds) {
    return line_.WaitFor(text, from, seconds);
  }
  // Waits for the prompt and answers it: the byte past the prompt, npos when it never came.
  std::size_t Answer(std::string_view prompt, std::string_view keys, std::size_t from = 0) {
    const std::size_t at = WaitPast(prompt, from);
    if (at != std::string::npos) Type(keys);
    return at;
  }
  // Everything written to the door's end so far has reached the screen: a marker written behind
  // it (a window title, which shows nowhere) has arrived.
  bool Sync() {
    const std::string marker = "\x1b]2;sync" + std::to_string(++syncs_) + "\x07";
    if (::write(slave(), marker.data(), marker.size()) != static_cast<ssize_t>(marker.size())) {
      return false;
    }
    return WaitFor(marker);
  }

  // The screen as it stands.
  VTermScreenCell Cell(int row, int col) {
    Feed();
    return CellShown(row, col);
  }
  // A row, trailing blanks removed; a character beyond one byte shows as "?".
  std::string Row(int row) {
    Feed();
    return RowShown(row);
  }
  // All rows, each ended by a line feed.
  std::string Text() {
    Feed();
    std::string all;
    for (int row = 1; row <= kRows; ++row) all += RowShown(row) + "\n";
    return all;
  }
  // The cell of the first character of text on the screen; an empty cell when it is not there.
  VTermScreenCell CellOf(std::string_view text) {
    Feed();
    for (int row = 1; row <= kRows; ++row) {
      const std::size_t at = RowShown(row).find(text);
      if (at != std::string::npos) return CellShown(row, static_cast<int>(at) + 1);
    }
    return VTermScreenCell{};
  }
  // Every cell of the screen as it stands, row by row: each cell's character with its colours
  // and attributes (foreground/background as the terminal holds them, b bold, k blink,
  // r reverse, u underline), so that two screens compare cell for cell and colour for colour.
  std::vector<std::string> Cells() {
    Feed();
    std::vector<std::string> rows;
    for (int row = 1; row <= kRows; ++row) {
      std::string s;
      for (int col = 1; col <= kCols; ++col) {
        const VTermScreenCell cell = CellShown(row, col);
        const std::uint32_t ch = cell.chars[0];
        s += ch == 0 ? ' ' : ch < 256 ? static_cast<char>(ch) : '?';
        s += '{' + ColourText(cell.fg) + '/' + ColourText(cell.bg);
        if (cell.attrs.bold) s += 'b';
        if (cell.attrs.blink) s += 'k';
        if (cell.attrs.reverse) s += 'r';
        if (cell.attrs.underline) s += 'u';
        s += '}';
      }
      rows.push_back(s);
    }
    return rows;
  }
  // Where the cursor stands.
  VTermPos Cursor() {
    Feed();
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return VTermPos{pos.row + 1, pos.col + 1};
  }

  // Waits until the screen satisfies shown.
  bool WaitUntil(const std::function<bool()>& shown, int seconds = kPatienceSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!shown()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // Waits until text stands on some row.
  bool Shows(std::string_view text, int seconds = kPatienceSeconds) {
    return WaitUntil([&] { return Text().find(text) != std::string::npos; }, seconds);
  }
  // Waits until a row starts with start.
  bool ShowsOnRow(int row, std::string_view start) {
    return WaitUntil([&] { return Row(row).rfind(start, 0) == 0; });
  }

 private:
  VTermScreenCell CellShown(int row, int col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    return cell;
  }
  std::string RowShown(int row) {
    std::string s;
    for (int col = 1; col <= kCols; ++col) {
      const std::uint32_t ch = CellShown(row, col).chars[0];
      s += ch == 0 ? ' ' : ch < 256 ? static_cast<char>(ch) : '?';
    }
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  static std::string ColourText(const VTermColor& c) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return "d";
    if (VTERM_COLOR_IS_INDEXED(&c)) return std::to_string(c.indexed.idx);
    return std::to_string(c.rgb.red) + "," + std::to_string(c.rgb.green) + "," +
           std::to_string(c.rgb.blue);
  }
  // What arrived since the last look goes to the emulator.
  void Feed() {
    const std::string all = line_.Received();
    if (all.size() > fed_) vterm_input_write(vt_, all.data() + fed_, all.size() - fed_);
    fed_ = all.size();
  }

  Line line_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::size_t fed_ = 0;
  int syncs_ = 0;
};

// The terminal on a pseudo-terminal, and a caller's client on a socket.
using Terminal = BasicTerminal<testing::PtyPair>;
using SocketTerminal = BasicTerminal<testing::SocketLine>;

// The foreground colour of a cell as an index of the 16 colours, -1 for any other colour.
inline int ForegroundIndex(const VTermScreenCell& cell) {
  return VTERM_COLOR_IS_INDEXED(&cell.fg) ? cell.fg.indexed.idx : -1;
}
inline int BackgroundIndex(const VTermScreenCell& cell) {
  return VTERM_COLOR_IS_INDEXED(&cell.bg) ? cell.bg.indexed.idx : -1;
}

struct Outcome {
  bool exited = false;  // ended by itself within the wait
  int code = -1;
};

// A file a program's output is sent to (Stdio), read back once the program has ended.
class OutputFile {
 public:
  explicit OutputFile(std::string path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  ~OutputFile() { ::close(fd_); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  int fd() const { return fd_; }
  std::string Text() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
  int fd_ = -1;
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

// What a program run to its end wrote: its exit code (-1 when it did not exit by itself within
// the wait), its standard output and its standard error.
struct Caught {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs argv with nothing on standard input (no terminal) and its output and error caught in
// files of scratch.
inline Caught RunCaught(std::vector<std::string> argv, const test::ScratchDir& scratch,
                        int seconds = 60) {
  OutputFile out(scratch.File(".stdout")), err(scratch.File(".stderr"));
  Process program(std::move(argv), Stdio{-1, out.fd(), err.fd()});
  const Outcome o = program.Wait(seconds);
  return Caught{o.exited ? o.code : -1, out.Text(), err.Text()};
}

// The words that run a program under faketime (fakeTime such as "@1992-12-02 10:00:00"). The
// library is loaded directly where it was found: the faketime program keeps a shared-memory
// segment named by its process id, which a wrapper killed at the end of a test leaves behind,
// and a later wrapper given the same id then fails to start.
inline std::vector<std::string> FakeTimePrefix(const std::string& fakeTime) {
#ifdef QG_LIBFAKETIME
  return {"env", "LD_PRELOAD=" QG_LIBFAKETIME, "FAKETIME=" + fakeTime};
#else
  return {"faketime", "-f", fakeTime};
#endif
}

// quizgate with args under faketime (fakeTime as for FakeTimePrefix).
inline std::vector<std::string> DoorCommand(const std::vector<std::string>& args,
                                            const std::string& fakeTime) {
  std::vector<std::string> argv{QG_BINARY_DIR "/quizgate"};
  if (!fakeTime.empty()) {
    const std::vector<std::string> prefix = FakeTimePrefix(fakeTime);
    argv.insert(argv.begin(), prefix.begin(), prefix.end());
  }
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
