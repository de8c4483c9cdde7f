/*
 * Drives RunGuarded with bodies that return, halt or throw, and checks both the exit code and the
 * exact bytes of "$door.err". The fixture enters a scratch directory, since the error file is
 * opened by a relative name. Expected run-time errors are rebuilt from a site text hashed with
 * Fnv1a.
 */
#include "dosfile/exit_handler.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/fatal.h"
#include "dosfile/file_layer.h"
#include "dosfile/runtime_error.h"
#include "support/scratch_dir.h"
#include "util/halt.h"

namespace qg {
namespace {

// Four upper-case hexadecimal digits, written out here independently of the door's helper.
std::string Hex4(unsigned n) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", n & 0xFFFF);
  return text;
}

class ExitHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(oldDir_, sizeof oldDir_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(oldDir_), 0); }

  test::ScratchDir dir_;
  char oldDir_[4096] = {};
  ManualClock clock_;
  FileLayer files_{clock_};
  MessageParams params_;
  DoorFlags doorFlags_;
  FatalHooks quiet_;  // expands nothing, shows nothing
  FatalPath fatal_{files_, params_, clock_, doorFlags_, &quiet_};
  // The default hooks return text unchanged, so the macros stay literal here; only the door name
  // and version are filled in.
  const std::string header_ = "@SYSDATE@ @SYSTIME@ ($NODE$) @USER@ in QuizGate 3.40 of 04-01-91";
};

TEST_F(ExitHandlerTest, OrdinaryEndsKeepTheirExitCode) {
  EXPECT_EQ(RunGuarded(fatal_, [] { return 12; }), 12);
  EXPECT_EQ(RunGuarded(fatal_, []() -> int { throw Halt{3}; }), 3);
  EXPECT_EQ(RunGuarded(fatal_, [&]() -> int { fatal_.FatalError("gone"); }), 99);
  // Reports are appended, so finding a single one also proves that the return of 12 and the
  // Halt{3} wrote nothing.
  EXPECT_EQ(dir_.Read("$door.err"), header_ + "\r\n gone\r\n");
}

TEST_F(ExitHandlerTest, UncaughtFailuresBecomeTheRuntimeErrorReport) {
  struct Case {
    const char* name;
    std::function<int()> body;
    int number;
    std::string site;  // hashed into the address
  };
  int rangeLine = 0;
  const std::vector<Case> cases = {
      {"memory", []() -> int { throw std::bad_alloc(); }, 203, typeid(std::bad_alloc).name()},
      {"range check",
       [&]() -> int {
         // The RangeCheck call must stay on the line right after this one, because its line number
         // is part of the expected site.
         rangeLine = __LINE__ + 1;
         RangeCheck(false);
         return 0;
       },
       201, ""},
      {"write", []() -> int { throw IoError("log", true); }, 101, typeid(IoError).name()},
      {"read", []() -> int { throw IoError("cfg", false); }, 100, typeid(IoError).name()},
      {"other", []() -> int { throw 7; }, 217, typeid(int).name()},
  };
  for (const auto& c : cases) {
    std::remove("$door.err");
    EXPECT_EQ(RunGuarded(fatal_, c.body), 99) << c.name;
    // Built after RunGuarded because rangeLine is set only while the body runs.
    std::string site =
        c.site.empty() ? "exit_handler_test.cpp:" + std::to_string(rangeLine) : c.site;
    std::uint32_t address = Fnv1a(site);
    // A hash of 0x1234ABCD would read PC=1234:ABCD.
    std::string expected = "Runtime error: " + std::to_string(c.number) +
                           " PC=" + Hex4(address >> 16) + ":" + Hex4(address);
    // The run-time report has no "Error: " prefix.
    EXPECT_EQ(dir_.Read("$door.err"), header_ + "\r\n " + expected + "\r\n") << c.name;
  }
}

}  // namespace
}  // namespace qg
