#pragma once
// The sysop console as the door layer calls it: the terminal's sysop hooks, the status area that
// start-up prepares and close-down removes, and the printer's time-out. The console itself is
// built above this layer and plugged in once it exists; until then nothing happens.

#include <cstdint>
#include <string_view>

#include "terminal/hooks.h"

namespace qg {

class SysopConsole : public SysopHooks {
 public:
  // The two rows at the bottom of the local screen, kept out of the window.
  virtual void PrepareStatusArea() {}
  virtual void RemoveStatusArea() {}
  // The printer stopped answering: the print-the-call switch goes off.
  virtual void PrinterTimedOut() {}
};

// Passes every call on to the console plugged in, or does nothing without one. The terminal
// layer holds the relay from the start, so the console can be plugged in later.
class SysopRelay final : public SysopConsole {
 public:
  void Plug(SysopConsole* console) { console_ = console; }

  void SysopKey(std::uint8_t second) override { target().SysopKey(second); }
  void DrawStatus(int mode) override { target().DrawStatus(mode); }
  void CheckChatRequests() override { target().CheckChatRequests(); }
  bool PrintTheCall() override { return target().PrintTheCall(); }
  bool KeystrokeInUse() override { return target().KeystrokeInUse(); }
  int NextKeystroke() override { return target().NextKeystroke(); }
  bool FileAccessAllowed(std::string_view file, std::string_view list) override {
    return target().FileAccessAllowed(file, list);
  }
  void PrepareStatusArea() override { target().PrepareStatusArea(); }
  void RemoveStatusArea() override { target().RemoveStatusArea(); }
  void PrinterTimedOut() override { target().PrinterTimedOut(); }

 private:
  SysopConsole& target() { return console_ != nullptr ? *console_ : none_; }

  SysopConsole* console_ = nullptr;
  SysopConsole none_;
};

}  // namespace qg
