/*
 * Sets, clears and tests bits through masks; the array passed in must reach byte n / 8.
 */
#include "util/bits.h"

namespace qg {
namespace {

std::uint8_t BitOf(std::size_t n) {
  return static_cast<std::uint8_t>(1u << (n % 8));
}

}  // namespace

void SetBit(std::uint8_t* bytes, std::size_t n, bool on) {
  std::uint8_t& byte = bytes[n / 8];
  // ~ widens to int and sets the high bits too, so the result is cast back.
  byte = static_cast<std::uint8_t>(on ? (byte | BitOf(n)) : (byte & ~BitOf(n)));
}

bool TestBit(const std::uint8_t* bytes, std::size_t n) {
  return (bytes[n / 8] & BitOf(n)) != 0;
}

bool AnyBits(std::uint8_t a, std::uint8_t b) {
  return (a & b & 0xFF) != 0;
}

void SetFlags(std::uint16_t& word, std::uint16_t mask, bool on) {
  word = static_cast<std::uint16_t>(on ? (word | mask) : (word & ~mask));
}

}  // namespace qg
