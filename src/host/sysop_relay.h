#pragma once
// The door layer's hold on the sysop console, which is built above it.

#include <cstdint>
#include <string_view>

#include "host/sysop_console.h"

namespace qg {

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
