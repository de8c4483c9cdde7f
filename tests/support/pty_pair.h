#pragma once
// A pseudo-terminal for tests of the local console: the door's side is `slave`; everything the
// door draws is collected from `master` by a reader thread, so drawing never blocks on a full
// buffer.

#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace qg::testing {

class PtyPair {
 public:
  explicit PtyPair(int rows = 25, int cols = 80) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ok_ = openpty(&master, &slave, nullptr, nullptr, &ws) == 0;
  }
  ~PtyPair() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
    if (reader_.joinable()) reader_.join();
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return ok_; }

  // Starts collecting what the door's side writes.
  void StartReading() {
    reader_ = std::thread([this] {
      char buf[4096];
      for (;;) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        std::lock_guard<std::mutex> lock(mu_);
        received_.append(buf, static_cast<std::size_t>(n));
        cv_.notify_all();
      }
    });
  }

  // Waits (at most a generous bound, for a stuck door) until the bytes received from offset
  // `from` on contain text.
  bool WaitFor(std::string_view text, std::size_t from = 0) {
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(10),
                        [&] { return received_.find(text, from) != std::string::npos; });
  }

  std::string Received() {
    std::lock_guard<std::mutex> lock(mu_);
    return received_;
  }

  // Types bytes at the door's terminal.
  void Type(std::string_view bytes) {
    [[maybe_unused]] ssize_t n = write(master, bytes.data(), bytes.size());
  }

  int master = -1;
  int slave = -1;

 private:
  bool ok_ = false;
  std::thread reader_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::string received_;
};

inline bool SameTermios(const termios& a, const termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
      a.c_lflag != b.c_lflag || cfgetispeed(&a) != cfgetispeed(&b) ||
      cfgetospeed(&a) != cfgetospeed(&b))
    return false;
  for (int i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return true;
}

}  // namespace qg::testing
