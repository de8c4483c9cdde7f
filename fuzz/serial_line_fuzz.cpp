// The caller's bytes through the ring driver's receive rules, mixed with sends, pumps, modem
// line changes and cancels: the rings never overflow and nothing crashes.

#include <sys/ioctl.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "../tests/support/fake_line_device.h"
#include "terminal/serial_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using qg::testing::FakeLineState;
  auto state = std::make_shared<FakeLineState>();
  state->writeRoom = 0;
  state->waitLimit = 1 << 20;
  // A blocked door always gets somewhere: room to write, the carrier and CTS back, and a key
  // from the caller (which resumes a paused line).
  state->onWait = [](FakeLineState& s, int) {
    s.writeRoom += 64;
    if (s.input.empty()) s.input = "r";
    s.modemLines |= TIOCM_CTS | TIOCM_CD;
    return true;
  };
  qg::LineSettings settings;
  settings.comPort = 1;
  settings.serialBios = size > 0 && (data[0] & 0x80) != 0;
  settings.strip7 = size > 0 && (data[0] & 0x40) != 0;
  qg::SerialLine line(settings, std::make_unique<qg::testing::FakeLineDevice>(state));
  line.OpenPort();
  int cancels = 0;
  line.onCancel = [&] { ++cancels; };

  std::size_t i = 1;
  auto take = [&](std::size_t n) {
    std::string s;
    while (n-- > 0 && i < size) s.push_back(static_cast<char>(data[i++]));
    return s;
  };
  while (i < size) {
    std::uint8_t op = data[i++];
    std::size_t n = (op >> 3) * 16u + 1;
    switch (op & 7) {
      case 0:
        state->input += take(n);
        break;
      case 1:
        line.SendText(std::string(n * 7, 's'));
        break;
      case 2:
        line.Pump();
        break;
      case 3:
        state->modemLines ^= (op & 8) ? TIOCM_CTS : TIOCM_CD;
        break;
      case 4:
        state->writeRoom = n;
        break;
      case 5:
        while (line.CharReady()) line.ReadChar();
        break;
      case 6:
        line.SetPauseChar(static_cast<std::uint8_t>(take(1).empty() ? 19 : data[i - 1]));
        break;
      case 7:
        if (op & 8) {
          line.WaitRoom();
        } else {
          line.CancelRings();
        }
        break;
    }
    if (line.txCount() > qg::SerialLine::kRingSize || line.rxCount() > qg::SerialLine::kRingSize) {
      std::abort();
    }
  }
  return 0;
}
