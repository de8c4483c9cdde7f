#pragma once
// The caller's line seen through the door's signals.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "host/door_signals.h"
#include "terminal/line_device.h"

namespace qg {

// The caller's line as the signals leave it: after a hang-up or end signal it behaves as a line
// whose peer hung up. A wait without end on it looks at the signals every quarter second, so
// output stuck on a line nobody reads cannot hold the door past a signal.
class SignalledLineDevice final : public LineDevice {
 public:
  static constexpr int kSliceMs = 250;

  SignalledLineDevice(std::unique_ptr<LineDevice> line, const DoorSignals& signals)
      : line_(std::move(line)), signals_(signals) {}

  bool Open() override { return line_->Open(); }
  void Restore() override { line_->Restore(); }
  Transfer Read(std::uint8_t* buf, std::size_t n) override;
  Transfer Write(const std::uint8_t* buf, std::size_t n) override;
  bool Wait(bool forWrite, int timeoutMs) override;
  int ReadFd() const override { return line_->ReadFd(); }
  bool IsSerialTty() const override { return line_->IsSerialTty(); }
  // Without DCD once the signal came.
  std::optional<int> ModemLines() override;
  void SetModemLines(int bits, bool on) override { line_->SetModemLines(bits, on); }
  std::optional<LineCounters> ErrorCounts() override { return line_->ErrorCounts(); }

 private:
  std::unique_ptr<LineDevice> line_;
  const DoorSignals& signals_;
};

}  // namespace qg
