#pragma once
// Turns the bytes a terminal sends for keys into the PC keyboard's codes: an ordinary key is
// its PC character, an extended key is 0 followed by its scan code (F1-F10 59-68, Shift-F1-F10
// 84-93, Home 71, Up 72, Page Up 73, Left 75, Right 77, End 79, Down 80, Page Down 81,
// Insert 82, Delete 83, Alt with a letter its scan code). Pure: the caller says when the
// bytes after an ESC are overdue, so a lone ESC still arrives as 27.

#include <cstdint>
#include <deque>
#include <string>

#include "util/control_chars.h"

namespace qg {

class KeyDecoder {
 public:
  void Feed(std::uint8_t byte);
  // The sequence begun is incomplete and waits for more bytes.
  bool Pending() const { return !partial_.empty(); }
  // No more bytes are coming soon: what was begun is taken as typed (a lone ESC is 27).
  void Expire();
  // Forgets what was begun (the terminal was handed to another program).
  void Reset() { partial_.clear(); }

  bool HasCode() const { return !codes_.empty(); }
  std::uint8_t TakeCode();

 private:
  enum class Form { kIncomplete, kComplete, kUnknown };
  Form DecodeEscape();
  Form DecodeUtf8();
  void Emit(std::uint8_t code) { codes_.push_back(code); }
  void EmitExtended(std::uint8_t scan) {
    Emit(0);
    Emit(scan);
  }
  void EmitPlain(std::uint8_t byte);

  std::string partial_;
  std::deque<std::uint8_t> codes_;
};

// The PC scan code of Alt with a letter or digit; 0 for other characters.
std::uint8_t AltScanCode(char c);

}  // namespace qg
