// The node status file through the record reader: the node list of the nodes in use with its
// page pause, the status texts, and the chat-request check with its poll interval, midnight,
// and the one announcement per call.

#include "sysop/node_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysop/sysop_rig_test.h"

namespace qg {
namespace {

using sysoptest::SysopCall;

// One node status record of 53 bytes, written at the documented offsets. The node number is
// left-justified: a blank at its first position means the record is not in use.
std::string NodeRecord(std::string target, std::string number, std::string name, std::string city) {
  // The four fields fill the record exactly, 2 + 2 + 25 + 24 = 53 bytes, so records joined end to
  // end stay 53 bytes apart.
  std::string r(53, ' ');
  // Offset 0 is also the status code, so the target sets both: "R3" gives the status 'R' and the
  // digit 3 of the node asked for.
  test::PutField(r, 0, 2, target);
  test::PutField(r, 2, 2, number);
  test::PutField(r, 4, 25, name);
  test::PutField(r, 29, 24, city);
  return r;
}

constexpr const char* kNodeFile = "PCB/NODES.DAT";

// Tests set up the board and its files first, then call Start(), and only then act. Settings are
// changed before Start() and not after it.
class NodeStatusTest : public ::testing::Test {
 protected:
  NodeStatusTest() {
    call.board.caller.graphicsMode = 'N';
    call.board.datLines[40] = "C:\\PCB\\NODES.DAT";
    call.board.datLines[92] = "30";  // poll every 30 seconds
  }
  void Start() {
    // Starting writes to the caller too. Taking that output here lets a test compare the next
    // Caller() with exactly what its own step produced.
    ASSERT_EQ(call.Start(), -1);
    call.Caller();
  }
  void MultiNode(const std::string& number) {
    // "-1" makes the board multi-node and the next line is this node's number. Without both, the
    // chat-request check announces nothing.
    call.board.datLines[89] = "-1";
    call.board.datLines[90] = number;
  }
  void Nodes(const std::vector<std::string>& records) {
    // A record's place in the file is its node, so a test has to write the unused records in
    // between as well. A second call replaces the whole file, which is how a test lets a request
    // appear between two polls.
    std::string all;
    for (const auto& r : records) all += r;
    call.board.dir.Write(kNodeFile, all);
  }
  NodeStatus& nodes() { return call.sysop->nodes(); }
  int Announcements(const std::string& seen) {
    int n = 0;
    // The search goes on one character past each match, so every announcement in the text counts
    // and the loop ends at npos.
    for (std::size_t at = seen.find("wants to CHAT"); at != std::string::npos;
         at = seen.find("wants to CHAT", at + 1)) {
      ++n;
    }
    return n;
  }

  SysopCall call;
};

// What the list shows of one node: number, status padded to 21, name, and the city when given.
std::string ListLine(const std::string& number, const std::string& status, const std::string& name,
                     const std::string& city) {
  // "Chat Request Sent" has 17 characters and gets 4 blanks here. A record without a city loses
  // the " - " as well, while an empty name still leaves its three blanks before it.
  std::string padded = status;
  padded.resize(21, ' ');
  return " " + number + "    " + padded + "   " + name + (city.empty() ? "" : " - " + city) +
         "\x1b[K\r\n";
}

// The list opens with a line end of its own, so it starts below whatever stood on the cursor's
// line.
const std::string kListHeader =
    "\r\nNode          Status                     Caller\r\n"
    "----   ---------------------   -------------------------\r\n";

TEST_F(NodeStatusTest, TheListShowsEveryNodeInUse) {
  // Eight records, of which the third and fifth have a blank node number and must be left out
  // although one of them carries a name and a city. The last has the digit '1' as its status code,
  // which reads as chatting with a node.
  Nodes({NodeRecord("A ", "1 ", "JOHN DOE", "SPRINGFIELD, IL"), NodeRecord("  ", "2 ", "", ""),
         NodeRecord("A ", "  ", "UNUSED THREE", "NOWHERE"),  // not in use
         NodeRecord("D ", "4 ", "MARY SMITH", "BOSTON, MA"),
         NodeRecord("U ", "  ", "", ""),  // not in use
         NodeRecord("T ", "6 ", "ANN LEE", ""), NodeRecord("R2", "7 ", "BOB KING", "AUSTIN, TX"),
         NodeRecord("12", "8 ", "SUE DAY", "RENO, NV")});
  Start();
  // A known low count, so that the 2000 checked at the end must have been set while the key was
  // handled.
  call.door->terminalState().lineCount = 1;
  call.sysop->SysopKey(scan::kAltM);
  EXPECT_EQ(call.Caller(), kListHeader +
                               ListLine("1 ", "Available for Chat", "JOHN DOE", "SPRINGFIELD, IL") +
                               ListLine("2 ", "No Caller this Node", "", "") +
                               ListLine("4 ", "Out of Code in Door", "MARY SMITH", "BOSTON, MA") +
                               ListLine("6 ", "Transferring a File", "ANN LEE", "") +
                               ListLine("7 ", "Chat Request Sent", "BOB KING", "AUSTIN, TX") +
                               ListLine("8 ", "Chatting with Node ", "SUE DAY", "RENO, NV"));
  EXPECT_EQ(call.door->terminalState().lineCount, 2000) << "the prompt is redrawn";
}

TEST_F(NodeStatusTest, TheListStopsWhenTheCallerSaysSoAtThePagePause) {
  call.board.users[1].pageLength = 6;
  std::vector<std::string> records;
  for (int n = 1; n <= 8; ++n) {
    records.push_back(NodeRecord("A ", std::to_string(n) + " ", "CALLER " + std::to_string(n), ""));
  }
  Nodes(records);
  Start();
  call.door->terminalState().lineCount = 1;
  // The answer is queued before the list runs, because the pause reads it inside NodeList().
  call.Type("N\r");
  nodes().NodeList();
  const std::string seen = call.Caller();
  // The three header lines and nodes 1 to 3 fill the page of six; "More:" comes before node 4.
  EXPECT_NE(seen.find("CALLER 3"), std::string::npos) << seen;
  EXPECT_NE(seen.find("More:"), std::string::npos) << seen;
  // Node 4 is the first one after the pause and node 8 the last, so the answer ends the whole list
  // and not just one page.
  EXPECT_EQ(seen.find("CALLER 4"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("CALLER 8"), std::string::npos) << seen;
}

TEST_F(NodeStatusTest, WithoutTheFileTheListShowsNothing) {
  // Nodes() is not called, so there is no file to read. Not even the header may appear.
  Start();
  nodes().NodeList();
  EXPECT_EQ(call.Caller(), "");
}

TEST(NodeStatusText, NamesEachStatusCode) {
  // The last two cases show the fallback: a digit and a lower-case 'a' have no text of their own,
  // and 'a' is not taken for 'A'.
  struct Case {
    char code;
    const char* text;
  } cases[] = {
      {' ', "No Caller this Node"}, {'A', "Available for Chat"},  {'D', "Out of Code in Door"},
      {'L', "Auto Logoff Pending"}, {'R', "Chat Request Sent"},   {'U', "Unavailable for Chat"},
      {'T', "Transferring a File"}, {'E', "Entering a Message"},  {'G', "Chatting with Group"},
      {'X', "Drop to DOS Pending"}, {'3', "Chatting with Node "}, {'a', "Chatting with Node "},
  };
  for (const Case& c : cases) EXPECT_EQ(NodeStatusText(c.code), c.text) << "'" << c.code << "'";
}

TEST_F(NodeStatusTest, ARequestForThisNodeIsAnnouncedOnceInTheCall) {
  MultiNode("3");
  call.board.dir.Write("PROREQ", "Press F10 to answer.\r\n");
  // Only the second record asks for node 3. The fourth is a request too, but for node 1, so a
  // check that looked at the 'R' alone would count two.
  Nodes({NodeRecord("A ", "1 ", "JOHN DOE", ""), NodeRecord("R3", "2 ", "MARY SMITH", ""),
         NodeRecord("  ", "3 ", "", ""), NodeRecord("R1", "4 ", "BOB KING", "")});
  Start();
  // The prompt is 13 characters long. Wiping it takes a return, 13 blanks and another return, the
  // 15 characters compared below.
  call.door->display().Show("Your answer: ");
  call.Caller();
  call.sysop->CheckChatRequests();
  const std::string seen = call.Caller();
  EXPECT_EQ(seen.substr(0, 15), "\r" + std::string(13, ' ') + "\r") << "the prompt wiped";
  EXPECT_NE(seen.find("(MARY SMITH) on node (2) wants to CHAT with you!\a\r\n"
                      "Press F10 to answer.\r\n"),
            std::string::npos)
      << seen;
  EXPECT_EQ(Announcements(seen), 1);
  EXPECT_FALSE(nodes().checkOn());
  EXPECT_EQ(call.door->terminalState().lineCount, 2000) << "the prompt is redrawn";

  // 120 seconds are four poll intervals, and the request is still in the file, so only the
  // switched-off check can explain the silence.
  call.clock.Advance(120 * 1000);
  call.sysop->CheckChatRequests();
  EXPECT_EQ(call.Caller(), "") << "the check is off for the rest of the call";
}

TEST_F(NodeStatusTest, TheFileIsReadOnlyOncePerPollInterval) {
  MultiNode("3");
  Nodes({NodeRecord("A ", "1 ", "JOHN DOE", "")});
  Start();
  call.sysop->CheckChatRequests();  // read: nothing for this node
  // The request is now in the file, so any read from here on would announce it.
  Nodes({NodeRecord("R3", "1 ", "JOHN DOE", "")});
  call.clock.Advance(29 * 1000);
  call.sysop->CheckChatRequests();
  EXPECT_EQ(Announcements(call.Caller()), 0) << "within the interval the file is not read";
  // 29 + 1 = 30 seconds: a poll is due as soon as the full interval has passed, not one second
  // later.
  call.clock.Advance(1000);
  call.sysop->CheckChatRequests();
  EXPECT_EQ(Announcements(call.Caller()), 1);
}

TEST(ChatRequests, ThePollIntervalRunsOnPastMidnight) {
  struct Case {
    int second;  // after midnight
    int announcements;
  } cases[] = {{15, 0}, {25, 1}};
  // Each case needs its own call, because the clock has to start at 23:59:50 and the first poll be
  // made from there.
  for (const Case& c : cases) {
    SysopCall call({1992, 12, 2, 23, 59, 50, 0});
    call.board.datLines[40] = "C:\\PCB\\NODES.DAT";
    call.board.datLines[89] = "-1";
    call.board.datLines[90] = "3";
    call.board.datLines[92] = "30";
    call.board.dir.Write(kNodeFile, NodeRecord("A ", "1 ", "JOHN DOE", ""));
    ASSERT_EQ(call.Start(), -1);
    call.sysop->CheckChatRequests();
    // 23:59:50 is second 86390 of the day. At 15 s after midnight 86400 - 86390 + 15 = 25 seconds
    // have passed, less than 30. At 25 s it is 35, so the poll is due.
    ASSERT_EQ(call.sysop->nodes().lastPoll(), 86390);
    call.board.dir.Write(kNodeFile, NodeRecord("R3", "1 ", "JOHN DOE", ""));
    call.clock.Set({1992, 12, 3, 0, 0, c.second, 0});
    call.Caller();
    call.sysop->CheckChatRequests();
    EXPECT_EQ(call.Caller().find("wants to CHAT") != std::string::npos, c.announcements == 1)
        << c.second << " s after midnight";
  }
}

TEST_F(NodeStatusTest, NoRequestIsAnnouncedOffAMultiNodeBoardOrForNodeZero) {
  // The first case has a matching request, and only the missing multi-node setting keeps it quiet.
  // In the other two this node is "0" or empty and the target holds no digits, and such a pair
  // must not pass for a match.
  struct Case {
    const char* name;
    bool multiNode;
    std::string node;
    std::string target;
  } cases[] = {
      {"a single node", false, "3", "R3"},
      {"no number of this node", true, "0", "  "},
      {"a target without digits", true, "", "A "},
  };
  for (const Case& c : cases) {
    SysopCall fresh;
    fresh.board.caller.graphicsMode = 'N';
    fresh.board.datLines[40] = "C:\\PCB\\NODES.DAT";
    fresh.board.datLines[89] = c.multiNode ? "-1" : "0";
    fresh.board.datLines[90] = c.node;
    fresh.board.dir.Write(kNodeFile, NodeRecord(c.target, "1 ", "JOHN DOE", ""));
    ASSERT_EQ(fresh.Start(), -1);
    fresh.Caller();
    fresh.sysop->CheckChatRequests();
    EXPECT_EQ(Announcements(fresh.Caller()), 0) << c.name;
    // Only an announcement turns the check off, so here it must still be on.
    EXPECT_TRUE(fresh.sysop->nodes().checkOn()) << c.name;
  }
}

}  // namespace
}  // namespace qg
