#include "terminal/com_port.h"

#include <array>

#include "util/env.h"
#include "util/numbers.h"

namespace qg {

namespace {

struct PortDefaults {
  std::uint16_t base;
  std::uint16_t irq;
};

// Ports 5 and 6 have no standard address or interrupt line.
constexpr std::array<PortDefaults, 8> kPortTable = {{
    {0x3F8, 4},
    {0x2F8, 3},
    {0x3E8, 4},
    {0x2E8, 3},
    {0, 0},
    {0, 0},
    {0x2E8, 5},
    {0x3E8, 5},
}};

bool IsTablePort(std::uint16_t comPort) {
  return comPort >= 1 && comPort <= kPortTable.size();
}

// The decimal digits of the variable's value when they give a non-zero number, else fallback.
std::uint16_t EnvNumberOr(std::string_view nameWithEquals, std::uint16_t fallback) {
  std::uint16_t n = DigitsValueU16(EnvValue(nameWithEquals));
  return n != 0 ? n : fallback;
}

}  // namespace

std::uint16_t DefaultComBase(std::uint16_t comPort) {
  return IsTablePort(comPort) ? kPortTable[comPort - 1].base : 0;
}

std::uint16_t DefaultComIrq(std::uint16_t comPort) {
  return IsTablePort(comPort) ? kPortTable[comPort - 1].irq : 0;
}

PortAddress SelectPort(std::uint16_t comPort) {
  PortAddress port;
  port.no16550 = EnvIsOn("NO16550");
  if (!IsTablePort(comPort)) return port;  // no port, or a number the table does not know
  port.comPort = comPort;
  port.comBase = EnvNumberOr("COMBASE=", DefaultComBase(comPort));
  // An interrupt line above 7 is kept as given: the kernel's driver owns the interrupt, so
  // the number only reports what was configured.
  port.comIrq = EnvNumberOr("COMIRQ=", DefaultComIrq(comPort));
  if (port.comBase == 0 || port.comIrq == 0) port.comPort = 0;
  return port;
}

std::string DefaultComDevice(std::uint16_t comPort) {
  return "/dev/ttyS" + std::to_string(comPort - 1);
}

}  // namespace qg
