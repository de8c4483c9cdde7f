#pragma once
// The sysop console features of one call, plugged into the door layer: the status area, the
// dispatcher of the keys the sysop presses at the node, the chat, the shell, the keystroke
// file, the node list and chat requests, and the file-access check of requested display files.
//
// Use: build the door layer and the display files, then this (it plugs itself in, and out
// again when destroyed), before door start-up prepares the status area.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/door_info.h"
#include "host/sysop_console.h"
#include "sysop/chat.h"
#include "sysop/dos_shell.h"
#include "sysop/file_access.h"
#include "sysop/keystroke_file.h"
#include "sysop/node_status.h"
#include "sysop/status_area.h"

namespace qg {

class DisplayFiles;
class DoorLayer;

class SysopFeatures final : public SysopConsole {
 public:
  static constexpr std::size_t kCannedAnswerWidth = 128;
  static constexpr std::int32_t kFiveMinutes = 300;
  static constexpr std::int32_t kOneMinute = 60;

  SysopFeatures(DoorLayer& door, DisplayFiles& displayFiles);
  ~SysopFeatures() override;
  SysopFeatures(const SysopFeatures&) = delete;
  SysopFeatures& operator=(const SysopFeatures&) = delete;

  // The sysop's key, by the second code of the extended key; the status area is drawn again
  // afterwards, in the layout Home, Page Up or Page Down chose (the call status otherwise).
  void SysopKey(std::uint8_t second) override;
  void DrawStatus(int mode) override { status_.DrawStatus(mode); }
  void CheckChatRequests() override { nodes_.CheckChatRequests(); }
  bool PrintTheCall() override { return printTheCall_; }
  bool KeystrokeInUse() override { return keystrokes_.inUse(); }
  int NextKeystroke() override { return keystrokes_.NextKeystroke(); }
  bool FileAccessAllowed(std::string_view file, std::string_view list) override {
    return access_.FileAccessAllowed(file, list);
  }
  void PrepareStatusArea() override { status_.PrepareStatusArea(); }
  void RemoveStatusArea() override { status_.RemoveStatusArea(); }
  void PrinterTimedOut() override { printTheCall_ = false; }

  StatusArea& status() { return status_; }
  Chat& chat() { return chat_; }
  DosShell& shell() { return shell_; }
  KeystrokeFile& keystrokes() { return keystrokes_; }
  NodeStatus& nodes() { return nodes_; }
  FileAccess& access() { return access_; }

 private:
  void DoKey(std::uint8_t second);
  void LockOut();
  void Disconnect();
  void ToggleSwitch(SwitchAt field);
  void TakeTime();
  void ShowMemory();
  void ToggleCapture();
  void ToggleSysopFlag(char flag);
  void TogglePrintTheCall();
  void CannedAnswer(int index);
  void RunChat();
  void RunNodeList();

  DoorLayer& door_;
  DisplayFiles& displayFiles_;
  bool printTheCall_ = false;
  StatusArea status_;
  Chat chat_;
  DosShell shell_;
  KeystrokeFile keystrokes_;
  NodeStatus nodes_;
  FileAccess access_;
};

}  // namespace qg
