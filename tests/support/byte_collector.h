#pragma once
// What a program writes to its end of a line, collected from the other end by a reader thread
// so that the program never blocks on a full buffer, with waits for a text to arrive. A view
// may decode what arrived (a telnet client shows the data bytes, not the protocol's doubling).

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace qg::testing {

class ByteCollector {
 public:
  using View = std::string (*)(const std::string& raw);
  explicit ByteCollector(View view = nullptr) : view_(view) {}
  ~ByteCollector() { Stop(); }
  ByteCollector(const ByteCollector&) = delete;
  ByteCollector& operator=(const ByteCollector&) = delete;

  // Starts reading fd; it must stay open until Stop.
  void Start(int fd) {
    fd_ = fd;
    reader_ = std::thread([this] { Read(); });
  }
  void Stop() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
  }

  // Waits up to seconds (a generous bound, for a stuck program) until what arrived, from offset
  // `from` on, contains text: the offset just past it, or npos when it never came.
  std::size_t WaitPast(std::string_view text, std::size_t from, int seconds) {
    std::unique_lock<std::mutex> lock(mu_);
    std::size_t at = std::string::npos;
    cv_.wait_for(lock, std::chrono::seconds(seconds), [&] {
      at = Shown().find(text, from);
      return at != std::string::npos;
    });
    return at == std::string::npos ? at : at + text.size();
  }
  // What arrived, as the view shows it.
  std::string Received() {
    std::lock_guard<std::mutex> lock(mu_);
    return Shown();
  }
  // What arrived, byte for byte.
  std::string Raw() {
    std::lock_guard<std::mutex> lock(mu_);
    return received_;
  }

 private:
  std::string Shown() const { return view_ != nullptr ? view_(received_) : received_; }
  void Read() {
    char buf[4096];
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) {
        // The program's end is closed for now (EIO on a pseudo-terminal); it may be opened
        // again.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      std::lock_guard<std::mutex> lock(mu_);
      received_.append(buf, static_cast<std::size_t>(n));
      cv_.notify_all();
    }
  }

  View view_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::string received_;
};

}  // namespace qg::testing
