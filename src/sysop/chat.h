#pragma once
// The sysop's chat with the caller: each side types in its own colour, lines wrap at the last
// word before column 68 or at column 79, and only the sysop's ESC (or the caller's hang-up)
// ends it. The caller's time limit and the keyboard time-out do not run meanwhile.

#include <cstdint>

namespace qg {

class DisplayFiles;
class DoorLayer;
class StatusArea;

class Chat {
 public:
  static constexpr int kWrapAfterBlank = 68;
  static constexpr int kWrapColumn = 78;
  static constexpr int kLastBlankColumn = 79;

  Chat(DoorLayer& door, DisplayFiles& displayFiles, StatusArea& status)
      : door_(door), files_(displayFiles), status_(status) {}

  // F10. A chat already running (F10 pressed again during it) is not started twice.
  void SysopChat();
  bool active() const { return active_; }

 private:
  void Open();
  void Converse();
  void Close();
  void ActOnKey(std::uint8_t key, std::uint8_t previous);

  DoorLayer& door_;
  DisplayFiles& files_;
  StatusArea& status_;
  bool active_ = false;
};

}  // namespace qg
