#pragma once
// The message parameters of the display language: $2$ $3$ $4$ (texts), $5W$ $6W$ (unsigned
// 16-bit numbers), $7L$ (a 32-bit number) and $8S$ (a 4-byte single). The reports fill them
// before they show a text; the display engine reads them when it expands one. One instance per
// door, owned by the door.

#include <cstdint>

#include "util/text.h"

namespace qg {

struct MessageParams {
  Text<128> p2;
  Text<128> p3;
  Text<128> p4;
  std::uint16_t p5W = 0;
  std::uint16_t p6W = 0;
  std::int32_t p7L = 0;
  std::uint8_t p8S[4] = {0, 0, 0, 0};
};

}  // namespace qg
