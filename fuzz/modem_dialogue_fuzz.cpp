// Whatever a modem (or a caller still on the line) sends during the off-hook dialogue: every
// response is printable, non-empty and at most 255 characters, and the dialogue ends.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "../tests/support/fake_line_device.h"
#include "dosfile/door_flags.h"
#include "dosfile/message_params.h"
#include "host/board_settings.h"
#include "host/door_files.h"
#include "host/door_info.h"
#include "host/start_fields.h"
#include "host/time_checks.h"
#include "terminal/key_waiter.h"
#include "terminal/serial_line.h"
#include "util/clock.h"
#include "util/saved.h"

namespace {

// Hands the whole input to a fake line as the far end's bytes and runs the off-hook dialogue over
// it. Four responses are read first, then GoOffHook carries on with whatever input they left,
// since both use the same line and clock. Waits for a key go to the manual clock through
// Advancing, and locally written text gathers in Silent for the last check.
class Silent final : public qg::CheckOutput {
 public:
  void Show(std::string_view) override {}
  void ShowLine(std::string_view) override {}
  void ShowRawLine(std::string_view) override {}
  void NewLine() override {}
  void EraseLine() override {}
  void Beep() override {}
  void RequestRedraw() override {}
  void ShowAndLog(std::string_view, bool) override {}
  void WriteLocal(std::string_view text) override { local += text; }
  std::string local;
};

class Advancing final : public qg::KeyWaiter {
 public:
  explicit Advancing(qg::Clock& clock) : clock_(clock) {}
  void WaitForInput(int timeoutMs) override { clock_.Sleep(timeoutMs); }
  bool LocalKeyPressed() override { return false; }
  std::uint8_t ReadLocalKey() override { return 255; }

 private:
  qg::Clock& clock_;
};

void CheckResponse(const std::string& r) {
  if (r.empty() || r.size() > 255) std::abort();
  for (char c : r) {
    // Bytes above 127 fail whether char is signed or not: 0xE3 is -29 in one case and 227 in the
    // other.
    if (c < 32 || c > 126) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto state = std::make_shared<qg::testing::FakeLineState>();
  state->serialTty = false;
  state->input.assign(reinterpret_cast<const char*>(data), size);
  // A Ctrl-S from the far end holds the door's sending until the next byte comes: one comes.
  state->onWait = [](qg::testing::FakeLineState& s, int) {
    if (s.input.empty()) s.input = "r";
    return true;
  };
  qg::LineSettings settings;
  settings.comPort = 1;
  // The byte that picks the mode is also the first one received: 'A' (0x41) turns serialBios on,
  // 'B' (0x42) leaves it off.
  settings.serialBios = size > 0 && (data[0] & 1) != 0;
  qg::SerialLine line(settings, std::make_unique<qg::testing::FakeLineDevice>(state));
  line.OpenPort();

  // Half a minute before midnight, so longer waits carry the clock into the next day.
  qg::ManualClock clock({1992, 12, 2, 23, 59, 30, 0});
  Advancing waiter(clock);
  qg::DoorInfo info;
  qg::BoardSettings board;
  qg::savestr(board.offHookCommand, "ATH1");
  qg::CallerValues values;
  values.localMode = false;
  qg::StartFields start;
  qg::DoorFlags flags;
  qg::MessageParams params;
  Silent out;
  qg::TimeChecks checks(info, board, values, start, flags, params, clock, line, waiter, out);

  for (int i = 0; i < 4; ++i) CheckResponse(checks.ReadModemResponse());
  checks.GoOffHook();
  CheckResponse(checks.modemResponse());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  if (out.local.rfind("Going Off-Hook ...", 0) != 0) std::abort();
  return 0;
}
