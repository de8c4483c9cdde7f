#pragma once
// A door's output side assembled for tests: a serial line on an in-memory device (what the
// caller receives collects in caller()), a headless local console, recording host and sysop
// hooks, a macro source filled by the test, the router and the display.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dosfile/message_params.h"
#include "support/fake_line_device.h"
#include "terminal/console.h"
#include "terminal/display.h"
#include "terminal/hooks.h"
#include "terminal/macro_source.h"
#include "terminal/output.h"
#include "terminal/serial_line.h"
#include "terminal/terminal_state.h"
#include "util/clock.h"

namespace qg::testing {

class RecordingHost : public HostHooks {
 public:
  void CheckCarrier() override { ++carrierChecks; }
  bool CaptureOpen() override { return captureOpen; }
  void WriteCapture(std::string_view text) override { captured += text; }
  void PrintText(std::string_view text) override { printed.emplace_back(text); }
  bool DisplayOn() override { return displayOn; }
  bool CallerAlarmOn() override { return callerAlarmOn; }
  bool LocalMode() override { return localMode; }
  std::string LanguageExt() override { return languageExt; }

  int carrierChecks = 0;
  bool captureOpen = false;
  std::string captured;
  std::vector<std::string> printed;
  bool displayOn = true;
  bool callerAlarmOn = true;
  bool localMode = false;
  std::string languageExt = "    ";
};

class RecordingSysop : public SysopHooks {
 public:
  void SysopKey(std::uint8_t second) override {
    keys.push_back(second);
    if (onKey) onKey();
  }
  void DrawStatus(int mode) override { statusDraws.push_back(mode); }
  bool PrintTheCall() override { return printTheCall; }
  bool FileAccessAllowed(std::string_view file, std::string_view list) override {
    accessAsked.emplace_back(std::string(file) + "|" + std::string(list));
    return accessAllowed;
  }

  std::vector<int> keys;
  std::function<void()> onKey;  // looks at the door's state as the key is taken
  std::vector<int> statusDraws;
  bool printTheCall = false;
  std::vector<std::string> accessAsked;
  bool accessAllowed = true;
};

class FakeMacroSource : public MacroSource {
 public:
  std::optional<std::string> Value(Macro m) const override {
    auto it = values.find(m);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  int HighestConference() const override { return highest; }
  bool IsMember(int conference) const override { return members.count(conference) > 0; }
  std::string DefaultColorCode() const override { return defaultCode; }
  int PageLength() const override { return pageLength; }

  std::map<Macro, std::string> values;
  int highest = 0;
  std::set<int> members;
  std::string defaultCode = "0";
  int pageLength = 23;
};

inline LineSettings RigLineSettings() {
  LineSettings s;
  s.comPort = 1;
  return s;
}

struct DisplayRig {
  DisplayRig()
      : lineState(std::make_shared<FakeLineState>()),
        line(RigLineSettings(), std::make_unique<FakeLineDevice>(lineState)),
        console(clock),
        output(state, line, console, host, sysop),
        display(output, params, source, clock) {
    lineState->serialTty = false;
    line.OpenPort();
    console.InitConsole(ConsoleOptions::HeadlessKeepingCells());
  }

  // What the caller received since the last call.
  std::string caller() {
    line.WaitSent();
    std::string out = lineState->output;
    lineState->output.clear();
    return out;
  }
  // The characters of a local screen row, trailing blanks removed.
  std::string screenRow(int row) {
    std::string s = console.Screen().RowText(row);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  ManualClock clock{{1992, 12, 31, 13, 5, 0, 0}};
  TerminalState state;
  std::shared_ptr<FakeLineState> lineState;
  SerialLine line;
  Console console;
  RecordingHost host;
  RecordingSysop sysop;
  Output output;
  MessageParams params;
  FakeMacroSource source;
  Display display;
};

}  // namespace qg::testing
