#pragma once
// The descriptor (or pair of descriptors) the caller's line runs on, with the terminal
// settings saved at open and put back at close, and the modem lines of a serial tty.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qg {

// The four counters of line errors the driver keeps.
struct LineErrors {
  std::uint16_t overrun = 0;
  std::uint16_t parity = 0;
  std::uint16_t framing = 0;
  std::uint16_t brk = 0;
};

// The device's running totals of line errors (a serial tty's TIOCGICOUNT).
struct LineCounters {
  std::uint32_t overrun = 0;
  std::uint32_t parity = 0;
  std::uint32_t framing = 0;
  std::uint32_t brk = 0;
};

// What one transfer did.
struct Transfer {
  std::size_t bytes = 0;  // bytes moved (0: nothing now)
  bool hangUp = false;    // the peer is gone
};

class LineDevice {
 public:
  virtual ~LineDevice() = default;

  // Saves the terminal settings and descriptor flags and makes the line raw and
  // non-blocking; false with errno when the line cannot be used.
  virtual bool Open() = 0;
  // Puts back what Open found.
  virtual void Restore() = 0;

  // Never block.
  virtual Transfer Read(std::uint8_t* buf, std::size_t n) = 0;
  virtual Transfer Write(const std::uint8_t* buf, std::size_t n) = 0;
  // Blocks until a byte can be read, or (forWrite) a byte can be written, or the peer hangs
  // up, or timeoutMs pass (-1: no time limit). True unless the time ran out.
  virtual bool Wait(bool forWrite, int timeoutMs) = 0;

  // The descriptor received bytes arrive on.
  virtual int ReadFd() const = 0;
  // A serial tty: it has modem lines (DCD, CTS, DTR) and may count line errors.
  virtual bool IsSerialTty() const = 0;
  // TIOCM_* bits of the modem lines; nothing when the device has none.
  virtual std::optional<int> ModemLines() = 0;
  // Sets (on) or clears the given TIOCM_* bits.
  virtual void SetModemLines(int bits, bool on) = 0;
  // Running totals of line errors, when the device reports them.
  virtual std::optional<LineCounters> ErrorCounts() = 0;
};

// A line on descriptors: in and out are the same descriptor except for "stdio" on two.
// ownsFds: the descriptor was opened for the line and is closed with it.
std::unique_ptr<LineDevice> MakeFdLineDevice(int in, int out, bool ownsFds);

// The line COMDEV names: "stdio" (stdioIn / stdioOut), "fd:N", or a device path (opened
// O_RDWR|O_NOCTTY|O_NONBLOCK); empty means /dev/ttyS<comPort-1>. Any of them after "telnet:"
// is that line speaking telnet (terminal/telnet_line.h). Nothing (errno set) when the name is
// not usable.
// Whether the line name puts the caller on standard input and output ("stdio", also spoken as
// telnet): the door's own terminal cannot be there too.
bool LineOnStandardIo(std::string_view comdev);

std::unique_ptr<LineDevice> OpenLineDevice(const std::string& comdev, std::uint16_t comPort,
                                           int stdioIn, int stdioOut);

// Whether fd leads to the line COMDEV names (as OpenLineDevice reads the name): the same open
// file, or the same device. Nothing names a line when comdev is empty and comPort is 0.
bool LeadsToLine(int fd, const std::string& comdev, std::uint16_t comPort, int stdioIn,
                 int stdioOut);

}  // namespace qg
