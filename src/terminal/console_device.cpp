#include "terminal/console_device.h"

#include "terminal/plain_sequence.h"
#include "util/control_chars.h"

namespace qg {

ConsoleDevice::ConsoleDevice(VirtualScreen& screen) : screen_(screen) {
  TakeColoursFromScreen();
}

void ConsoleDevice::TakeColoursFromScreen() {
  foreground_ = screen_.Attribute() & 0x07;
  background_ = (screen_.Attribute() >> 4) & 0x07;
}

void ConsoleDevice::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (!inEscape_) {
      const auto esc = bytes.find(kEsc);
      screen_.Write(bytes.substr(0, esc));
      if (esc == std::string_view::npos) return;
      bytes.remove_prefix(esc);
      PlainSequence seq;
      if (ReadPlainSequence(bytes, seq)) {
        RunPlainSequence(seq);
        bytes.remove_prefix(seq.length);
        continue;
      }
      bytes.remove_prefix(1);
      StartSequence();
    }
    bytes.remove_prefix(ContinueSequence(bytes));
  }
}

// A plain sequence read whole does what its bytes one by one would: the fields up to the
// tenth are stored (one without digits keeps its 1, and the last is stored only with digits),
// each number taken modulo 256.
void ConsoleDevice::RunPlainSequence(const PlainSequence& seq) {
  const std::size_t last = seq.fields - 1;
  std::size_t stored = seq.fields > 0 && !seq.HasDigits(last) ? last : seq.fields;
  if (stored > kMaxParameters) stored = kMaxParameters;
  auto parameter = [&seq](std::size_t i) -> std::uint8_t {
    return seq.HasDigits(i) ? static_cast<std::uint8_t>(seq.values[i]) : 1;
  };
  // The colour codes of ANSI art, one every few characters, go straight to the attribute.
  if (seq.letter == 'm') {
    SetAttribute(stored, parameter);
    return;
  }
  params_.fill(1);
  for (std::size_t i = 0; i < stored; ++i) params_[i] = parameter(i);
  paramCount_ = static_cast<int>(stored);
  RunCommand(seq.letter);
}

void ConsoleDevice::StartSequence() {
  params_.fill(1);
  paramCount_ = 0;
  accumulator_ = 0;
  digitsSeen_ = false;
  inEscape_ = true;
  // The byte after ESC is taken to be "[" without being looked at, even when it only comes
  // with the next write.
  skipNext_ = true;
}

std::size_t ConsoleDevice::ContinueSequence(std::string_view bytes) {
  std::size_t used = 0;
  if (skipNext_ && used < bytes.size()) {
    skipNext_ = false;
    ++used;
  }
  while (inEscape_ && used < bytes.size()) {
    const char c = bytes[used++];
    if (c >= '0' && c <= '9') {
      accumulator_ = static_cast<std::uint8_t>(accumulator_ * 10 + (c - '0'));
      digitsSeen_ = true;
    } else if (c == ';') {
      if (paramCount_ < kMaxParameters) {
        StoreParameter();
        accumulator_ = 0;
        digitsSeen_ = false;
      }
    } else if (IsAsciiLetter(c)) {
      if (paramCount_ < kMaxParameters && digitsSeen_) StoreParameter();
      inEscape_ = false;
      RunCommand(c);
    }
  }
  return used;
}

void ConsoleDevice::StoreParameter() {
  if (digitsSeen_) params_[paramCount_] = accumulator_;
  ++paramCount_;
}

void ConsoleDevice::RunCommand(char letter) {
  const int col = screen_.CursorColumn();
  const int row = screen_.CursorRow();
  switch (letter) {
    case 'A':
      MoveCursor(col, row - P(0));
      break;
    case 'B':
      MoveCursor(col, row + P(0));
      break;
    case 'C':
      MoveCursor(col + P(0), row);
      break;
    case 'D':
      MoveCursor(col - P(0), row);
      break;
    case 'H':
    case 'f':
      MoveCursor(P(1), P(0));
      break;
    case 'J':
      screen_.ClearWindow();
      break;
    case 'K':
      screen_.ClearToEol();
      break;
    case 'm':
      SetAttributeFromParameters();
      break;
    case 's':
      savedCol_ = col;
      savedRow_ = row;
      break;
    case 'u':
      MoveCursor(savedCol_, savedRow_);
      break;
    default:
      break;
  }
}

void ConsoleDevice::MoveCursor(int col, int row) {
  screen_.GotoXY(col, row);
  cursorMoved = true;
}

void ConsoleDevice::SetAttributeFromParameters() {
  SetAttribute(static_cast<std::size_t>(paramCount_), [this](std::size_t i) { return params_[i]; });
}

}  // namespace qg
