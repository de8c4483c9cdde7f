#pragma once
// A colour code inside a text the door sends, marked by whoever put it there: the bytes
// [offset, offset + length) of the text are the door's escape of one PC text attribute (a reset
// first, then the attribute's own codes). Whoever follows the colour through the text (the lean
// line, the local screen) may take the attribute instead of reading the bytes back; the bytes
// themselves stay in the text for everyone else (the exact line, the capture file, the printer).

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
