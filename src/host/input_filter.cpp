/*
 * Unless allowAll is set, turns refused codes into 0: 13 (Enter) and 27 (Escape) pass, 10 does
 * not.
 */
#include "host/input_filter.h"

namespace qg {
namespace {

bool Discarded(std::uint8_t c) {
  return c <= 7 || (c >= 10 && c <= 12) || (c >= 14 && c <= 26) || c == 30 ||
         (c >= 128 && c <= 168) || (c >= 224 && c <= 246) || c >= 251;
}

}  // namespace

std::uint8_t FilterInputChar(std::uint8_t c, bool allowAll) {
  if (allowAll) return c;
  return Discarded(c) ? 0 : c;
}

}  // namespace qg
