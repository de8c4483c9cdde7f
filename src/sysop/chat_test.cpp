// The sysop's chat over scripted keys from both sides: what the caller sees of each key (the
// word wrap at columns 68 and 78, backspace, the keys that do nothing), the colours of the two
// sides, the ESC rules, F10 during the chat, the hang-up, and the time checks held meanwhile.

#include <gtest/gtest.h>

#include <string>

#include "sysop/sysop_rig_test.h"
#include "util/control_chars.h"

namespace qg {
namespace {

using sysoptest::Extended;
using sysoptest::SysopCall;

const std::string kOpening = "\r\n\r\nSysop CHAT active at 10:30\r\n";

class ChatTest : public ::testing::Test {
 protected:
  ChatTest() { call.board.caller.graphicsMode = 'N'; }
  void Start() {
    ASSERT_EQ(call.Start(), -1);
    call.Caller();
  }
  // The sysop presses keys at the node ms milliseconds from now.
  void SysopTypesIn(std::int64_t ms, std::string keys) {
    call.waiter.LocalKeysAt(call.clock.MonotonicMs() + ms, std::move(keys));
  }
  void Chat() { call.sysop->SysopKey(scan::kF10); }
  // What the caller saw between the opening and the closing of the chat.
  std::string Conversation(const std::string& seen) {
    EXPECT_EQ(seen.substr(0, kOpening.size()), kOpening);
    const std::size_t close = seen.rfind("\r\nSysop CHAT ended at ");
    EXPECT_NE(close, std::string::npos) << seen;
    if (close == std::string::npos || close < kOpening.size()) return seen;
    return seen.substr(kOpening.size(), close - kOpening.size());
  }
  int Count(const std::string& log, const std::string& text) {
    int n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  SysopCall call;
};

TEST(ChatKeys, TheCallersKeysAreShownWithTheWordWrapAndTheEditingKeys) {
  const std::string x66(66, 'x'), x67(67, 'x'), x77(77, 'x'), x78(78, 'x');
  struct Case {
    const char* name;
    std::string typed, shown;
  } cases[] = {
      {"a word begun past column 68 goes to the next line", x67 + " WORD", x67 + " \r\nWORD"},
      {"a word begun at column 68 stays", x66 + " WORD", x66 + " WORD"},
      {"a character at column 79 starts a new line", x78 + "y", x78 + "\r\ny"},
      {"a character at column 78 stays", x77 + "y", x77 + "y"},
      {"a blank at column 79 ends the line", x78 + " z", x78 + "\r\nz"},
      {"backspace rubs out", "AB\bC", "AB\b \bC"},
      {"backspace at column 1 does nothing",
       "\b\x7f"
       "A",
       "A"},
      {"Enter ends the line", "A\rB", "A\r\nB"},
      {"line feed, Ctrl-Z and the caller's ESC do nothing",
       "A\n\x1a\x1b"
       "B",
       "AB"},
  };
  for (const Case& c : cases) {
    SysopCall fresh;
    fresh.board.caller.graphicsMode = 'N';
    ASSERT_EQ(fresh.Start(), -1);
    fresh.Caller();
    fresh.Type(c.typed);
    fresh.waiter.LocalKeysAt(fresh.clock.MonotonicMs() + 5000, std::string(1, kEsc));
    fresh.sysop->SysopKey(scan::kF10);
    const std::string seen = fresh.Caller();
    ASSERT_EQ(seen.substr(0, kOpening.size()), kOpening) << c.name;
    const std::size_t close = seen.rfind("\r\nSysop CHAT ended at 10:30\r\n\r\n");
    ASSERT_NE(close, std::string::npos) << c.name << ": " << seen;
    EXPECT_EQ(seen.substr(kOpening.size(), close - kOpening.size()), c.shown) << c.name;
    EXPECT_EQ(seen.size(), close + std::string("\r\nSysop CHAT ended at 10:30\r\n\r\n").size())
        << c.name;
  }
}

TEST_F(ChatTest, EachSideTypesInItsOwnColour) {
  call.board.caller.graphicsMode = 'Y';
  call.board.env.Set("LINEMODE", "EXACT");  // each key's colour code is the point
  Start();
  call.Type("a");
  SysopTypesIn(1000, "b");
  SysopTypesIn(2000, std::string(1, kEsc));
  Chat();
  const std::string seen = call.Caller();
  EXPECT_NE(seen.find("\x1b[0;1;37ma\x1b[0;1;32mb\x1b[0;1;32m\r\n"), std::string::npos) << seen;
}

TEST_F(ChatTest, OnlyTheSysopsEscEndsTheChat) {
  Start();
  call.Type("HI\x1b");
  SysopTypesIn(1000, "YES");
  SysopTypesIn(2000, std::string(1, kEsc));
  call.waiter.CallerTypesAt(call.clock.MonotonicMs() + 3000, "LATE\r");
  Chat();
  EXPECT_EQ(Conversation(call.Caller()), "HIYES");
  const std::string log = call.CallerLog();
  EXPECT_EQ(log, SysopCall::LogLine("      Sysop CHAT active at 10:30") +
                     SysopCall::LogLine("      Sysop CHAT ended at 10:30"));
  // What the caller typed after the end waits for the door's next prompt.
  std::string next;
  call.door->input().ReadLine(next, 20);
  EXPECT_EQ(next, "LATE");
}

TEST_F(ChatTest, F10DuringTheChatDoesNotStartASecondOne) {
  Start();
  SysopTypesIn(1000, "A" + Extended(scan::kF10) + "B");
  SysopTypesIn(3000, std::string(1, kEsc));
  Chat();
  EXPECT_EQ(Conversation(call.Caller()), "AB");
  const std::string log = call.CallerLog();
  EXPECT_EQ(Count(log, "Sysop CHAT active"), 1) << log;
  EXPECT_EQ(Count(log, "Sysop CHAT ended"), 1) << log;
  EXPECT_FALSE(call.sysop->chat().active());
}

TEST_F(ChatTest, TheCallersHangUpEndsTheChatAndTheCall) {
  Start();
  call.Type("BYE");
  call.waiter.HangUpAt(call.clock.MonotonicMs() + 2000);
  Chat();
  EXPECT_TRUE(call.door->flags().logoffRequested);
  EXPECT_FALSE(call.door->flags().timeCheckSuspended);
  const std::string log = call.CallerLog();
  EXPECT_EQ(Count(log, "Carrier Lost ..."), 1) << log;
  EXPECT_EQ(Count(log, "Sysop CHAT ended"), 1) << log;
}

TEST_F(ChatTest, NeitherTheTimeLimitNorTheKeyboardTimeOutRunsDuringTheChat) {
  call.board.datLines[88] = "1";  // one minute of keyboard time-out
  Start();
  // 30 minutes are left; the sysop chats for 40.
  SysopTypesIn(40 * 60 * 1000, std::string(1, kEsc));
  Chat();
  EXPECT_FALSE(call.door->flags().logoffRequested);
  const std::string log = call.CallerLog();
  EXPECT_EQ(log.find("Time Limit Exceeded!"), std::string::npos) << log;
  EXPECT_EQ(log.find("Keyboard Time Expired!"), std::string::npos) << log;
  EXPECT_EQ(Count(log, "Sysop CHAT ended at 11:10"), 1) << log;
  EXPECT_FALSE(call.door->flags().timeCheckSuspended) << "the limit holds again";
}

TEST_F(ChatTest, AChatLeavesTheDisplayOnAndTheRestAsItWas) {
  Start();
  call.sysop->SysopKey(scan::kF9);               // the local display off
  call.door->flags().timeCheckSuspended = true;  // as the configuration may have it
  SysopTypesIn(1000, std::string(1, kEsc));
  Chat();
  EXPECT_EQ(Count(call.CallerLog(), "Sysop CHAT active"), 1);
  EXPECT_EQ(call.door->doorInfo().Get(DoorInfo::kDisplayOn.text()), "-1");
  EXPECT_TRUE(call.door->flags().timeCheckSuspended) << "still suspended by the configuration";
  EXPECT_EQ(call.door->startFields().transfer.current, '0');
  EXPECT_EQ(call.Columns(25, 66, 66), "0");
}

}  // namespace
}  // namespace qg
