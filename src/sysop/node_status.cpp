/*
 * Walks the node status file to list the nodes in use and to find callers who want to chat with
 * this node. Each walk opens the file, reads its records in order into one reused buffer and
 * closes it again; a file that cannot be opened shows nothing. CheckChatRequests can be called
 * often, since PollDue limits how often the file is read and checkOn_ turns the check off after an
 * announcement.
 */
#include "sysop/node_status.h"

#include "dosfile/record_reader.h"
#include "host/door_layer.h"
#include "terminal/display_files.h"
#include "util/dates.h"
#include "util/numbers.h"
#include "util/strings.h"

namespace qg {

namespace {

constexpr std::size_t kStatusWidth = 21;

}  // namespace

// A code without a case of its own gets the default text, so an unknown code also reads as a chat
// with a node.
std::string_view NodeStatusText(char code) {
  switch (code) {
    case ' ':
      return "No Caller this Node";
    case 'A':
      return "Available for Chat";
    case 'D':
      return "Out of Code in Door";
    case 'L':
      return "Auto Logoff Pending";
    case 'R':
      return "Chat Request Sent";
    case 'U':
      return "Unavailable for Chat";
    case 'T':
      return "Transferring a File";
    case 'E':
      return "Entering a Message";
    case 'G':
      return "Chatting with Group";
    case 'X':
      return "Drop to DOS Pending";
    default:
      return "Chatting with Node ";
  }
}

void NodeStatus::NodeList() {
  RecordReader reader(door_.files());
  if (!reader.Open(SavedOr(door_.boardSettings().nodeStatusPath),
                   NodeStatusRecord::kRecordsPerBlock, NodeStatusRecord::kSize)) {
    return;
  }
  Display& display = door_.display();
  display.NewLine();
  display.ShowLine("Node          Status                     Caller");
  display.ShowRawLine("----   ---------------------   -------------------------");
  NodeStatusRecord record;
  while (reader.ReadNext(record.data())) {
    if (!record.inUse()) continue;
    // Asked before each row, not after it, so no prompt follows the last node. Leaving by break
    // still reaches the Close below.
    if (door_.input().MorePrompt()) break;
    ShowNode(record);
  }
  reader.Close();
}

void NodeStatus::ShowNode(const NodeStatusRecord& record) {
  Display& display = door_.display();
  MessageParams& params = door_.params();
  params.p2 = record.Get(NodeStatusRecord::kNodeNumber);
  display.Show("$RED$ $2$    ");
  std::string status(NodeStatusText(record.Get(NodeStatusRecord::kStatusCode)));
  // The longest status text has 20 characters, so this only pads and never cuts, and the caller
  // column stays aligned.
  status.resize(kStatusWidth, ' ');
  display.Show("$GREEN$" + status);
  params.p3 = TrimmedRight(record.Get(NodeStatusRecord::kName));
  display.Show("   $CYAN$$3$");
  const std::string city = TrimmedRight(record.Get(NodeStatusRecord::kCity));
  if (!city.empty()) display.ShowRaw(" - " + city);
  display.ClearToEol();
  display.NewLine();
}

void NodeStatus::CheckChatRequests() {
  // PollDue comes last because it records the time of the poll when it returns true; with the
  // check off, no poll is used up.
  if (!door_.boardSettings().multiNode || !checkOn_ || !PollDue()) return;
  RecordReader reader(door_.files());
  if (!reader.Open(SavedOr(door_.boardSettings().nodeStatusPath),
                   NodeStatusRecord::kRecordsPerBlock, NodeStatusRecord::kSize)) {
    return;
  }
  const std::int32_t thisNode = DigitsValue(SavedOr(door_.boardSettings().nodeNumber));
  NodeStatusRecord record;
  // The count goes up for unused records too, so it remains the record's position in the file,
  // which is announced as the node number.
  for (std::int32_t number = 1; reader.ReadNext(record.data()); ++number) {
    // Nodes count from 1: a target without digits asks no one.
    if (record.inUse() && thisNode > 0 &&
        DigitsValue(record.Get(NodeStatusRecord::kChatTarget)) == thisNode) {
      AnnounceRequest(record, number);
    }
  }
  reader.Close();
}

bool NodeStatus::PollDue() {
  std::int32_t now = SecondsSinceMidnight(door_.clock());
  if (now < lastPoll_) now += kSecondsPerDay;  // midnight has passed
  if (now < lastPoll_ + door_.boardSettings().nodePollSeconds) return false;
  lastPoll_ = now;
  return true;
}

void NodeStatus::AnnounceRequest(const NodeStatusRecord& record, std::int32_t recordNumber) {
  Display& display = door_.display();
  door_.params().p3 = TrimmedRight(record.Get(NodeStatusRecord::kName));
  display.EraseLine(0);
  door_.params().p5W = static_cast<std::uint16_t>(recordNumber);
  display.Show("$RED$($3$) on node ($5W$) wants to CHAT with you!");
  display.Beep();
  display.NewLine();
  files_.ShowFile("PROREQ");
  // Later calls of CheckChatRequests return at once while this is false, so a request still in the
  // file is not announced again at the next poll.
  checkOn_ = false;
  door_.input().RequestRedraw();
}

}  // namespace qg
