// The caller's line on real descriptors: a pseudo-terminal (the door on the slave side, the
// test playing the caller on the master), a socket pair and pipes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "terminal/serial_line.h"

namespace qg {
namespace {

// Test steps that wait poll in slices of this many milliseconds, at most kSlices times.
constexpr int kSliceMs = 20;
// Together this allows a step about five seconds, far below the 60 seconds after which the alarm
// ends the whole run.
constexpr int kSlices = 250;

// A full descriptor is waited for and tried again, so a partial write or EAGAIN loses nothing. The
// function returns void because ASSERT needs that; a failed write leaves this helper, not the test
// that called it.
void WriteAll(int fd, std::string_view s) {
  while (!s.empty()) {
    ssize_t r = write(fd, s.data(), s.size());
    if (r < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, kSliceMs);
      continue;
    }
    ASSERT_GT(r, 0) << "peer write failed";
    s.remove_prefix(static_cast<std::size_t>(r));
  }
}

// Reads from the peer's side until n bytes came or the slices run out.
std::string PeerRead(int fd, std::size_t n) {
  std::string got;
  for (int i = 0; i < kSlices && got.size() < n; ++i) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kSliceMs) <= 0) continue;
    char buf[4096];
    // The size is capped at what is still missing, so bytes beyond n stay in the descriptor for
    // the next call. A test can thus read one answer and then check what follows it.
    ssize_t r = read(fd, buf, std::min(sizeof buf, n - got.size()));
    // End of input or an error ends the reading early. The caller then gets a shorter string, and
    // its comparison fails.
    if (r <= 0) break;
    got.append(buf, static_cast<std::size_t>(r));
  }
  return got;
}

// What the door reads until the byte `end` arrives (included) or the slices run out.
std::string DoorReadUntil(SerialLine& line, char end) {
  std::string got;
  for (int i = 0; i < kSlices; ++i) {
    while (line.CharReady()) {
      got.push_back(static_cast<char>(line.ReadChar()));
      // Bytes behind `end` are left unread in the line, so a later CharReady still finds them.
      if (got.back() == end) return got;
    }
    // The wait ends as soon as something arrives. If the line has lost its descriptor, Fd() is -1,
    // which poll ignores, and the call simply sleeps for one slice.
    pollfd p{line.Fd(), POLLIN, 0};
    poll(&p, 1, kSliceMs);
  }
  // The added text makes a time-out visible in the failure message and keeps a partial answer from
  // matching what was expected.
  return got + "<time-out>";
}

// Waits until the door's descriptor holds n unread bytes, so that one pump sees them all.
void WaitQueued(int fd, int n) {
  for (int i = 0; i < kSlices; ++i) {
    int queued = 0;
    if (ioctl(fd, FIONREAD, &queued) == 0 && queued >= n) return;
    // A plain sleep, since poll ignores a negative descriptor. Waiting for POLLIN would return at
    // once when the first byte is there and turn the loop into a busy one.
    pollfd p{-1, 0, 0};
    poll(&p, 1, kSliceMs);
  }
  FAIL() << "the bytes never reached the door's side";
}

// The loss of the peer may take a moment to show on the descriptor, so the question is repeated.
// The result is false if the carrier is still there after the last slice.
bool CarrierGoneWithin(SerialLine& line) {
  for (int i = 0; i < kSlices; ++i) {
    if (!line.CarrierPresent()) return true;
    pollfd p{-1, 0, 0};
    poll(&p, 1, kSliceMs);
  }
  return false;
}

// The members are compared one by one because a termios may also hold padding or further members,
// which a comparison of raw memory would include.
bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc) &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// A pseudo-terminal pair; the test keeps a slave descriptor of its own to look at the
// settings (and, with fd:N, to hand over).
class PtyLine : public ::testing::Test {
 protected:
  void SetUp() override {
    alarm(60);  // a hanging test fails instead of blocking the suite
    // O_NOCTTY keeps the pair from becoming the controlling terminal of the test process, where a
    // hang-up could send it a signal. The slave cannot be opened before grantpt and unlockpt have
    // succeeded.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    char name[128];
    ASSERT_EQ(ptsname_r(master_, name, sizeof name), 0);
    slavePath_ = name;
    slave_ = open(name, O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    // Settings a BBS might leave: cooked, echoing, XON/XOFF, 7 bits even parity, 2400 baud.
    termios t{};
    ASSERT_EQ(tcgetattr(slave_, &t), 0);
    t.c_iflag |= ICRNL | IXON | ISTRIP;
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    // CSIZE covers several bits, so the old size is cleared before CS7 is set; otherwise the bits
    // of both sizes would mix.
    t.c_cflag = (t.c_cflag & ~CSIZE) | CS7 | PARENB;
    cfsetspeed(&t, B2400);
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &t), 0);
    // tcsetattr may succeed without applying everything it was asked for, so the settings are read
    // back. Later comparisons use what the terminal really had when the door found it.
    ASSERT_EQ(tcgetattr(slave_, &found_), 0);
  }
  void TearDown() override {
    // The line goes first, because closing it may still need the descriptor and the settings
    // behind it. HangUp sets both descriptors to -1, so they are not closed a second time here.
    line_.reset();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
    alarm(0);
  }

  // Port and device are filled in only where the test left them empty. A local call or a port
  // without an address thus still gets a valid device name, and not opening it is the line's own
  // decision. The reference is valid until line_ is reset or Open is called again.
  SerialLine& Open(LineSettings s = {}) {
    if (s.comPort == 0) s.comPort = 1;
    if (s.comdev.empty()) s.comdev = slavePath_;
    line_ = std::make_unique<SerialLine>(s);
    line_->OpenPort();
    return *line_;
  }
  void HangUp() {
    close(master_);
    master_ = -1;
    close(slave_);
    slave_ = -1;
  }

  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  termios found_{};
  std::unique_ptr<SerialLine> line_;
};

TEST_F(PtyLine, TextTravelsBothWaysUnchangedInRawMode) {
  SerialLine& line = Open();
  ASSERT_EQ(line.comPort(), 1);
  ASSERT_GE(line.Fd(), 0);
  EXPECT_FALSE(line.IsSerialTty()) << "a pseudo-terminal has no modem lines";
  EXPECT_TRUE(line.CarrierPresent());

  line.SendText("Hi\nthere\r\n\xC4\x13");
  EXPECT_EQ(PeerRead(master_, 12), "Hi\nthere\r\n\xC4\x13") << "no output processing";
  // Each byte would be changed by one of the settings made in SetUp: CR would become LF, 0x03
  // would raise a signal, and 0xC1 would lose bit 7 and arrive as 'A'.
  WriteAll(master_, "ok\r\x03\xC1~");
  EXPECT_EQ(DoorReadUntil(line, '~'), "ok\r\x03\xC1~") << "no echo, no CR mapping, no signals";
  line.SendText("!");
  EXPECT_EQ(PeerRead(master_, 1), "!") << "nothing echoed back before it";
}

TEST_F(PtyLine, ReadCharBlocksUntilTheCallerTypes) {
  SerialLine& line = Open();
  // The delay makes it likely that ReadChar is already blocked when the byte comes. The thread
  // uses the fixture's master_, so it is joined before the test ends.
  std::thread caller([this] {
    pollfd p{-1, 0, 0};
    poll(&p, 1, 50);
    WriteAll(master_, "Q");
  });
  EXPECT_EQ(line.ReadChar(), 'Q');
  caller.join();
}

struct ReceiveCase {
  const char* name;
  std::uint8_t pauseChar;
  bool strip7;
  std::string input;  // what the caller sends; "~" follows
  std::string delivered;
  int cancels;
};
void PrintTo(const ReceiveCase& c, std::ostream* os) {
  *os << c.name;
}

class ReceiveRules : public PtyLine, public ::testing::WithParamInterface<ReceiveCase> {};

TEST_P(ReceiveRules, DeliverWhatTheRingDriverKeeps) {
  const ReceiveCase& c = GetParam();
  LineSettings s;
  s.strip7 = c.strip7;
  SerialLine& line = Open(s);
  int cancels = 0;
  line.onCancel = [&] { ++cancels; };
  line.SetPauseChar(c.pauseChar);
  std::string input = c.input + "~";
  WriteAll(master_, input);
  // All bytes must be there before the first read. If the door pumped early, it could hand out
  // "AB" before Ctrl-K arrived to cancel it, and the result would depend on timing.
  WaitQueued(line.Fd(), static_cast<int>(input.size()));
  EXPECT_EQ(DoorReadUntil(line, '~'), c.delivered + "~");
  EXPECT_EQ(cancels, c.cancels);
}

// As numbers, Ctrl-S is 19 and 0xE3 is 227, the value ReadChar returns without a carrier. In the
// last case 0x8B becomes 0x0B and cancels, 0xE3 becomes 'c' and is kept, and 0x93 becomes 0x13 and
// pauses, so that 'X' is swallowed and "cab" remains.
INSTANTIATE_TEST_SUITE_P(
    Ring, ReceiveRules,
    ::testing::Values(ReceiveCase{"CtrlSPausesAndTheNextByteResumesUnseen", 19, false,
                                  "\x13"
                                  "AB",
                                  "B", 0},
                      ReceiveCase{"CtrlSWhilePausedResumes", 19, false,
                                  "\x13\x13"
                                  "A",
                                  "A", 0},
                      ReceiveCase{"CtrlSIsAKeyWhileAKeyIsAwaited", 255, false,
                                  "\x13"
                                  "A",
                                  "\x13"
                                  "A",
                                  0},
                      ReceiveCase{"PauseCharOfTheKeyWaitPauses", 255, false,
                                  "\xFF"
                                  "AB",
                                  "B", 0},
                      ReceiveCase{"CtrlKCancelsWhatWasReceivedAndIsNotDelivered", 19, false,
                                  "AB\x0B"
                                  "C",
                                  "C", 1},
                      ReceiveCase{"Byte227IsDropped", 19, false,
                                  "A\xE3"
                                  "B",
                                  "AB", 0},
                      ReceiveCase{"SevenBitLineStripsBit7", 19, true, "\xC1\xE2", "Ab", 0},
                      ReceiveCase{"EightBitLineKeepsBit7", 19, false, "\xC1\xE2", "\xC1\xE2", 0},
                      // Odd parity: "c" arrives as 0xE3, Ctrl-K as 0x8B, Ctrl-S as 0x93.
                      ReceiveCase{"SevenBitLineStripsBeforeItJudgesTheByte", 19, true,
                                  "\x8B\xE3"
                                  "a\x93"
                                  "Xb",
                                  "cab", 1}),
    test::CaseName());

TEST_F(PtyLine, PausedOutputWaitsInTheRingUntilTheCallerResumes) {
  SerialLine& line = Open();
  WriteAll(master_, "\x13");
  WaitQueued(line.Fd(), 1);
  line.Pump();
  ASSERT_TRUE(line.paused());
  line.SendText("abc");
  EXPECT_EQ(line.txCount(), 3) << "nothing leaves while paused";
  WriteAll(master_, "x");
  // WaitSent has to take in input while it waits. The resuming byte is read there, and without
  // that the pause would never end.
  line.WaitSent();
  EXPECT_EQ(PeerRead(master_, 3), "abc");
  EXPECT_FALSE(line.CharReady()) << "the resuming byte is dropped";
}

TEST_F(PtyLine, ClosePortGivesTheSettingsBackAsTheyWereFound) {
  SerialLine& line = Open();
  termios during{};
  ASSERT_EQ(tcgetattr(slave_, &during), 0);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(during.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
  EXPECT_EQ(during.c_oflag & OPOST, 0u);
  EXPECT_EQ(during.c_cflag & (CSIZE | PARENB), static_cast<tcflag_t>(CS8));
  EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B2400)) << "the speed is kept";

  line.ClosePort();
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(SameSettings(found_, after));
  EXPECT_TRUE(line.serialBios());
  line.SendText("bye");
  EXPECT_EQ(PeerRead(master_, 3), "bye") << "after closing, text goes out directly";
}

// O_NONBLOCK belongs to the open file description, which a handed-over descriptor shares with its
// owner. Unless the flags are put back, the owner's reads and writes would stay non-blocking after
// the door has left.
TEST_F(PtyLine, HandedOverDescriptorGetsItsFlagsBack) {
  int flagsBefore = fcntl(slave_, F_GETFL);
  LineSettings s;
  s.comdev = "fd:" + std::to_string(slave_);
  SerialLine& line = Open(s);
  ASSERT_EQ(line.Fd(), slave_);
  EXPECT_NE(fcntl(slave_, F_GETFL) & O_NONBLOCK, 0);
  line.ClosePort();
  EXPECT_EQ(fcntl(slave_, F_GETFL), flagsBefore);
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(SameSettings(found_, after));
  // The line is destroyed before the check, because its destructor is the last place where the
  // descriptor could be closed.
  line_.reset();
  EXPECT_GE(fcntl(slave_, F_GETFD), 0) << "a handed-over descriptor is not closed";
}

TEST_F(PtyLine, LocalCallOpensNothingAndDoesNothing) {
  LineSettings s;
  s.localCall = true;
  SerialLine& line = Open(s);
  EXPECT_EQ(line.comPort(), 0);
  EXPECT_EQ(line.Fd(), -1);
  termios t{};
  ASSERT_EQ(tcgetattr(slave_, &t), 0);
  EXPECT_TRUE(SameSettings(found_, t)) << "the line was not touched";
  line.SendText("secret");
  // The slave still has ECHO set, so the terminal itself returns the 'k' to the master with no
  // help from the door.
  WriteAll(master_, "k");
  EXPECT_FALSE(line.CharReady());
  EXPECT_FALSE(line.CarrierPresent());
  EXPECT_EQ(line.ReadChar(), 227);
  line.WaitSent();
  line.ClosePort();
  // The line still echoes as it did; had "secret" been sent it would come first.
  EXPECT_EQ(PeerRead(master_, 1), "k");
}

TEST_F(PtyLine, PortWithoutAddressOpensNothing) {
  // These variables could give port 5 an address from the environment of the test run, so they are
  // removed first.
  unsetenv("COMBASE");
  unsetenv("COMIRQ");
  LineSettings s;
  s.comPort = 5;
  SerialLine& line = Open(s);
  EXPECT_EQ(line.comPort(), 0);
  EXPECT_FALSE(line.CharReady());
  EXPECT_FALSE(line.CarrierPresent());
  termios t{};
  ASSERT_EQ(tcgetattr(slave_, &t), 0);
  EXPECT_TRUE(SameSettings(found_, t));
}

TEST_F(PtyLine, CallerHangingUpEndsTheCarrierAndReadCharGives227) {
  SerialLine& line = Open();
  ASSERT_TRUE(line.CarrierPresent());
  HangUp();
  EXPECT_TRUE(CarrierGoneWithin(line));
  EXPECT_EQ(line.ReadChar(), 227);
  // The line gives up its descriptor once the hang-up is known. The calls that follow must return
  // at once and queue nothing, since the bytes could not leave any more.
  EXPECT_EQ(line.Fd(), -1) << "nothing left to wait on";
  line.SendText("anyone there?");  // dropped, no crash
  line.WaitSent();
  line.WaitRoom();
  EXPECT_EQ(line.txCount(), 0);
  line.ClosePort();
}

// ---- sockets and pipes ----

struct PeerCase {
  const char* name;
  bool serialBios;
};
void PrintTo(const PeerCase& c, std::ostream* os) {
  *os << c.name;
}

class OtherLines : public ::testing::TestWithParam<PeerCase> {
 protected:
  void SetUp() override {
    alarm(60);
    // With the default action, a single SIGPIPE would end the test process, so surviving a write
    // to a closed peer is part of what these tests check.
    signal(SIGPIPE, SIG_DFL);  // the line must not rely on the door ignoring it
  }
  void TearDown() override { alarm(0); }
};

TEST_P(OtherLines, SocketPairCarriesTextAndItsHangUpIsALostCarrier) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  LineSettings s;
  s.comPort = 2;
  s.serialBios = GetParam().serialBios;
  // The descriptor is handed over and remains the test's own, which is why sv[0] is closed here
  // after the line is gone.
  s.comdev = "fd:" + std::to_string(sv[0]);
  {
    SerialLine line(s);
    line.OpenPort();
    ASSERT_EQ(line.comPort(), 2);
    line.SendText("hello");
    line.WaitSent();
    EXPECT_EQ(PeerRead(sv[1], 5), "hello");
    WriteAll(sv[1], "yes~");
    EXPECT_EQ(DoorReadUntil(line, '~'), "yes~");
    close(sv[1]);
    EXPECT_TRUE(CarrierGoneWithin(line));
    EXPECT_EQ(line.ReadChar(), 227);
    line.SendText("still there?");
    line.WaitSent();
    line.ClosePort();
  }
  close(sv[0]);
}

TEST_P(OtherLines, WritingToASocketWhosePeerIsGoneIsALostCarrier) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  LineSettings s;
  s.comPort = 1;
  s.serialBios = GetParam().serialBios;
  s.comdev = "fd:" + std::to_string(sv[0]);
  SerialLine line(s);
  line.OpenPort();
  shutdown(sv[1], SHUT_RD);  // the peer stops reading but its sending side stays open
  close(sv[1]);
  line.SendText("x");
  line.SendText("y");
  EXPECT_FALSE(line.CarrierPresent());
  close(sv[0]);
}

TEST_P(OtherLines, StdioOnPipesCarriesTextAndEndOfInputIsALostCarrier) {
  int toDoor[2];
  int fromDoor[2];
  ASSERT_EQ(pipe(toDoor), 0);
  ASSERT_EQ(pipe(fromDoor), 0);
  LineSettings s;
  s.comPort = 1;
  s.serialBios = GetParam().serialBios;
  s.comdev = "stdio";
  {
    // A pipe runs one way, so the line gets two descriptors: the reading end of the first pipe as
    // input and the writing end of the second as output. Fd() is the input one, as that is where
    // the door waits for the caller.
    SerialLine line(s, SerialLine::StdioFds{toDoor[0], fromDoor[1]});
    line.OpenPort();
    ASSERT_EQ(line.Fd(), toDoor[0]);
    line.SendText("menu");
    line.WaitSent();
    EXPECT_EQ(PeerRead(fromDoor[0], 4), "menu");
    WriteAll(toDoor[1], "1~");
    EXPECT_EQ(DoorReadUntil(line, '~'), "1~");
    close(toDoor[1]);
    EXPECT_TRUE(CarrierGoneWithin(line));
    EXPECT_EQ(line.ReadChar(), 227);
    line.ClosePort();
  }
  close(toDoor[0]);
  close(fromDoor[0]);
  close(fromDoor[1]);
}

TEST_P(OtherLines, WritingToAPipeNobodyReadsIsALostCarrierNotADeath) {
  int toDoor[2];
  int fromDoor[2];
  ASSERT_EQ(pipe(toDoor), 0);
  ASSERT_EQ(pipe(fromDoor), 0);
  // Nobody can read the door's output from here on. The writing end of the other pipe stays open
  // until the end, so the carrier cannot be lost through end of input; the failed write has to be
  // the cause.
  close(fromDoor[0]);
  LineSettings s;
  s.comPort = 1;
  s.serialBios = GetParam().serialBios;
  s.comdev = "stdio";
  {
    SerialLine line(s, SerialLine::StdioFds{toDoor[0], fromDoor[1]});
    line.OpenPort();
    line.SendText("is anyone reading?");
    line.WaitSent();
    EXPECT_FALSE(line.CarrierPresent());
    line.SendText("again");
    // A SIGPIPE that was blocked during the write would not kill the process but would stay
    // pending, and strike once it is unblocked. The empty set shows that none is waiting.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no SIGPIPE left behind";
  }
  close(toDoor[0]);
  close(toDoor[1]);
  close(fromDoor[1]);
}

// Each test for sockets and pipes runs once per driver, since both must treat the loss of the peer
// alike.
INSTANTIATE_TEST_SUITE_P(Drivers, OtherLines,
                         ::testing::Values(PeerCase{"Ring", false}, PeerCase{"Direct", true}),
                         test::CaseName());

// ---- names that cannot be opened ----

struct BadNameCase {
  const char* name;
  std::string comdev;
  int expectedErrno;
};
void PrintTo(const BadNameCase& c, std::ostream* os) {
  *os << c.name;
}

class BadLineNames : public ::testing::TestWithParam<BadNameCase> {};

TEST_P(BadLineNames, LeaveTheDoorWithoutAPort) {
  LineSettings s;
  s.comPort = 1;
  s.comdev = GetParam().comdev;
  SerialLine line(s);
  line.OpenPort();
  EXPECT_EQ(line.comPort(), 0);
  // openError() tells the causes apart: ENOENT for a missing path, EINVAL for "fd:" without a
  // clean number, EBADF for a number that is not an open descriptor. In each case the line behaves
  // as if it had no carrier, and sending on it does no harm.
  EXPECT_EQ(line.openError(), GetParam().expectedErrno);
  EXPECT_FALSE(line.CarrierPresent());
  EXPECT_EQ(line.ReadChar(), 227);
  line.SendText("x");
}

INSTANTIATE_TEST_SUITE_P(Open, BadLineNames,
                         ::testing::Values(BadNameCase{"MissingDevice", "/nonexistent/ttyS9",
                                                       ENOENT},
                                           BadNameCase{"FdWithoutNumber", "fd:", EINVAL},
                                           BadNameCase{"FdNotANumber", "fd:3x", EINVAL},
                                           BadNameCase{"FdNotOpen", "fd:987", EBADF}),
                         test::CaseName());

}  // namespace
}  // namespace qg
