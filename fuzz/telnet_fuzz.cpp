// Any bytes as what a telnet client sends and what the door sends it: the client's data comes
// out the same however the bytes are split over reads, never longer than they came; what the
// door sends reaches the client as exactly its bytes once IAC IAC is read as one 255, however
// little of each write the line takes.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/fake_line_device.h"
#include "terminal/telnet_line.h"

namespace {

std::string Decoded(const std::uint8_t* data, std::size_t size, std::size_t piece) {
  qg::TelnetDecoder decoder;
  std::string out;
  std::vector<std::uint8_t> buf(piece);
  for (std::size_t at = 0; at < size; at += piece) {
    const std::size_t n = std::min(piece, size - at);
    const std::size_t got = decoder.Decode(data + at, n, buf.data());
    if (got > n) abort();
    out.append(reinterpret_cast<const char*>(buf.data()), got);
  }
  return out;
}

std::string Undoubled(const std::string& wire) {
  std::string data;
  for (std::size_t i = 0; i < wire.size(); ++i) {
    if (wire[i] == '\xff') {
      if (i + 1 >= wire.size() || wire[i + 1] != '\xff') abort();  // a lone IAC
      ++i;
    }
    data += wire[i];
  }
  return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::size_t piece = data[0] % 7 + 1;
  const std::string whole = Decoded(data + 1, size - 1, size);
  if (Decoded(data + 1, size - 1, piece) != whole) abort();

  auto state = std::make_shared<qg::testing::FakeLineState>();
  state->serialTty = false;
  auto line = qg::MakeTelnetLineDevice(std::make_unique<qg::testing::FakeLineDevice>(state));
  const std::uint8_t* send = data + 1;
  std::size_t left = size - 1;
  std::size_t room = data[0] / 7 % 5;
  std::size_t sent = 0;
  for (int round = 0; left > 0 && round < 10000; ++round) {
    state->writeRoom = room + static_cast<std::size_t>(round % 3);
    const qg::Transfer t = line->Write(send, left);
    if (t.bytes > left) abort();
    send += t.bytes;
    left -= t.bytes;
    sent += t.bytes;
  }
  state->writeRoom = 2;
  line->Write(send, 0);  // the second half of a 255 goes before anything else
  if (Undoubled(state->output) != std::string(reinterpret_cast<const char*>(data + 1), sent))
    abort();
  return 0;
}
