#pragma once
// A caller's line that is a telnet connection itself (a board hands over the client's socket,
// not a cleaned-up stream). The door speaks just enough telnet at the byte level, below
// everything that reads or sends: the client's commands are taken out of what it sends (IAC
// IAC is one data byte 255), the CR of an Enter that the client sends as CR NUL or CR LF is
// one CR, and every byte 255 the door sends goes out as IAC IAC. The door answers no
// negotiation: the board has already agreed the options with the client, and a refusal now
// could undo them (a WONT ECHO would make the client echo every key twice).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "terminal/line_device.h"

namespace qg {

// The telnet prefix of a line name: "telnet:fd:5" is descriptor 5 speaking telnet.
inline constexpr std::string_view kTelnetPrefix = "telnet:";

// The received side: bytes from the client in, data bytes out. Commands and the NUL or LF
// after a CR may be split over any number of reads.
class TelnetDecoder {
 public:
  static constexpr std::uint8_t kIac = 255;

  // Decodes n bytes of in into out (which holds at least n bytes); the number of data bytes.
  std::size_t Decode(const std::uint8_t* in, std::size_t n, std::uint8_t* out);

 private:
  enum class State { kData, kCommand, kOption, kSub, kSubIac };
  State state_ = State::kData;
  bool afterCr_ = false;
};

// The line inner spoken as telnet.
std::unique_ptr<LineDevice> MakeTelnetLineDevice(std::unique_ptr<LineDevice> inner);

}  // namespace qg
