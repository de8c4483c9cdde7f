#pragma once
// The sysop's keystroke file: a text file whose characters the key input reads as if they
// were typed at the node, from Alt-I until the file's end or the next Alt-I.

#include <cstddef>
#include <cstdint>

namespace qg {

class DoorLayer;

class KeystrokeFile {
 public:
  static constexpr std::size_t kBufferSize = 128;
  static constexpr int kNoKeystroke = -1;

  explicit KeystrokeFile(DoorLayer& door) : door_(door) {}
  ~KeystrokeFile();
  KeystrokeFile(const KeystrokeFile&) = delete;
  KeystrokeFile& operator=(const KeystrokeFile&) = delete;

  // Alt-I: a file in use is closed; otherwise the sysop is asked for a file name, and a file
  // of that name that exists is opened and put in use.
  void Toggle();
  bool inUse() const { return handle_ != -1; }
  // The next character; at the end of the file (or a Ctrl-Z) it is closed and -1 returned.
  int NextKeystroke();
  void Close();

 private:
  bool Fill();

  DoorLayer& door_;
  int handle_ = -1;
  std::uint8_t buffer_[kBufferSize] = {};
  std::size_t pos_ = 0;
  std::size_t held_ = 0;
};

}  // namespace qg
