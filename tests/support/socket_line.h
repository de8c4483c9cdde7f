#pragma once
// A caller's connection as a board hands it to a door: a connected pair of sockets, the door's
// end inherited by the program the test starts (and then closed here, as the board lets go of
// it), the far end the caller's client. A telnet client shows the data bytes of what arrives:
// IAC IAC is one byte 255.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "support/byte_collector.h"

namespace qg::testing {

class SocketLine {
 public:
  enum Client { kRawClient, kTelnetClient };
  explicit SocketLine(Client client = kRawClient)
      : collector_(client == kTelnetClient ? TelnetData : nullptr) {
    int fds[2] = {-1, -1};
    ok_ = ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0;
    door_ = fds[0];
    far_ = fds[1];
    ::fcntl(far_, F_SETFD, FD_CLOEXEC);  // a program started inherits only the door's end
  }
  ~SocketLine() {
    collector_.Stop();
    if (door_ >= 0) ::close(door_);
    if (far_ >= 0) ::close(far_);
  }
  SocketLine(const SocketLine&) = delete;
  SocketLine& operator=(const SocketLine&) = delete;

  bool ok() const { return ok_; }
  int doorSide() const { return door_; }
  // The door holds its end now; the test lets go of its copy.
  void CloseDoorEnd() {
    ::close(door_);
    door_ = -1;
  }

  void StartReading() { collector_.Start(far_); }
  // The caller hangs up: the door sees the end of the connection.
  void HangUp() { ::shutdown(far_, SHUT_RDWR); }
  // The client sends bytes as they stand.
  void Type(std::string_view bytes) {
    [[maybe_unused]] const ssize_t n = ::write(far_, bytes.data(), bytes.size());
  }
  std::size_t WaitPast(std::string_view text, std::size_t from, int seconds) {
    return collector_.WaitPast(text, from, seconds);
  }
  bool WaitFor(std::string_view text, std::size_t from, int seconds) {
    return WaitPast(text, from, seconds) != std::string::npos;
  }
  std::string Received() { return collector_.Received(); }
  std::string Raw() { return collector_.Raw(); }

 private:
  static std::string TelnetData(const std::string& raw) {
    std::string data;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      data += raw[i];
      if (raw[i] == '\xff' && i + 1 < raw.size() && raw[i + 1] == '\xff') ++i;
    }
    return data;
  }

  ByteCollector collector_;
  bool ok_ = false;
  int door_ = -1;
  int far_ = -1;
};

}  // namespace qg::testing
