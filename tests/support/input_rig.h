#pragma once
// The door's input side assembled for tests: a serial line on a scripted device (what the
// caller receives collects in it, what the caller types arrives when the script says), a
// headless console, recording host and sysop hooks, the display, the fatal path, and a key
// waiter that moves a ManualClock instead of sleeping. Nothing waits in real time.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/fatal.h"
#include "dosfile/file_layer.h"
#include "dosfile/message_params.h"
#include "support/scratch_dir.h"
#include "terminal/console.h"
#include "terminal/display.h"
#include "terminal/hooks.h"
#include "terminal/input.h"
#include "terminal/key_waiter.h"
#include "terminal/line_device.h"
#include "terminal/macro_source.h"
#include "terminal/output.h"
#include "terminal/serial_line.h"
#include "terminal/terminal_state.h"
#include "terminal/transfer_table.h"
#include "util/clock.h"

namespace qg::inputrig {

// What travels on the scripted line: bytes the caller typed that the door has not read yet,
// everything the door sent, and whether the caller has hung up.
struct LineTraffic {
  std::deque<std::uint8_t> incoming;
  std::string sent;
  std::vector<std::string> writes;  // what each write of the door carried
  bool hungUp = false;
  // The caller hangs up once this many bytes have reached them.
  std::size_t hangUpAfterSent = static_cast<std::size_t>(-1);
  // Moves the script on to its next event when the line itself is waited for (the caller
  // paused the output with Ctrl-S); false when the script has nothing more.
  std::function<bool()> awaitEvent;
};

class ScriptedLineDevice final : public LineDevice {
 public:
  explicit ScriptedLineDevice(std::shared_ptr<LineTraffic> t) : t_(std::move(t)) {}
  bool Open() override { return true; }
  void Restore() override {}
  Transfer Read(std::uint8_t* buf, std::size_t n) override {
    std::size_t got = 0;
    while (got < n && !t_->incoming.empty()) {
      buf[got++] = t_->incoming.front();
      t_->incoming.pop_front();
    }
    return Transfer{got, got == 0 && t_->hungUp};
  }
  Transfer Write(const std::uint8_t* buf, std::size_t n) override {
    if (t_->hungUp) return Transfer{0, true};
    t_->sent.append(reinterpret_cast<const char*>(buf), n);
    t_->writes.emplace_back(reinterpret_cast<const char*>(buf), n);
    if (t_->sent.size() >= t_->hangUpAfterSent) t_->hungUp = true;
    return Transfer{n, false};
  }
  bool Wait(bool forWrite, int) override {
    if (forWrite || !t_->incoming.empty() || t_->hungUp) return true;
    if (t_->awaitEvent && t_->awaitEvent()) return true;
    throw std::runtime_error("the door waits for the line, and nothing more will come");
  }
  int ReadFd() const override { return -1; }
  bool IsSerialTty() const override { return false; }
  std::optional<int> ModemLines() override { return std::nullopt; }
  void SetModemLines(int, bool) override {}
  std::optional<LineCounters> ErrorCounts() override { return std::nullopt; }

 private:
  std::shared_ptr<LineTraffic> t_;
};

// A key waiter on a ManualClock: each wait moves the clock on to the end of the wait or to
// the next scripted event, whichever comes first, and delivers what is due. It notes the time
// of each part of the output, so tests can tell when a bell rang.
class ScriptedWaiter final : public KeyWaiter {
 public:
  static constexpr std::int64_t kRunawayMs = 6LL * 3600 * 1000;

  ScriptedWaiter(ManualClock& clock, std::shared_ptr<LineTraffic> t)
      : clock_(clock), t_(std::move(t)) {
    t_->awaitEvent = [this] { return AdvanceToNextEvent(); };
  }
  ~ScriptedWaiter() { t_->awaitEvent = nullptr; }
  ScriptedWaiter(const ScriptedWaiter&) = delete;
  ScriptedWaiter& operator=(const ScriptedWaiter&) = delete;

  // Events at a time in milliseconds of the monotonic clock.
  void CallerTypesAt(std::int64_t ms, std::string bytes) {
    events_.insert({ms, Event{Event::kCaller, std::move(bytes)}});
  }
  void LocalKeysAt(std::int64_t ms, std::string codes) {
    events_.insert({ms, Event{Event::kLocal, std::move(codes)}});
  }
  void HangUpAt(std::int64_t ms) { events_.insert({ms, Event{Event::kHangUp, {}}}); }

  void WaitForInput(int timeoutMs) override {
    ++waits;
    Stamp();
    Deliver();
    std::int64_t step = timeoutMs;
    if (!events_.empty()) step = std::min(step, events_.begin()->first - clock_.MonotonicMs());
    clock_.Advance(std::max<std::int64_t>(step, 0));
    if (clock_.MonotonicMs() > kRunawayMs) throw std::runtime_error("the wait never ended");
    Deliver();
  }
  bool AdvanceToNextEvent() {
    if (events_.empty()) return false;
    Stamp();
    clock_.Advance(std::max<std::int64_t>(events_.begin()->first - clock_.MonotonicMs(), 0));
    Deliver();
    return true;
  }
  bool LocalKeyPressed() override {
    Deliver();
    return !local_.empty();
  }
  std::uint8_t ReadLocalKey() override {
    if (local_.empty()) return 255;
    std::uint8_t k = local_.front();
    local_.pop_front();
    return k;
  }

  // Output sent so far, each part with the second (of the monotonic clock) it was sent in.
  std::vector<std::pair<std::int64_t, std::string>> timeline;
  int waits = 0;

  // Delivers every event that is due now.
  void Deliver() {
    while (!events_.empty() && events_.begin()->first <= clock_.MonotonicMs()) {
      const Event& e = events_.begin()->second;
      if (e.kind == Event::kCaller)
        t_->incoming.insert(t_->incoming.end(), e.bytes.begin(), e.bytes.end());
      if (e.kind == Event::kLocal) local_.insert(local_.end(), e.bytes.begin(), e.bytes.end());
      if (e.kind == Event::kHangUp) t_->hungUp = true;
      events_.erase(events_.begin());
    }
  }
  void Stamp() {
    if (t_->sent.size() > stamped_) {
      timeline.emplace_back(clock_.MonotonicMs() / 1000, t_->sent.substr(stamped_));
      stamped_ = t_->sent.size();
    }
  }

 private:
  struct Event {
    enum Kind { kCaller, kLocal, kHangUp } kind;
    std::string bytes;
  };
  ManualClock& clock_;
  std::shared_ptr<LineTraffic> t_;
  std::multimap<std::int64_t, Event> events_;
  std::deque<std::uint8_t> local_;
  std::size_t stamped_ = 0;
};

struct Logged {
  std::string text;
  bool show;
};

class RecordingHost final : public HostHooks {
 public:
  void CheckCarrier() override {
    ++carrierChecks;
    if (line && !line->CarrierPresent() && flags) flags->logoffRequested = true;
  }
  void CheckTimeLimit() override { ++timeChecks; }
  void WarnDisconnect() override {
    ++warnings;
    if (onWarn) onWarn(warnings);
  }
  void ShowTimeLeft(bool withUsed) override { timeLeftShown.push_back(withUsed); }
  std::uint8_t FilterInputChar(std::uint8_t c) override { return dropped.count(c) ? 0 : c; }
  void ShowAndLog(std::string_view text, bool show) override {
    logged.push_back({std::string(text), show});
  }
  bool CaptureOpen() override { return captureOpen; }
  void WriteCapture(std::string_view text) override { captured += text; }
  bool LocalMode() override { return localMode; }
  std::string LanguageExt() override { return languageExt; }

  SerialLine* line = nullptr;
  DoorFlags* flags = nullptr;
  int carrierChecks = 0;
  int timeChecks = 0;
  int warnings = 0;
  std::function<void(int)> onWarn;
  std::vector<bool> timeLeftShown;
  std::set<std::uint8_t> dropped;
  std::vector<Logged> logged;
  bool captureOpen = false;
  std::string captured;
  bool localMode = false;
  std::string languageExt = "    ";
};

class RecordingSysop final : public SysopHooks {
 public:
  explicit RecordingSysop(const Clock& clock) : clock_(clock) {}
  void SysopKey(std::uint8_t second) override {
    keys.push_back(second);
    if (onKey) onKey(second);
  }
  void DrawStatus(int mode) override {
    statusDraws.push_back(mode);
    statusSeconds.push_back(clock_.MonotonicMs() / 1000);
  }
  void CheckChatRequests() override { ++chatChecks; }
  bool KeystrokeInUse() override { return keystrokeInUse; }
  int NextKeystroke() override {
    if (keystrokes.empty()) {
      keystrokeInUse = false;
      return -1;
    }
    int c = static_cast<std::uint8_t>(keystrokes.front());
    keystrokes.erase(0, 1);
    return c;
  }

  std::vector<int> keys;
  std::function<void(std::uint8_t)> onKey;
  std::vector<int> statusDraws;
  std::vector<std::int64_t> statusSeconds;
  int chatChecks = 0;
  bool keystrokeInUse = false;
  std::string keystrokes;

 private:
  const Clock& clock_;
};

class RecordingFatalHooks final : public FatalHooks {
 public:
  explicit RecordingFatalHooks(RecordingHost& host) : host_(host) {}
  void ShowAndLog(std::string_view text, bool show) override { host_.ShowAndLog(text, show); }

 private:
  RecordingHost& host_;
};

inline LineSettings RemoteLine() {
  LineSettings s;
  s.comPort = 1;
  return s;
}

struct InputRig {
  explicit InputRig(DateTime start = {1992, 12, 31, 12, 0, 0, 0},
                    LineSettings lineSettings = RemoteLine())
      : clock(start),
        traffic(std::make_shared<LineTraffic>()),
        line(lineSettings, std::make_unique<ScriptedLineDevice>(traffic)),
        console(clock),
        sysop(clock),
        output(state, line, console, host, sysop),
        display(output, params, source, clock),
        files(clock),
        fatalHooks(host),
        fatal(files, params, clock, flags, &fatalHooks),
        waiter(clock, traffic),
        input(display, fatal, files, flags, settings, transfer, clock, waiter) {
    line.OpenPort();
    console.InitConsole(ConsoleOptions::HeadlessKeepingCells());
    host.line = &line;
    host.flags = &flags;
  }

  // The caller types now.
  void Type(std::string_view bytes) {
    traffic->incoming.insert(traffic->incoming.end(), bytes.begin(), bytes.end());
  }
  // What the caller received since the last call.
  std::string Caller() {
    line.WaitSent();
    waiter.Stamp();
    std::string out = traffic->sent.substr(seen_);
    seen_ = traffic->sent.size();
    return out;
  }
  // Shows a prompt the way the door does before it reads a line, and forgets it was sent.
  void Prompt(std::string_view text) {
    output.SendOut(text);
    Caller();
  }
  std::int64_t Seconds() const { return clock.MonotonicMs() / 1000; }
  // The seconds in which a bell (BEL) reached the caller.
  std::vector<std::int64_t> BellSeconds() {
    Caller();
    std::vector<std::int64_t> out;
    for (const auto& [second, bytes] : waiter.timeline)
      for (char c : bytes)
        if (c == '\a') out.push_back(second);
    return out;
  }

  test::ScratchWorkDir dir{"input"};
  ManualClock clock;
  TerminalState state;
  std::shared_ptr<LineTraffic> traffic;
  SerialLine line;
  Console console;
  RecordingHost host;
  RecordingSysop sysop;
  Output output;
  MessageParams params;
  MacroSource source;
  Display display;
  FileLayer files;
  DoorFlags flags;
  RecordingFatalHooks fatalHooks;
  FatalPath fatal;
  InputSettings settings;
  TransferTable transfer;
  ScriptedWaiter waiter;
  Input input;

 private:
  std::size_t seen_ = 0;
};

}  // namespace qg::inputrig
