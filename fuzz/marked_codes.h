#pragma once
// Colour codes marked as a display file's line marks them, for the fuzz targets of those who
// take the marks: every 0xFF byte of an input and the byte after it become the door's escape of
// that byte as a PC text attribute.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/macros.h"
#include "terminal/pen_mark.h"

namespace fuzzing {

struct MarkedCodes {
  std::string text;
  std::vector<qg::PenMark> marks;
};

inline MarkedCodes WithMarkedCodes(std::string_view in) {
  MarkedCodes out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (static_cast<unsigned char>(in[i]) != 0xFF || i + 1 == in.size()) {
      out.text += in[i];
      continue;
    }
    const auto attribute = static_cast<std::uint8_t>(in[++i]);
    const std::string_view code = qg::AttributeEscape(attribute);
    out.marks.push_back({static_cast<std::uint16_t>(out.text.size()),
                         static_cast<std::uint8_t>(code.size()), attribute});
    out.text += code;
  }
  return out;
}

// The marks that lie wholly within the n bytes at at, counted from there.
inline std::vector<qg::PenMark> MarksWithin(const std::vector<qg::PenMark>& marks, std::size_t at,
                                            std::size_t n) {
  std::vector<qg::PenMark> within;
  for (qg::PenMark mark : marks) {
    if (mark.offset < at || mark.offset + mark.length > at + n) continue;
    mark.offset = static_cast<std::uint16_t>(mark.offset - at);
    within.push_back(mark);
  }
  return within;
}

}  // namespace fuzzing
