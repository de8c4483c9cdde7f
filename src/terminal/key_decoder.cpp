#include "terminal/key_decoder.h"

#include <string_view>

#include "terminal/cp437.h"
#include "terminal/key_codes.h"
#include "util/control_chars.h"

namespace qg {

namespace {

// The scan code of a function key by the number of its "ESC [ n ~" form (xterm and VT220).
std::uint8_t TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return scan::kHome;
    case 2:
      return scan::kInsert;
    case 3:
      return scan::kDelete;
    case 4:
    case 8:
      return scan::kEnd;
    case 5:
      return scan::kPageUp;
    case 6:
      return scan::kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
      return static_cast<std::uint8_t>(scan::kF1 + n - 11);
    case 15:
      return scan::kF1 + 4;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<std::uint8_t>(scan::kF1 + 5 + n - 17);
    default:
      return 0;
  }
}

// The scan code of a key by the final letter of "ESC [ letter" or "ESC O letter".
std::uint8_t LetterKey(char c) {
  switch (c) {
    case 'A':
      return scan::kUp;
    case 'B':
      return scan::kDown;
    case 'C':
      return scan::kRight;
    case 'D':
      return scan::kLeft;
    case 'H':
      return scan::kHome;
    case 'F':
      return scan::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<std::uint8_t>(scan::kF1 + (c - 'P'));
    default:
      return 0;
  }
}

// F1..F10 become Shift-F1..F10.
std::uint8_t Shifted(std::uint8_t scan) {
  return (scan >= scan::kF1 && scan < scan::kF1 + 10)
             ? static_cast<std::uint8_t>(scan - scan::kF1 + scan::kShiftF1)
             : scan;
}

bool IsFinal(char c) {
  return (c >= 0x40 && c <= 0x7E);
}

// "1;2" → {1, 2}; missing numbers are 1.
void ParseNumbers(std::string_view s, int& first, int& modifier) {
  first = 1;
  modifier = 1;
  const auto semi = s.find(';');
  auto number = [](std::string_view t, int fallback) {
    if (t.empty()) return fallback;
    int v = 0;
    for (char c : t) {
      if (c < '0' || c > '9') return 0;
      v = v * 10 + (c - '0');
      if (v > 1000) return 0;
    }
    return v;
  };
  first = number(s.substr(0, semi), 1);
  if (semi != std::string_view::npos) modifier = number(s.substr(semi + 1), 1);
}

}  // namespace

std::uint8_t AltScanCode(char c) {
  static constexpr std::string_view kTopRow = "qwertyuiop";    // 16..25
  static constexpr std::string_view kMiddleRow = "asdfghjkl";  // 30..38
  static constexpr std::string_view kBottomRow = "zxcvbnm";    // 44..50
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (auto i = kTopRow.find(c); i != std::string_view::npos)
    return static_cast<std::uint8_t>(16 + i);
  if (auto i = kMiddleRow.find(c); i != std::string_view::npos)
    return static_cast<std::uint8_t>(30 + i);
  if (auto i = kBottomRow.find(c); i != std::string_view::npos)
    return static_cast<std::uint8_t>(44 + i);
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  return 0;
}

void KeyDecoder::Feed(std::uint8_t byte) {
  if (partial_.empty() && byte != kEsc && byte < 0x80) {
    EmitPlain(byte);
    return;
  }
  partial_ += static_cast<char>(byte);
  const Form form = static_cast<std::uint8_t>(partial_[0]) == kEsc ? DecodeEscape() : DecodeUtf8();
  if (form == Form::kIncomplete) return;
  if (form == Form::kUnknown) {
    // Not a key the door knows: an ESC stands for itself, the rest is read again as typed.
    std::string rest = partial_.substr(1);
    const bool escape = static_cast<std::uint8_t>(partial_[0]) == kEsc;
    partial_.clear();
    if (escape) Emit(kEsc);
    for (char c : rest) Feed(static_cast<std::uint8_t>(c));
    return;
  }
  partial_.clear();
}

void KeyDecoder::EmitPlain(std::uint8_t byte) {
  // Terminals send DEL for the Backspace key; the PC's Backspace is 8.
  Emit(byte == kDel ? kBackspace : byte);
}

KeyDecoder::Form KeyDecoder::DecodeEscape() {
  const std::string_view s = partial_;
  if (s.size() < 2) return Form::kIncomplete;
  const char second = s[1];
  if (second == '[') {
    if (s.size() < 3) return Form::kIncomplete;
    // The Linux console's F1..F5: ESC [ [ A..E.
    if (s[2] == '[') {
      if (s.size() < 4) return Form::kIncomplete;
      if (s[3] >= 'A' && s[3] <= 'E') {
        EmitExtended(static_cast<std::uint8_t>(scan::kF1 + (s[3] - 'A')));
        return Form::kComplete;
      }
      return Form::kUnknown;
    }
    const char last = s.back();
    if (!IsFinal(last)) {
      if ((last >= '0' && last <= '9') || last == ';') {
        return s.size() < 16 ? Form::kIncomplete : Form::kUnknown;
      }
      return Form::kUnknown;
    }
    int first = 1;
    int modifier = 1;
    ParseNumbers(s.substr(2, s.size() - 3), first, modifier);
    std::uint8_t scan = last == '~' ? TildeKey(first) : LetterKey(last);
    if (scan == 0) {
      // A sequence the door has no key for is dropped whole.
      return Form::kComplete;
    }
    if (modifier == 2) scan = Shifted(scan);
    EmitExtended(scan);
    return Form::kComplete;
  }
  if (second == 'O') {
    if (s.size() < 3) return Form::kIncomplete;
    std::size_t at = 2;
    bool shift = false;
    if (s[2] >= '0' && s[2] <= '9') {  // ESC O 2 P: an older form of Shift-F1
      if (s.size() < 4) return Form::kIncomplete;
      shift = s[2] == '2';
      at = 3;
    }
    std::uint8_t scan = LetterKey(s[at]);
    if (scan == 0) return Form::kComplete;
    if (shift) scan = Shifted(scan);
    EmitExtended(scan);
    return Form::kComplete;
  }
  if (const std::uint8_t alt = AltScanCode(second); alt != 0) {
    EmitExtended(alt);
    return Form::kComplete;
  }
  return Form::kUnknown;
}

KeyDecoder::Form KeyDecoder::DecodeUtf8() {
  const auto lead = static_cast<std::uint8_t>(partial_[0]);
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    // A terminal that sends PC characters (or a stray byte): taken as it is.
    partial_.erase(0, 1);
    EmitPlain(lead);
    return Form::kComplete;
  }
  const auto last = static_cast<std::uint8_t>(partial_.back());
  if (partial_.size() > 1 && (last & 0xC0) != 0x80) {
    // Broken sequence: drop what came before and read the new byte again.
    partial_.clear();
    Feed(last);
    return Form::kComplete;
  }
  if (partial_.size() < length) return Form::kIncomplete;
  char32_t cp = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (partial_[i] & 0x3F);
  if (const auto pc = UnicodeToCp437(cp)) Emit(*pc);
  return Form::kComplete;
}

void KeyDecoder::Expire() {
  if (partial_.empty()) return;
  const std::string begun = partial_;
  partial_.clear();
  if (static_cast<std::uint8_t>(begun[0]) != kEsc) return;  // half a character: dropped
  Emit(kEsc);
  for (std::size_t i = 1; i < begun.size(); ++i) Feed(static_cast<std::uint8_t>(begun[i]));
  // What followed the ESC may itself have begun a sequence; it is overdue as well.
  if (Pending()) Expire();
}

std::uint8_t KeyDecoder::TakeCode() {
  const std::uint8_t code = codes_.front();
  codes_.pop_front();
  return code;
}

}  // namespace qg
