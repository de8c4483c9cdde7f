#pragma once
// A colour code inside a text the door sends, marked by whoever put it there: the bytes
// [offset, offset + length) of the text are the door's escape of one PC text attribute (a reset
// first, then the attribute's own codes). Whoever follows the colour through the text (the lean
// line, the local screen) may take the attribute instead of reading the bytes back; the bytes
// themselves stay in the text for everyone else (the exact line, the capture file, the printer).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qg {

struct PenMark {
  std::uint16_t offset = 0;
  std::uint8_t length = 0;
  std::uint8_t attribute = 0;
};

// The marks of a text, in the order of their offsets.
using PenMarks = std::span<const PenMark>;

// Whether a byte may be more than a character to draw: the bytes below 0x20 and those from 0x80
// to 0x9F (to some terminals 8-bit controls), the bytes with neither 0x20 nor 0x40 set.
constexpr bool MayControl(char c) {
  return (static_cast<unsigned char>(c) & 0x60) == 0;
}

// Where a text's bytes stand that may be more than a character to draw (MayControl), outside
// the bytes of its marks, in order, as the one who made the text found them while it looked at
// every byte: whoever follows the text need not look for them again, as every other byte
// outside the marks is one to draw. The places end with kEnd, which is beyond every text. Not
// known (the default): they look at the bytes themselves. One pointer: it goes from stage to
// stage in a register.
class ControlPlaces {
 public:
  static constexpr std::uint16_t kEnd = 0xFFFF;

  ControlPlaces() = default;
  // Every such byte of the text is at one of the places, which end with kEnd.
  static ControlPlaces Known(const std::uint16_t* places) { return ControlPlaces(places); }

  bool known() const { return places_ != nullptr; }
  // The first place; the last is kEnd.
  const std::uint16_t* places() const { return places_; }

 private:
  explicit ControlPlaces(const std::uint16_t* places) : places_(places) {}

  const std::uint16_t* places_ = nullptr;  // none: not known
};

// The leading marks whose bytes lie wholly within the first size bytes of their text.
inline PenMarks MarksWithin(PenMarks marks, std::size_t size) {
  if (marks.empty()) return marks;
  std::size_t n = marks.size();
  while (n > 0 && std::size_t{marks[n - 1].offset} + marks[n - 1].length > size) --n;
  return marks.first(n);
}

// The mark that begins at place at of its text, or none. The marks before at, whose bytes an
// open sequence read as its own, are dropped on the way.
inline const PenMark* MarkAt(PenMarks& marks, std::size_t at) {
  while (!marks.empty() && marks.front().offset < at) marks = marks.subspan(1);
  return !marks.empty() && marks.front().offset == at ? &marks.front() : nullptr;
}

}  // namespace qg
