/*
 * Checks the signals before passing a read, write or wait to the wrapped line, and once the line
 * counts as gone it answers itself without touching the device.
 */
#include "host/signalled_line_device.h"

#include <sys/ioctl.h>

#include <algorithm>

namespace qg {

Transfer SignalledLineDevice::Read(std::uint8_t* buf, std::size_t n) {
  if (signals_.LineGone()) return {0, true};
  return line_->Read(buf, n);
}

Transfer SignalledLineDevice::Write(const std::uint8_t* buf, std::size_t n) {
  if (signals_.LineGone()) return {0, true};
  return line_->Write(buf, n);
}

// A gone line counts as ready, which sends the caller on to Read or Write, where the hang-up is
// reported. A timeout of 0 still polls the line once.
bool SignalledLineDevice::Wait(bool forWrite, int timeoutMs) {
  for (;;) {
    if (signals_.LineGone()) return true;
    const int slice = timeoutMs < 0 ? kSliceMs : std::min(timeoutMs, kSliceMs);
    if (line_->Wait(forWrite, slice)) return true;
    if (timeoutMs >= 0) {
      timeoutMs -= slice;
      if (timeoutMs <= 0) return false;
    }
  }
}

std::optional<int> SignalledLineDevice::ModemLines() {
  std::optional<int> lines = line_->ModemLines();
  // Only the carrier bit is cleared; a line that reports no modem state stays without one.
  if (lines && signals_.LineGone()) *lines &= ~TIOCM_CD;
  return lines;
}

}  // namespace qg
