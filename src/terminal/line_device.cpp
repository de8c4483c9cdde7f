/*
 * Turns a line name into one or two descriptors and moves bytes over them without blocking,
 * whether they are a tty, a socket or a pipe. OpenLineDevice reads the name and builds the device,
 * which still needs its Open before the line is raw and non-blocking. Open records what it finds
 * before it changes anything, and Restore or the destructor puts that record back. Between the
 * two, Read and Write report bytes moved, nothing now, or a hang-up, and Wait is where a caller
 * sleeps. LeadsToLine follows the same naming rules to compare a descriptor with a line without
 * opening it.
 */
#include "terminal/line_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "terminal/com_port.h"
#include "terminal/telnet_line.h"

#if defined(__linux__)
#include <linux/serial.h>
#endif

namespace qg {

namespace {

// Errors that only mean "not now".
bool IsTransient(int err) {
  return err == EAGAIN || err == EWOULDBLOCK || err == EINTR;
}

bool IsSocket(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

bool IsFifo(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

bool Readable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeoutMs) > 0;
}

bool Writable(int fd, int timeoutMs) {
  pollfd p{fd, POLLOUT, 0};
  return poll(&p, 1, timeoutMs) > 0;
}

// The line's terminal settings: 8 bits, no echo, no line editing, no signals, no output
// processing and no flow control by the driver (Ctrl-S and Ctrl-Q are the door's business).
// Faulty bytes and breaks are thrown away, as the receive step always did. Speed and
// modem-control settings stay as found.
termios RawSettings(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                      IXOFF | IXANY | INPCK);
  t.c_iflag |= IGNBRK | IGNPAR;
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CRTSCTS);
  t.c_cflag |= CS8 | CREAD;
  // VMIN 1 keeps an idle tty from returning 0 bytes, which Read would take for a hang-up; with
  // O_NONBLOCK it gives EAGAIN instead.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

// A write that cannot raise SIGPIPE: a socket uses MSG_NOSIGNAL; a pipe blocks the signal for
// the write and takes back a SIGPIPE the write raised, so EPIPE is all that is seen.
ssize_t WriteQuietly(int fd, const std::uint8_t* buf, std::size_t n, bool socket, bool fifo) {
  if (socket) return send(fd, buf, n, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (!fifo) return write(fd, buf, n);
  sigset_t pipeSet;
  sigset_t oldMask;
  sigset_t pending;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  // Looked at before the write, so that a SIGPIPE already waiting from elsewhere is left for its
  // own receiver.
  sigpending(&pending);
  bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipeSet, &oldMask);
  ssize_t r = write(fd, buf, n);
  int err = errno;
  if (r < 0 && err == EPIPE && !alreadyPending) {
    // The zero timeout takes the signal without waiting. It must be taken before the old mask
    // returns, or it would be delivered at that moment.
    timespec zero{};
    sigtimedwait(&pipeSet, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
  // The signal calls above may change errno, and Write decides between "not now" and a hang-up by
  // it.
  errno = err;
  return r;
}

class FdLineDevice final : public LineDevice {
 public:
  FdLineDevice(int in, int out, bool ownsFds) : in_(in), out_(out), ownsFds_(ownsFds) {}

  ~FdLineDevice() override {
    // The settings go back while the descriptors are still open; once closed they could not be
    // reached.
    if (opened_) Restore();
    if (ownsFds_) {
      close(in_);
      if (out_ != in_) close(out_);
    }
  }

  bool Open() override {
    std::vector<int> fds{in_};
    if (out_ != in_) fds.push_back(out_);
    // This first pass only reads, so a bad descriptor fails with nothing changed. It also matters
    // when in and out share one open file, as standard input and output often do: saving after the
    // first was changed would record O_NONBLOCK as the original state of the second.
    for (int fd : fds) {
      Saved s{fd, fcntl(fd, F_GETFL), false, {}};
      if (s.flags < 0) {
        saved_.clear();
        return false;
      }
      s.isTty = isatty(fd) == 1 && tcgetattr(fd, &s.settings) == 0;
      saved_.push_back(s);
    }
    for (const Saved& s : saved_) {
      if (s.isTty) {
        termios raw = RawSettings(s.settings);
        tcsetattr(s.fd, TCSANOW, &raw);
      }
      fcntl(s.fd, F_SETFL, s.flags | O_NONBLOCK);
    }
    socketOut_ = IsSocket(out_);
    fifoOut_ = IsFifo(out_);
    int bits = 0;
    // Being a tty is not enough: the driver must also answer for its modem lines, so a terminal
    // without them does not count as serial.
    serial_ = isatty(in_) == 1 && ioctl(in_, TIOCMGET, &bits) == 0;
    opened_ = true;
    nonBlocking_ = true;
    return true;
  }

  void Restore() override {
    if (!opened_) return;
    // Goes from the newest record to the oldest, so if a descriptor was saved twice the state
    // found first is the one that stays.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->isTty) tcsetattr(it->fd, TCSANOW, &it->settings);
      fcntl(it->fd, F_SETFL, it->flags);
    }
    saved_.clear();
    opened_ = false;
    nonBlocking_ = false;
  }

  Transfer Read(std::uint8_t* buf, std::size_t n) override {
    // Outside Open and Restore the descriptor may block, so a poll with no wait stands in for
    // O_NONBLOCK.
    if (!nonBlocking_ && !Readable(in_, 0)) return {};
    // n must be above 0: a read of no bytes returns 0 and would pass for end of file.
    ssize_t r = read(in_, buf, n);
    if (r > 0) return {static_cast<std::size_t>(r), false};
    if (r < 0 && IsTransient(errno)) return {};
    return {0, true};  // end of file, EIO after a hang-up, a reset connection
  }

  Transfer Write(const std::uint8_t* buf, std::size_t n) override {
    if (n == 0) return {};
    if (!nonBlocking_ && !Writable(out_, 0)) return {};
    ssize_t r = WriteQuietly(out_, buf, n, socketOut_, fifoOut_);
    // The count may be less than n; the caller keeps the rest and sends it later.
    if (r >= 0) return {static_cast<std::size_t>(r), false};
    if (IsTransient(errno)) return {};
    return {0, true};  // EPIPE, EIO, a reset connection: the peer is gone
  }

  bool Wait(bool forWrite, int timeoutMs) override {
    // Input is watched even when waiting to write, so a true result with forWrite may mean only
    // that a byte arrived.
    pollfd p[2] = {{in_, POLLIN, 0}, {out_, POLLOUT, 0}};
    nfds_t count = 1;
    if (forWrite) {
      if (out_ == in_) {
        p[0].events |= POLLOUT;
      } else {
        count = 2;
      }
    }
    int r = poll(p, count, timeoutMs);
    // A failed poll (-1, as when a signal interrupts it) also gives true, so the caller must try
    // the transfer and not count on a byte.
    return r != 0;
  }

  int ReadFd() const override { return in_; }
  bool IsSerialTty() const override { return serial_; }

  std::optional<int> ModemLines() override {
    int bits = 0;
    if (!serial_ || ioctl(in_, TIOCMGET, &bits) != 0) return std::nullopt;
    return bits;
  }

  void SetModemLines(int bits, bool on) override {
    // TIOCMBIS and TIOCMBIC touch just the bits given; the other modem lines keep their state.
    if (serial_) ioctl(in_, on ? TIOCMBIS : TIOCMBIC, &bits);
  }

  std::optional<LineCounters> ErrorCounts() override {
#if defined(TIOCGICOUNT)
    serial_icounter_struct c{};
    if (serial_ && ioctl(in_, TIOCGICOUNT, &c) == 0) {
      return LineCounters{static_cast<std::uint32_t>(c.overrun),
                          static_cast<std::uint32_t>(c.parity), static_cast<std::uint32_t>(c.frame),
                          static_cast<std::uint32_t>(c.brk)};
    }
#endif
    return std::nullopt;
  }

 private:
  struct Saved {
    int fd;
    int flags;
    bool isTty;
    termios settings;
  };

  int in_;
  int out_;
  bool ownsFds_;
  bool opened_ = false;
  bool nonBlocking_ = false;
  bool socketOut_ = false;
  bool fifoOut_ = false;
  bool serial_ = false;
  std::vector<Saved> saved_;
};

// "fd:N" with N decimal digits only.
bool ParseFdName(const std::string& name, int* fd) {
  constexpr std::string_view kPrefix = "fd:";
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  long n = 0;
  for (std::size_t i = kPrefix.size(); i < name.size(); ++i) {
    char c = name[i];
    // The limit is tested before the next digit is added, so n cannot overflow: 1000000 may still
    // grow to 10000009, and a digit after that is refused.
    if (c < '0' || c > '9' || n > 1000000) return false;
    n = n * 10 + (c - '0');
  }
  *fd = static_cast<int>(n);
  return true;
}

// The same open file or socket, or two openings of the same device.
bool SameFile(const struct stat& a, const struct stat& b) {
  // Device nodes are compared by the device they stand for, so two different paths to one serial
  // port match.
  if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool FdIsFile(const struct stat& st, int fd) {
  struct stat other {};
  return fd >= 0 && fstat(fd, &other) == 0 && SameFile(st, other);
}

}  // namespace

bool LeadsToLine(int fd, const std::string& comdev, std::uint16_t comPort, int stdioIn,
                 int stdioOut) {
  if (comdev.starts_with(kTelnetPrefix)) {
    return LeadsToLine(fd, comdev.substr(kTelnetPrefix.size()), comPort, stdioIn, stdioOut);
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  if (comdev == "stdio") return FdIsFile(st, stdioIn) || FdIsFile(st, stdioOut);
  int lineFd = -1;
  if (comdev.compare(0, 3, "fd:") == 0) return ParseFdName(comdev, &lineFd) && FdIsFile(st, lineFd);
  // Settled here, before a port number of 0 can be turned into a device path.
  if (comdev.empty() && comPort == 0) return false;
  const std::string path = comdev.empty() ? DefaultComDevice(comPort) : comdev;
  struct stat device {};
  return stat(path.c_str(), &device) == 0 && SameFile(st, device);
}

std::unique_ptr<LineDevice> MakeFdLineDevice(int in, int out, bool ownsFds) {
  return std::make_unique<FdLineDevice>(in, out, ownsFds);
}

bool LineOnStandardIo(std::string_view comdev) {
  if (comdev.starts_with(kTelnetPrefix)) comdev.remove_prefix(kTelnetPrefix.size());
  return comdev == "stdio";
}

std::unique_ptr<LineDevice> OpenLineDevice(const std::string& comdev, std::uint16_t comPort,
                                           int stdioIn, int stdioOut) {
  if (comdev.starts_with(kTelnetPrefix)) {
    // The inner line is made first; if that fails, null is passed on with no telnet layer built.
    std::unique_ptr<LineDevice> inner =
        OpenLineDevice(comdev.substr(kTelnetPrefix.size()), comPort, stdioIn, stdioOut);
    return inner ? MakeTelnetLineDevice(std::move(inner)) : nullptr;
  }
  if (comdev == "stdio") return MakeFdLineDevice(stdioIn, stdioOut, false);
  int fd = -1;
  if (comdev.compare(0, 3, "fd:") == 0) {
    // A name that starts with "fd:" is never tried as a path, so "fd:3x" fails with EINVAL.
    if (!ParseFdName(comdev, &fd)) {
      errno = EINVAL;
      return nullptr;
    }
    if (fcntl(fd, F_GETFD) < 0) return nullptr;  // errno EBADF
    return MakeFdLineDevice(fd, fd, false);
  }
  std::string path = comdev.empty() ? DefaultComDevice(comPort) : comdev;
  // O_NONBLOCK keeps the open from waiting for carrier on a serial port, and O_NOCTTY keeps the
  // port from becoming the door's controlling terminal.
  fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // Of the lines made here, just this one owns its descriptor; those named "stdio" or "fd:N" stay
  // open when the device is destroyed.
  return MakeFdLineDevice(fd, fd, true);
}

}  // namespace qg
