// ShowFile over arbitrary file contents, in each mode, with and without a help topic waiting.
// Nobody answers the prompts: each wait runs the keyboard time-out out on a manual clock, so
// the display always ends. The file read one byte at a time leaves the same local screen and
// the same state as the file read in runs and whole colour codes; on a caller's lean line (one
// input bit in four) the caller receives the same bytes too.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dosfile/door_flags.h"
#include "dosfile/fatal.h"
#include "dosfile/file_layer.h"
#include "dosfile/message_params.h"
#include "support/fake_line_device.h"
#include "support/scratch_dir.h"
#include "terminal/console.h"
#include "terminal/display.h"
#include "terminal/display_files.h"
#include "terminal/hooks.h"
#include "terminal/input.h"
#include "terminal/key_waiter.h"
#include "terminal/macro_source.h"
#include "terminal/output.h"
#include "terminal/serial_line.h"
#include "terminal/terminal_state.h"
#include "terminal/transfer_table.h"
#include "terminal/virtual_screen.h"
#include "util/clock.h"

namespace {

class ClockWaiter final : public qg::KeyWaiter {
 public:
  explicit ClockWaiter(qg::ManualClock& clock) : clock_(clock) {}
  void WaitForInput(int timeoutMs) override { clock_.Advance(timeoutMs > 0 ? timeoutMs : 1); }
  bool LocalKeyPressed() override { return false; }
  std::uint8_t ReadLocalKey() override { return 255; }

 private:
  qg::ManualClock& clock_;
};

// A local call, or a caller on a lean line who types nothing: every prompt waits for the
// time-out.
class CallHost final : public qg::HostHooks {
 public:
  explicit CallHost(bool local) : local_(local) {}
  bool LocalMode() override { return local_; }

 private:
  bool local_;
};

const std::string& WorkFile() {
  static const qg::test::ScratchDir scratch("fuzz-show-file");
  static const std::string path = scratch.File("SCREEN");
  return path;
}

// What a display leaves behind: the local screen's cells and cursor, and the state it read.
std::string Shown(std::uint8_t control, bool byteByByte) {
  qg::ManualClock clock;
  qg::TerminalState state;
  state.ansiColor = (control & 1) != 0;
  const bool remote = (control & 0x40) != 0 && (control & 0x80) != 0;
  qg::LineSettings lineSettings;
  lineSettings.localCall = !remote;
  lineSettings.comPort = 1;
  lineSettings.lean = true;
  lineSettings.serialBios = true;
  const auto peer = std::make_shared<qg::testing::FakeLineState>();
  peer->serialTty = false;
  qg::SerialLine line(lineSettings, std::make_unique<qg::testing::FakeLineDevice>(peer));
  line.OpenPort();
  qg::Console console(clock);
  console.InitConsole(qg::ConsoleOptions::HeadlessKeepingCells());
  CallHost host(!remote);
  qg::SysopHooks sysop;
  qg::Output output(state, line, console, host, sysop);
  qg::MessageParams params;
  qg::MacroSource source;
  qg::Display display(output, params, source, clock);
  qg::FileLayer files(clock);
  qg::DoorFlags flags;
  qg::FatalPath fatal(files, params, clock, flags);
  qg::InputSettings settings;
  settings.keyboardTimeoutMinutes = 1;
  settings.pageLength = (control & 2) != 0 ? 10 : 0;
  qg::TransferTable transfer;
  ClockWaiter waiter(clock);
  qg::Input input(display, fatal, files, flags, settings, transfer, clock, waiter);
  qg::DisplayFiles displayFiles(display, input, files, flags, settings);
  displayFiles.ReadByteByByte(byteByByte);

  if ((control & 4) != 0) state.stackedAnswers = "TOPIC SUB";
  static constexpr qg::DisplayMode kModes[] = {qg::DisplayMode::Ordinary, qg::DisplayMode::Closing,
                                               qg::DisplayMode::Help};
  displayFiles.ShowFile(WorkFile(), kModes[(control >> 3) % 3]);
  if (state.currentLine.size() > 255) std::abort();
  line.WaitSent();
  const qg::VirtualScreen& screen = console.Screen();
  std::string shown = peer->output + '\n' + state.currentLine.str() + '\n' +
                      std::to_string(state.lineCount) + ' ' + std::to_string(state.savedAttribute) +
                      ' ' + std::to_string(screen.CursorColumn()) + ' ' +
                      std::to_string(screen.CursorRow()) + '\n';
  for (int row = 1; row <= screen.Rows(); ++row) {
    for (int col = 1; col <= qg::VirtualScreen::kColumns; ++col) {
      const qg::Cell cell = screen.At(col, row);
      shown += static_cast<char>(cell.ch);
      shown += static_cast<char>(cell.attr);
    }
  }
  return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  {
    std::FILE* f = std::fopen(WorkFile().c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  if (Shown(data[0], false) != Shown(data[0], true)) std::abort();
  return 0;
}
