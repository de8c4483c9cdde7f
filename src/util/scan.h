#pragma once
// Scanning text eight bytes at a time: a long run of plain printable characters (a display
// file's lines) is passed over in words, and only a word that may hold something else is left
// to the caller's own look, byte by byte.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qg {

// How many of the first n bytes of p, in whole words of eight, are printable ASCII (0x20 to
// 0x7F) other than except. It stops at the first word that may hold another byte, so the
// count is a multiple of eight and every byte of the next word is still to be looked at.
inline std::size_t PrintableWords(const char* p, std::size_t n, char except) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const std::uint64_t excepted = kOnes * static_cast<unsigned char>(except);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    const std::uint64_t control = (w - kOnes * 0x20) & ~w & kHighs;  // a byte below 0x20
    const std::uint64_t upper = w & kHighs;                          // a byte from 0x80 on
    const std::uint64_t x = w ^ excepted;
    const std::uint64_t same = (x - kOnes) & ~x & kHighs;  // a byte equal to except
    if ((control | upper | same) != 0) break;
  }
  return i;
}

}  // namespace qg
