#pragma once
// Port selection: the port number, its I/O base address and interrupt line as the door has
// always reported them. On this system the line is a descriptor, so base and line only carry
// information (and decide whether a port exists at all).

#include <cstdint>
#include <string>

namespace qg {

struct PortAddress {
  std::uint16_t comPort = 0;
  std::uint16_t comBase = 0xFFFF;  // FFFF until a port is selected
  std::uint16_t comIrq = 0xFFFF;
  bool no16550 = false;  // NO16550 is "ON": the receive FIFO left alone (nothing to do here)
};

// The default base address and interrupt line of ports 1..8 (0 for none; ports 5 and 6).
std::uint16_t DefaultComBase(std::uint16_t comPort);
std::uint16_t DefaultComIrq(std::uint16_t comPort);

// Base and line from COMBASE / COMIRQ when their digits give a non-zero number, else from the
// table; the port becomes 0 when either is 0 or the port is not 1..8.
PortAddress SelectPort(std::uint16_t comPort);

// The device a port uses when COMDEV is unset: /dev/ttyS<n-1>.
std::string DefaultComDevice(std::uint16_t comPort);

}  // namespace qg
