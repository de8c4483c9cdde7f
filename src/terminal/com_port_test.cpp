// Port selection: the table, COMBASE / COMIRQ digits, ports without an address, NO16550.

#include "terminal/com_port.h"

#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace qg {
namespace {

// The three values after the name go in and the last three are the PortAddress fields expected
// back, so a row can expect port 0 and still check the base and line reported with it.
struct PortCase {
  const char* name;
  std::uint16_t port;
  const char* combase;  // nullptr: unset
  const char* comirq;
  std::uint16_t comPort;
  std::uint16_t comBase;
  std::uint16_t comIrq;
};
void PrintTo(const PortCase& c, std::ostream* os) {
  *os << c.name;
}

class PortSelection : public ::testing::TestWithParam<PortCase> {
 protected:
  // The environment belongs to the whole process, so a value left set here would reach whichever
  // test calls SelectPort next.
  void TearDown() override {
    unsetenv("COMBASE");
    unsetenv("COMIRQ");
  }
  static void Put(const char* name, const char* value) {
    // A null value removes the variable instead of leaving it alone, so a COMBASE or COMIRQ
    // inherited from the shell cannot change the rows that expect the table's numbers.
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
};

TEST_P(PortSelection, GivesPortBaseAndLine) {
  const PortCase& c = GetParam();
  Put("COMBASE", c.combase);
  Put("COMIRQ", c.comirq);
  PortAddress p = SelectPort(c.port);
  EXPECT_EQ(p.comPort, c.comPort);
  EXPECT_EQ(p.comBase, c.comBase);
  EXPECT_EQ(p.comIrq, c.comIrq);
}

// COMBASE is read by its decimal digits: 1016 gives 0x3F8, while 3F8 loses its F and gives 38.
// Port 5 with only a base still reports 0x3F8, but its line stays 0 and so the port becomes 0.
// Port 0 returns before either variable is read, which leaves both fields at FFFF although both
// are set.
INSTANTIATE_TEST_SUITE_P(
    Ports, PortSelection,
    ::testing::Values(PortCase{"Port1", 1, nullptr, nullptr, 1, 0x3F8, 4},
                      PortCase{"Port2", 2, nullptr, nullptr, 2, 0x2F8, 3},
                      PortCase{"Port3", 3, nullptr, nullptr, 3, 0x3E8, 4},
                      PortCase{"Port4", 4, nullptr, nullptr, 4, 0x2E8, 3},
                      PortCase{"Port7", 7, nullptr, nullptr, 7, 0x2E8, 5},
                      PortCase{"Port8", 8, nullptr, nullptr, 8, 0x3E8, 5},
                      PortCase{"Port5HasNoAddress", 5, nullptr, nullptr, 0, 0, 0},
                      PortCase{"Port6HasNoAddress", 6, nullptr, nullptr, 0, 0, 0},
                      PortCase{"Port5WithBaseOnly", 5, "1016", nullptr, 0, 0x3F8, 0},
                      PortCase{"Port5WithBoth", 5, "1016", "4", 5, 0x3F8, 4},
                      PortCase{"Combase1016Is3F8", 2, "1016", nullptr, 2, 0x3F8, 3},
                      PortCase{"Combase3F8ReadsAs38", 1, "3F8", nullptr, 1, 38, 4},
                      PortCase{"CombaseZeroKeepsTable", 1, "0", nullptr, 1, 0x3F8, 4},
                      PortCase{"CombaseWithoutDigitsKeepsTable", 2, "none", nullptr, 2, 0x2F8, 3},
                      PortCase{"ComirqDigits", 1, nullptr, "IRQ 3", 1, 0x3F8, 3},
                      PortCase{"ComirqAbove7IsKept", 1, nullptr, "11", 1, 0x3F8, 11},
                      PortCase{"NoPort", 0, "1016", "4", 0, 0xFFFF, 0xFFFF},
                      PortCase{"PortAbove8IsNone", 9, nullptr, nullptr, 0, 0xFFFF, 0xFFFF}),
    test::CaseName());

struct FifoCase {
  const char* name;
  const char* value;  // nullptr: unset
  bool no16550;
};

class No16550 : public ::testing::TestWithParam<FifoCase> {
 protected:
  void TearDown() override { unsetenv("NO16550"); }
};

// The flag is read before the port number is checked, and the whole value has to be ON: ONE does
// not count.
TEST_P(No16550, IsOnInAnyCase) {
  if (GetParam().value) {
    setenv("NO16550", GetParam().value, 1);
  } else {
    unsetenv("NO16550");
  }
  EXPECT_EQ(SelectPort(1).no16550, GetParam().no16550);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, No16550,
    ::testing::Values(FifoCase{"UpperCaseOn", "ON", true}, FifoCase{"LowerCaseOn", "on", true},
                      FifoCase{"MixedCaseOn", "oN", true}, FifoCase{"Off", "OFF", false},
                      FifoCase{"OnWithMore", "ONE", false}, FifoCase{"Unset", nullptr, false}),
    test::CaseName());

TEST(ComDevice, PortNUsesTtySNMinus1) {
  EXPECT_EQ(DefaultComDevice(1), "/dev/ttyS0");
  EXPECT_EQ(DefaultComDevice(8), "/dev/ttyS7");
}

}  // namespace
}  // namespace qg
