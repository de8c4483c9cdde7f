#pragma once
// The message parameters of the display language: $2$ $3$ $4$ (texts), $5W$ $6W$ (unsigned
// 16-bit numbers), $7L$ (a 32-bit number) and $8S$ (a 4-byte single). The reports fill them
// before they show a text; the display engine reads them when it expands one. One instance per
// door, owned by the door.

#include <cstdint>
#include <string>
#include <string_view>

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

// Replaces the message parameters in text as the display language does: the numbers first
// ($5W$ $6W$ $7L$ $8S$, with thousands separators), then the texts $2$ $3$ $4$ once each, so
// that a file name is inserted last and never scanned for macros. Each name is replaced up to
// 10 times; the result is cut at 255. Used where no display engine expands a report (a headless
// fatal path); the display engine's own expander covers the whole language.
std::string ExpandMessageParams(std::string_view text, const MessageParams& params);

}  // namespace qg
