#pragma once
// A line device that imitates a serial tty (or any line) in memory: what the peer sends is
// queued in `input`, what the door writes collects in `output`, the modem lines and the line
// error totals are plain fields, and every blocking wait calls `onWait` so that a test can
// act (make room, send a byte, drop the carrier) at the moment the door would block.

#include <sys/ioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "terminal/line_device.h"

namespace qg::testing {

struct FakeLineState {
  std::string input;                    // sent by the peer, not yet read by the door
  std::string output;                   // written by the door
  int writeCalls = 0;                   // writes the door made that moved bytes
  std::vector<std::size_t> writeSizes;  // the bytes each of them moved
  int readCalls = 0;                    // looks the door took at what the peer sent
  // The peer sends inputLater once the door has written inputAfter bytes.
  std::size_t inputAfter = static_cast<std::size_t>(-1);
  std::string inputLater;
  std::size_t writeRoom = static_cast<std::size_t>(-1);  // bytes the device still takes
  bool serialTty = true;
  int modemLines = TIOCM_CD | TIOCM_CTS | TIOCM_DSR;
  std::optional<LineCounters> counters;  // line error totals, when the device reports them
  bool hangUp = false;                   // the peer is gone (after input is read)
  bool opened = false;
  bool restored = false;
  std::size_t outputAtRestore = 0;
  std::vector<std::pair<int, bool>> modemChanges;  // (bits, set) for each change asked for
  // Called at each blocking wait with the wait's number (1, 2, ...); false means the wait
  // timed out. Without it every wait times out.
  std::function<bool(FakeLineState&, int)> onWait;
  int waits = 0;
  int waitLimit = 1000;  // a runaway wait loop fails the test instead of hanging it
};

class FakeLineDevice final : public LineDevice {
 public:
  explicit FakeLineDevice(std::shared_ptr<FakeLineState> state) : s_(std::move(state)) {}

  bool Open() override {
    s_->opened = true;
    return true;
  }
  void Restore() override {
    s_->restored = true;
    s_->outputAtRestore = s_->output.size();
  }

  Transfer Read(std::uint8_t* buf, std::size_t n) override {
    ++s_->readCalls;
    std::size_t k = std::min(n, s_->input.size());
    std::copy_n(s_->input.begin(), k, buf);
    s_->input.erase(0, k);
    return {k, k == 0 && s_->hangUp};
  }

  Transfer Write(const std::uint8_t* buf, std::size_t n) override {
    if (s_->hangUp) return {0, true};
    std::size_t k = std::min(n, s_->writeRoom);
    s_->output.append(reinterpret_cast<const char*>(buf), k);
    if (k > 0) {
      ++s_->writeCalls;
      s_->writeSizes.push_back(k);
    }
    s_->writeRoom -= k;
    if (s_->output.size() >= s_->inputAfter) {
      s_->input += s_->inputLater;
      s_->inputAfter = static_cast<std::size_t>(-1);
    }
    return {k, false};
  }

  bool Wait(bool, int) override {
    if (++s_->waits > s_->waitLimit) throw std::runtime_error("the line waited without end");
    return s_->onWait ? s_->onWait(*s_, s_->waits) : false;
  }

  int ReadFd() const override { return -1; }
  bool IsSerialTty() const override { return s_->serialTty; }

  std::optional<int> ModemLines() override {
    if (!s_->serialTty) return std::nullopt;
    return s_->modemLines;
  }
  void SetModemLines(int bits, bool on) override {
    s_->modemChanges.emplace_back(bits, on);
    if (on) {
      s_->modemLines |= bits;
    } else {
      s_->modemLines &= ~bits;
    }
  }
  std::optional<LineCounters> ErrorCounts() override { return s_->counters; }

 private:
  std::shared_ptr<FakeLineState> s_;
};

}  // namespace qg::testing
