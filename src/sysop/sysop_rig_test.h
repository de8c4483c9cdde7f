#pragma once
// A call for tests of the sysop features: a board on disk (drive C: a fresh temporary
// directory), the door layer on a scripted caller's line and a headless local screen, the
// display files, and the sysop features plugged in before start-up. Keys from the caller and
// from the node arrive when the script says; the clock is a test clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/door_layer.h"
#include "support/board_fixtures.h"
#include "support/door_board.h"
#include "support/input_rig.h"
#include "sysop/sysop_features.h"
#include "terminal/display_files.h"
#include "terminal/key_codes.h"
#include "util/halt.h"

namespace qg::sysoptest {

// The exit code of a Halt thrown by f; -1 when f returned.
inline int HaltCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const Halt& h) {
    return h.exitCode;
  }
  return -1;
}

// An extended key typed at the node: 0 and its second code.
inline std::string Extended(std::uint8_t second) {
  return std::string(1, '\0') + static_cast<char>(second);
}

class SysopCall {
 public:
  // 10:30 on 2 December 1992; the caller logged on at 10:00 with 60 minutes.
  explicit SysopCall(DateTime start = {1992, 12, 2, 10, 30, 0, 0})
      : clock(start), traffic(std::make_shared<inputrig::LineTraffic>()), waiter(clock, traffic) {}

  // Writes the board, builds the door and runs both start-up steps; -1, or the exit code of a
  // halt on the way.
  int Start(std::vector<std::string> params = {"NONE", "C:\\PCB"}) {
    sysop.reset();
    displayFiles.reset();
    door.reset();
    board.Write();
    DoorOptions options;
    options.localTerminal = -1;
    options.keepLocalCells = true;
    options.installSignals = false;
    options.lineDevice = std::make_unique<inputrig::ScriptedLineDevice>(traffic);
    options.waiter = &waiter;
    door = std::make_unique<DoorLayer>(std::move(params), clock, std::move(options));
    displayFiles = std::make_unique<DisplayFiles>(door->display(), door->input(), door->files(),
                                                  door->flags(), door->inputSettings());
    sysop = std::make_unique<SysopFeatures>(*door, *displayFiles);
    return HaltCode([&] {
      door->InitDoorLayer();
      door->StartDoor();
    });
  }
  int StartLocal() { return Start({"NONE", "C:\\PCB", "LOCAL"}); }

  // What the caller received since the last call.
  std::string Caller() {
    door->line().WaitSent();
    std::string out = traffic->sent.substr(seen_);
    seen_ = traffic->sent.size();
    return out;
  }
  // The caller types now.
  void Type(std::string_view bytes) {
    traffic->incoming.insert(traffic->incoming.end(), bytes.begin(), bytes.end());
  }
  // Keys typed at the node, delivered at the next wait.
  void Press(std::string codes) { waiter.LocalKeysAt(clock.MonotonicMs(), std::move(codes)); }

  VirtualScreen& Screen() { return door->console().Screen(); }
  // An absolute row of the local screen, trailing blanks removed.
  std::string Row(int row) {
    std::string r = Screen().RowText(row);
    r.erase(r.find_last_not_of(' ') + 1);
    return r;
  }
  // Columns from..to (1-based, inclusive) of an absolute row.
  std::string Columns(int row, int from, int to) {
    return Screen().RowText(row).substr(static_cast<std::size_t>(from - 1),
                                        static_cast<std::size_t>(to - from + 1));
  }
  std::uint8_t Attr(int col, int row) { return Screen().At(col, row).attr; }
  std::string CallerLog() { return board.dir.Exists("PCB/MAIN/CALLER") ? board.CallerLog() : ""; }
  static std::string LogLine(std::string_view text) { return test::DoorBoard::LogLine(text); }

  test::DoorBoard board;
  ManualClock clock;
  std::shared_ptr<inputrig::LineTraffic> traffic;
  inputrig::ScriptedWaiter waiter;
  std::unique_ptr<DoorLayer> door;
  std::unique_ptr<DisplayFiles> displayFiles;
  std::unique_ptr<SysopFeatures> sysop;

 private:
  std::size_t seen_ = 0;
};

}  // namespace qg::sysoptest
