#pragma once
// PCBoard's node status file: one 53-byte record per node of the board (record k belongs to
// node k), read with the record reader. The node list shows what every node is doing; the
// chat-request check announces a caller on another node who asks this node's sysop to chat.

#include <cstdint>
#include <string>
#include <string_view>

#include "util/byte_fields.h"

namespace qg {

class DisplayFiles;
class DoorLayer;

// One node's record.
class NodeStatusRecord : public ByteImage<53> {
 public:
  static constexpr int kRecordsPerBlock = 20;

  static constexpr CharAt kStatusCode{0};
  // The two characters whose digits name the node a chat request is meant for.
  static constexpr TextAt kChatTarget{0, 2};
  static constexpr TextAt kNodeNumber{2, 2};
  static constexpr TextAt kName{4, 25};
  static constexpr TextAt kCity{29, 24};

  // A blank at the node number means the record is not in use.
  bool inUse() const { return Get(kNodeNumber)[0] != ' '; }
};

// What a node is doing, by its status code.
std::string_view NodeStatusText(char code);

class NodeStatus {
 public:
  static constexpr std::int32_t kSecondsPerDay = 86400;

  NodeStatus(DoorLayer& door, DisplayFiles& displayFiles) : door_(door), files_(displayFiles) {}

  // Every node in use, one line each, with page pauses; nothing when the file cannot be read.
  void NodeList();
  // On a multi-node board, at most once per poll interval: a record in use whose chat target
  // is this node is announced (with the display file PROREQ); after the first announcement the
  // check stays off for the rest of the call.
  void CheckChatRequests();

  bool checkOn() const { return checkOn_; }
  std::int32_t lastPoll() const { return lastPoll_; }

 private:
  bool PollDue();
  void ShowNode(const NodeStatusRecord& record);
  void AnnounceRequest(const NodeStatusRecord& record, std::int32_t recordNumber);

  DoorLayer& door_;
  DisplayFiles& files_;
  bool checkOn_ = true;
  std::int32_t lastPoll_ = 0;
};

}  // namespace qg
