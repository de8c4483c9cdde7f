#pragma once
// The lean line: what the door sends to the caller, less the bytes that change nothing on the
// caller's screen. It follows the caller's colour (the pen of the caller's terminal) through
// every byte sent, escape sequences copied from display files included, and
//
// - holds a colour code back until a character is drawn, and then sends one short code that
//   brings the caller's pen where the door has set it, or none when the pen is there already:
//   a colour code that repeats the one in force, or that a later one replaces before anything
//   is drawn, never reaches the line;
// - drops a clear screen that repeats the one before it with nothing drawn between (only
//   colour codes and the form feed of @CLS@ between, and the same colour in force);
// - passes every other sequence as it is. After a sequence whose effect on the pen it cannot
//   be sure of (an attribute it does not know, a restored cursor, a sequence of a kind it
//   does not read), it knows the pen no longer and sends the door's next colour code.
//
// The caller's screen is the same, cell for cell and colour for colour, as with the exact
// bytes; only what the terminal would do with no visible effect is left out.

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "terminal/pen_mark.h"

namespace qg {

struct PlainSequence;

// The part of a terminal's pen that the door's colour codes set: foreground and background
// (0-7 as ANSI numbers them, -1 the terminal's default), bold and blink.
struct Pen {
  std::int8_t fg = -1;
  std::int8_t bg = -1;
  bool bold = false;
  bool blink = false;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// The parameters of ESC [ ... m applied to a pen; nothing when one of them is an attribute the
// pen does not hold, or when the pen was not known and no reset (0) came first.
std::optional<Pen> ApplyColourParameters(std::optional<Pen> pen, std::span<const int> parameters);

// The shortest colour code (ESC [ ... m, with the parameters 0, 1, 5, 30-37, 40-47 only) that
// brings a terminal from pen from (unknown: nothing) to pen to.
std::string ColourCodeBetween(std::optional<Pen> from, const Pen& to);
// The same code, added to out.
void AppendColourCode(std::optional<Pen> from, const Pen& to, std::string& out);
// The same code, written to code (room for LeanLine::kLongestCode bytes); its length.
std::size_t WriteColourCode(std::optional<Pen> from, const Pen& to, char* code);

// A pen as the lean line keeps it, in the bits of a number (0: unknown).
using PenBits = std::uint16_t;

class LeanLine {
 public:
  // The longest code the line makes: ESC [ 0 ; 1 ; 5 ; 3 x ; 4 x m.
  static constexpr std::size_t kLongestCode = 14;
  // The room one code takes while it is written: a kept code is copied in one piece.
  static constexpr std::size_t kCodeRoom = 16;

  // The longest sequence read before it is judged: ESC [ and the numbers of a plain sequence.
  static constexpr std::size_t kLongestRead = 32;

  // The room Pass needs at out for a text of n bytes: every byte read gives at most one code and
  // one byte of its own, and a sequence read in an earlier text goes out at most once, whole.
  static constexpr std::size_t RoomFor(std::size_t n) {
    return n * (kCodeRoom + 1) + kLongestRead + 1;
  }
  // The room Settle needs: a sequence given up, then the pen.
  static constexpr std::size_t SettleRoom() { return 2 * kCodeRoom + kLongestRead + 1; }

  // Writes at out what of text the caller needs (out has RoomFor(text.size()) bytes of room);
  // the end of what it wrote. The marked colour codes are taken as the pens of their
  // attributes, without reading their bytes, where no sequence is open before them.
  char* Pass(std::string_view text, PenMarks marks, char* out) {
    return Pass(text, marks, ControlPlaces{}, out);
  }
  // The same, for a text whose controls' places are known: the bytes between them and the
  // marks are drawn without a look.
  char* Pass(std::string_view text, PenMarks marks, ControlPlaces controls, char* out);
  // Pass of a line's CR LF.
  char* PassLineEnd(char* out);
  // The same, added to out.
  void Pass(std::string_view text, std::string& out) { Pass(text, PenMarks{}, out); }
  void Pass(std::string_view text, PenMarks marks, std::string& out) {
    Pass(text, marks, ControlPlaces{}, out);
  }
  void Pass(std::string_view text, PenMarks marks, ControlPlaces controls, std::string& out);
  // The door hands the line back: the colour it has set and not yet sent goes out, so that
  // the caller's terminal is left in the colour the door left it in (at out, with
  // SettleRoom() bytes of room; the end of what it wrote).
  char* Settle(char* out);
  void Settle(std::string& out);
  // Bytes already passed may not have reached the caller (a cancel emptied the rings): the
  // caller's pen and screen are no longer known.
  void Forget();

 private:
  // A sequence (ESC and what follows) is read before anything of it goes out.
  enum class Reading { Text, Escape, Csi, PassingCsi, PassingEscape };

  [[gnu::noinline]] char* PassLineEndAsText(char* out);
  void PassAll(std::string_view text, PenMarks marks);
  void PassKnown(std::string_view text, PenMarks marks, const std::uint16_t* control);
  void TakeLineEnd();
  void TakeByte(char c);
  std::size_t TakeLookedAt(std::string_view text, std::size_t at);
  std::size_t TakeDoorColourCode(std::string_view text, std::size_t at);
  std::size_t TakeWholeCsi(std::string_view text, std::size_t at);
  void TakeOne(char c);
  void TakeText(char c);
  void TakeEscape(char c);
  void TakeCsi(char c);
  void TakePassingThrough(char c);
  void GiveUpSequence(std::optional<char> c, Reading next);
  void EndCsi(std::string_view sequence, const PlainSequence* plain);
  void TakeColourCode(std::string_view sequence, const PlainSequence* plain);
  void TakeErase(std::string_view sequence);
  bool RepeatsTheClear() const;
  // While the door's pen is unknown the caller's is too (wanted_ 0 only with sent_ 0): one
  // comparison tells whether a code is owed.
  void SendPen() {
    if (sent_ != wanted_) SendNewPen();
  }
  void SendNewPen();
  void Unknown();
  void Put(char c) { *out_++ = c; }
  void Put(std::string_view bytes);
  void PutRun(const char* from, std::size_t n, std::size_t readable);
  // Characters drawn one after the other: the pen goes out once, before the first.
  void PutDrawn(const char* from, std::size_t n, std::size_t readable) {
    SendPen();
    PutRun(from, n, readable);
    cleared_ = false;
  }

  // A code made from one pen to another, by the two pens.
  struct KeptCode {
    std::uint32_t key = 0xFFFFFFFF;  // no two pens
    std::uint8_t length = 0;
    char code[kCodeRoom];  // copied whole, as far as length is the code
  };
  static constexpr unsigned kKeptCodesBits = 6;
  void MakeKeptCode(KeptCode& kept, std::uint32_t key);

  Reading reading_ = Reading::Text;
  char* out_ = nullptr;     // where the next byte for the caller goes, while a text is passed
  std::string sequence_;    // the sequence read so far, ESC included
  PenBits sent_ = 0;        // the caller's pen
  PenBits wanted_ = 0;      // the pen the door's bytes have set
  bool cleared_ = false;    // the screen is blank from a clear, nothing drawn since
  PenBits clearedPen_ = 0;  // the pen the clear blanked the screen with
  std::array<KeptCode, 1u << kKeptCodesBits> kept_{};
};

// Brings the caller's pen to the one the door has set, when it is not there. ANSI art goes
// between a few colours again and again: the code from one pen to another is made once and
// kept.
inline void LeanLine::SendNewPen() {
  const std::uint32_t key = std::uint32_t{sent_} << 16 | wanted_;
  KeptCode& kept = kept_[(key * 0x9E3779B1u) >> (32 - kKeptCodesBits)];
  if (kept.key != key) [[unlikely]]
    MakeKeptCode(kept, key);
  std::memcpy(out_, kept.code, kCodeRoom);  // a fixed size copies fastest
  out_ += kept.length;
  sent_ = wanted_;
}

inline char* LeanLine::Pass(std::string_view text, PenMarks marks, ControlPlaces controls,
                            char* out) {
  out_ = out;
  if (text.size() == 2 && text[0] == '\r' && text[1] == '\n' && reading_ == Reading::Text) {
    TakeLineEnd();
  } else if (controls.known()) {
    // A line of plain text, no mark and no control in it: one run.
    if (marks.empty() && *controls.places() >= text.size() && !text.empty() &&
        reading_ == Reading::Text) {
      PutDrawn(text.data(), text.size(), text.size());
    } else {
      PassKnown(text, marks, controls.places());
    }
  } else {
    PassAll(text, marks);
  }
  return std::exchange(out_, nullptr);
}

// Nearly every line end stands outside a sequence and owes the caller no pen: the two bytes
// alone, as TakeLineEnd puts them then.
inline char* LeanLine::PassLineEnd(char* out) {
  if (reading_ != Reading::Text || sent_ != wanted_) [[unlikely]]
    return PassLineEndAsText(out);
  out[0] = '\r';
  out[1] = '\n';
  cleared_ = false;
  return out + 2;
}

// A line end: the CR moves the cursor, the LF goes in the pen the door has set.
inline void LeanLine::TakeLineEnd() {
  Put('\r');
  SendPen();
  Put('\n');
  cleared_ = false;
}

// Runs between colour codes are short: up to sixteen bytes go in two pieces that overlap. A
// longer run (a line of plain text) goes in blocks of sixteen, the last one ending with it.
inline void LeanLine::Put(std::string_view bytes) {
  const char* from = bytes.data();
  const std::size_t n = bytes.size();
  if (n > 16) {
    for (std::size_t i = 0; i < n - 16; i += 16) std::memcpy(out_ + i, from + i, 16);
    std::memcpy(out_ + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(out_, from, 8);
    std::memcpy(out_ + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(out_, from, 4);
    std::memcpy(out_ + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    out_[0] = from[0];
    out_[n / 2] = from[n / 2];
    out_[n - 1] = from[n - 1];
  }
  out_ += n;
}

// A run of n bytes at from, of which readable (at least n) may be read: a short run with as many
// after it in the text goes as one block of sixteen. The bytes written past the run are within
// the room, which holds more than sixteen for each byte of the text still to come.
inline void LeanLine::PutRun(const char* from, std::size_t n, std::size_t readable) {
  if (n <= 16 && readable >= 16) {
    std::memcpy(out_, from, 16);
    out_ += n;
    return;
  }
  Put(std::string_view(from, n));
}

}  // namespace qg
