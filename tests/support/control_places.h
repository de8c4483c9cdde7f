#pragma once
// The places of a text's bytes that may be more than a character to draw, found the slow way:
// every byte looked at, those within the marks' bytes left out. The yardstick for whoever
// hands the places on or takes them.

#include <cstdint>
#include <string_view>
#include <vector>

#include "terminal/pen_mark.h"

namespace qg::test {

// The places, ending with ControlPlaces::kEnd (give data() to ControlPlaces::Known).
inline std::vector<std::uint16_t> ControlPlacesOf(std::string_view text, PenMarks marks) {
  std::vector<std::uint16_t> places;
  std::size_t mark = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    while (mark < marks.size() && std::size_t{marks[mark].offset} + marks[mark].length <= at) {
      ++mark;
    }
    const bool marked = mark < marks.size() && marks[mark].offset <= at;
    if (!marked && MayControl(text[at])) places.push_back(static_cast<std::uint16_t>(at));
  }
  places.push_back(ControlPlaces::kEnd);
  return places;
}

}  // namespace qg::test
