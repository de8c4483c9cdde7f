#pragma once
// Which typed characters the input routines accept.

#include <cstdint>

namespace qg {

// 0 (discard) for the codes 0-7, 10-12, 14-26, 30, 128-168, 224-246 and 251-255, unless
// allowAll (allowAllInputChars of PCBOARD.DAT) lets every character pass.
std::uint8_t FilterInputChar(std::uint8_t c, bool allowAll);

}  // namespace qg
