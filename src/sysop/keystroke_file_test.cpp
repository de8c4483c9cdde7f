// The keystroke file: Alt-I asks for a file and feeds its characters to the key input as if
// typed at the node, before the local keyboard and the caller; the file closes at its end, at
// a Ctrl-Z, or on a second Alt-I; a name that does not exist does nothing.

#include <gtest/gtest.h>

#include <string>

#include "sysop/sysop_rig_test.h"

namespace qg {
namespace {

using sysoptest::SysopCall;

class KeystrokeFileTest : public ::testing::Test {
 protected:
  KeystrokeFileTest() { call.board.caller.graphicsMode = 'N'; }
  void Start() {
    ASSERT_EQ(call.Start(), -1);
    call.Caller();
  }
  // Alt-I, with the caller answering the prompt.
  void AltI(const std::string& answer) {
    call.Type(answer + "\r");
    call.sysop->SysopKey(scan::kAltI);
  }
  std::string ReadLine() {
    std::string line;
    call.door->input().ReadLine(line, 40);
    return line;
  }
  bool InUse() { return call.sysop->KeystrokeInUse(); }

  SysopCall call;
};

TEST_F(KeystrokeFileTest, FeedsItsLinesAsAnswersUntilItsEnd) {
  call.board.dir.Write("KEYS.TXT", "yes\r\nJOHN DOE\r\n");
  Start();
  AltI("keys.txt");
  EXPECT_NE(call.Caller().find("Input from what file: (Enter)=none? "), std::string::npos);
  ASSERT_TRUE(InUse());
  EXPECT_TRUE(call.door->terminalState().stackedAnswers.empty());
  EXPECT_EQ(ReadLine(), "yes");
  EXPECT_EQ(ReadLine(), "JOHN DOE");
  // Only the last line feed is left; then the caller types again.
  call.Type("AFTER\r");
  EXPECT_EQ(ReadLine(), "AFTER");
  EXPECT_FALSE(InUse());
}

TEST_F(KeystrokeFileTest, ComesBeforeTheCallersKeysAndStopsAtCtrlZ) {
  call.board.dir.Write("KEYS.TXT", std::string("AB\x1a"
                                               "CD",
                                               5));
  Start();
  AltI("KEYS.TXT");
  call.Type("Z");
  Input& input = call.door->input();
  EXPECT_EQ(input.GetKey(), 'A');
  EXPECT_TRUE(input.lastKeyLocal());
  EXPECT_EQ(input.GetKey(), 'B');
  EXPECT_EQ(input.GetKey(), 'Z');
  EXPECT_FALSE(InUse());
}

TEST_F(KeystrokeFileTest, ASecondAltIClosesTheFileWithoutAsking) {
  call.board.dir.Write("KEYS.TXT", "MORE TO COME\r\n");
  Start();
  AltI("KEYS.TXT");
  ASSERT_TRUE(InUse());
  call.Caller();
  call.sysop->SysopKey(scan::kAltI);
  EXPECT_FALSE(InUse());
  EXPECT_EQ(call.Caller().find("Input from what file"), std::string::npos);
  call.Type("TYPED\r");
  EXPECT_EQ(ReadLine(), "TYPED");
}

TEST_F(KeystrokeFileTest, ANameThatDoesNotExistOrNoNameDoesNothing) {
  Start();
  for (const char* answer : {"NOFILE.TXT", ""}) {
    AltI(answer);
    EXPECT_FALSE(InUse()) << answer;
    EXPECT_TRUE(call.door->terminalState().stackedAnswers.empty()) << answer;
  }
}

}  // namespace
}  // namespace qg
