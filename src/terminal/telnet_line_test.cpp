// The caller's line as a telnet connection: the client's commands taken out of what it sends,
// an Enter sent as CR NUL or CR LF made one CR, and every byte 255 the door sends doubled, also
// when the line takes only part of a write.

#include "terminal/telnet_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/fake_line_device.h"

namespace qg {
namespace {

using testing::FakeLineDevice;
using testing::FakeLineState;

std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

const std::string kIac = Bytes({255});

struct DecodeCase {
  const char* name;
  std::string sent;      // what the client sent
  std::string expected;  // the data bytes the door sees
};

class TelnetDecoding : public ::testing::TestWithParam<DecodeCase> {};

std::string DecodeInPieces(const std::string& sent, std::size_t piece) {
  TelnetDecoder decoder;
  std::string out;
  for (std::size_t at = 0; at < sent.size(); at += piece) {
    const std::size_t n = std::min(piece, sent.size() - at);
    std::vector<std::uint8_t> buf(n);
    const std::size_t got =
        decoder.Decode(reinterpret_cast<const std::uint8_t*>(sent.data() + at), n, buf.data());
    out.append(reinterpret_cast<const char*>(buf.data()), got);
  }
  return out;
}

// The same bytes decode alike whether they come in one read or one byte at a time.
TEST_P(TelnetDecoding, TakesOutTheCommandsInOneReadOrSplitAnywhere) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(DecodeInPieces(c.sent, c.sent.size() + 1), c.expected) << "in one read";
  EXPECT_EQ(DecodeInPieces(c.sent, 1), c.expected) << "a byte at a time";
  EXPECT_EQ(DecodeInPieces(c.sent, 2), c.expected) << "two bytes at a time";
}

INSTANTIATE_TEST_SUITE_P(
    Client, TelnetDecoding,
    ::testing::Values(
        DecodeCase{"PlainText", "hello", "hello"},
        DecodeCase{
            "NegotiationsAroundText",
            Bytes({255, 251, 1}) + "ab" + Bytes({255, 253, 3, 255, 252, 34, 255, 254, 24}) + "c",
            "abc"},
        DecodeCase{"WindowSizeSubnegotiation",
                   "x" + Bytes({255, 250, 31, 0, 80, 0, 25, 255, 240}) + "y", "xy"},
        DecodeCase{"SubnegotiationHoldingADoubled255",
                   Bytes({255, 250, 24, 0, 255, 255, 'v', 't', 255, 240}) + "z", "z"},
        DecodeCase{"DoubledIacIsOneDataByte", "a" + Bytes({255, 255}) + "b", "a" + kIac + "b"},
        DecodeCase{"SingleCommandsLikeNopAndAreYouThere", Bytes({255, 241, 'q', 255, 246}), "q"},
        DecodeCase{"EnterAsCrNul", Bytes({'Y', 13, 0, 'N'}), Bytes({'Y', 13, 'N'})},
        DecodeCase{"EnterAsCrLf", Bytes({'Y', 13, 10, 'N'}), Bytes({'Y', 13, 'N'})},
        DecodeCase{"TwoEntersAsCrNulCrLf", Bytes({13, 0, 13, 10}), Bytes({13, 13})},
        DecodeCase{"LfAloneStays", Bytes({'a', 10, 'b'}), Bytes({'a', 10, 'b'})},
        DecodeCase{"NulAloneStays", Bytes({'a', 0, 'b'}), Bytes({'a', 0, 'b'})},
        DecodeCase{"CrThenCommandThenNul", Bytes({13, 255, 241, 0, 'k'}), Bytes({13, 'k'})},
        DecodeCase{"Cp437ArtBytesPass", Bytes({176, 177, 178, 219}), Bytes({176, 177, 178, 219})}),
    test::CaseName());

struct TelnetRig {
  TelnetRig() : state(std::make_shared<FakeLineState>()) {
    state->serialTty = false;
    device = MakeTelnetLineDevice(std::make_unique<FakeLineDevice>(state));
  }
  Transfer Send(const std::string& s) {
    return device->Write(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }
  std::string Receive() {
    std::uint8_t buf[64];
    Transfer t = device->Read(buf, sizeof buf);
    return std::string(reinterpret_cast<const char*>(buf), t.bytes);
  }
  std::shared_ptr<FakeLineState> state;
  std::unique_ptr<LineDevice> device;
};

TEST(TelnetLine, DoublesEveryByte255ItSends) {
  TelnetRig r;
  const std::string art = Bytes({'A', 255, 219, 255, 255});
  const Transfer t = r.Send(art);
  EXPECT_EQ(t.bytes, art.size());
  EXPECT_EQ(r.state->output, Bytes({'A', 255, 255, 219, 255, 255, 255, 255}));
}

// The line takes a write only in part: the door learns how many of its own bytes went, and a
// 255 cut in half has its second half sent first next time, so the client never sees a lone
// IAC followed by data.
TEST(TelnetLine, APartialWriteCountsTheDoorsBytesAndFinishesAHalfSent255) {
  TelnetRig r;
  r.state->writeRoom = 2;  // "A" and the first half of the 255
  Transfer t = r.Send(Bytes({'A', 255, 'B'}));
  EXPECT_EQ(t.bytes, 2u);
  EXPECT_EQ(r.state->output, Bytes({'A', 255}));

  r.state->writeRoom = 0;
  t = r.Send("B");
  EXPECT_EQ(t.bytes, 0u) << "nothing new goes before the 255 is whole";

  r.state->writeRoom = 100;
  t = r.Send("B");
  EXPECT_EQ(t.bytes, 1u);
  EXPECT_EQ(r.state->output, Bytes({'A', 255, 255, 'B'}));

  r.state->writeRoom = 1;
  t = r.Send(Bytes({'C', 'D'}));
  EXPECT_EQ(t.bytes, 1u) << "a partial write without a 255 counts the bytes that went";
}

TEST(TelnetLine, ReadsOnlyTheClientsDataAndSeesTheHangUp) {
  TelnetRig r;
  r.state->input = Bytes({255, 253, 1}) + "Y" + Bytes({13, 0});
  EXPECT_EQ(r.Receive(), Bytes({'Y', 13}));
  r.state->input = Bytes({255, 251, 31});
  EXPECT_EQ(r.Receive(), "") << "a read of commands alone is nothing for now";
  r.state->hangUp = true;
  std::uint8_t buf[8];
  EXPECT_TRUE(r.device->Read(buf, sizeof buf).hangUp);
}

// COMDEV=telnet:fd:N on a real socket: the client's negotiation never reaches the door, the
// door's 255 reaches the client doubled.
TEST(TelnetLine, TheTelnetPrefixOfALineNameSpeaksTelnetOnTheDescriptor) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  std::unique_ptr<LineDevice> line = OpenLineDevice("telnet:fd:" + std::to_string(fds[0]), 1, 0, 1);
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(line->Open());
  const std::string client = Bytes({255, 251, 24, 'o', 'k', 255, 255, 13, 10});
  ASSERT_EQ(::write(fds[1], client.data(), client.size()), static_cast<ssize_t>(client.size()));
  ASSERT_TRUE(line->Wait(false, 2000));
  std::uint8_t buf[32];
  const Transfer t = line->Read(buf, sizeof buf);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf), t.bytes), Bytes({'o', 'k', 255, 13}));

  const std::string door = Bytes({'x', 255});
  EXPECT_EQ(line->Write(reinterpret_cast<const std::uint8_t*>(door.data()), door.size()).bytes, 2u);
  char got[8] = {};
  pollfd p{fds[1], POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 2000), 1);
  EXPECT_EQ(std::string(got, static_cast<std::size_t>(::read(fds[1], got, sizeof got))),
            Bytes({'x', 255, 255}));
  line->Restore();
  line.reset();
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(TelnetLine, ABadLineAfterThePrefixIsNoLine) {
  EXPECT_EQ(OpenLineDevice("telnet:fd:x", 1, 0, 1), nullptr);
  EXPECT_EQ(OpenLineDevice("telnet:/nonexistent/tty", 1, 0, 1), nullptr);
}

}  // namespace
}  // namespace qg
