// A node status file of any content through the node list and the chat-request check of a
// door: every record is read through the record reader without reading past it, and the
// check is turned off exactly when a record in use asks for this node.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/door_layer.h"
#include "support/scratch_dir.h"
#include "sysop/node_status.h"
#include "sysop/sysop_features.h"
#include "terminal/display_files.h"
#include "terminal/key_waiter.h"
#include "util/clock.h"
#include "util/numbers.h"

namespace {

// No key ever comes; a wait only moves the test clock.
class NoKeys final : public qg::KeyWaiter {
 public:
  explicit NoKeys(qg::Clock& clock) : clock_(clock) {}
  void WaitForInput(int timeoutMs) override { clock_.Sleep(timeoutMs); }
  bool LocalKeyPressed() override { return false; }
  std::uint8_t ReadLocalKey() override { return 255; }

 private:
  qg::Clock& clock_;
};

const std::string& NodeFile() {
  static const qg::test::ScratchDir scratch("fuzz-nodes");
  static const std::string path = scratch.File("NODES.DAT");
  return path;
}

// Whether a record in use asks for this node, read at the documented offsets.
bool AnyRequestFor(const std::string& file, std::int32_t node) {
  if (node <= 0) return false;
  for (std::size_t at = 0; at + qg::NodeStatusRecord::kSize <= file.size();
       at += qg::NodeStatusRecord::kSize) {
    if (file[at + 2] != ' ' && qg::DigitsValue(file.substr(at, 2)) == node) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string node = std::to_string(data[0] % 12);
  const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  {
    std::ofstream out(NodeFile(), std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }
  qg::ManualClock clock({1992, 12, 2, 10, 30, 0, 0});
  NoKeys keys(clock);
  qg::DoorOptions options;
  options.localTerminal = -1;
  options.installSignals = false;
  options.waiter = &keys;
  qg::DoorLayer door({"NONE", "C:\\PCB", "LOCAL"}, clock, std::move(options));
  door.InitDoorLayer();
  qg::BoardSettings& board = door.boardSettings();
  board.nodeStatusPath = NodeFile();
  board.multiNode = true;
  board.nodeNumber = node;
  board.nodePollSeconds = 0;
  door.inputSettings().noPagePause = true;
  qg::DisplayFiles displayFiles(door.display(), door.input(), door.files(), door.flags(),
                                door.inputSettings());
  qg::SysopFeatures sysop(door, displayFiles);

  sysop.nodes().NodeList();
  sysop.CheckChatRequests();
  if (sysop.nodes().checkOn() == AnyRequestFor(file, qg::DigitsValue(node))) abort();
  return 0;
}
