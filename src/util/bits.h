#pragma once
// Bit sets: bit n lives in byte n div 8 as the value 2^(n mod 8).

#include <cstddef>
#include <cstdint>

namespace qg {

void SetBit(std::uint8_t* bytes, std::size_t n, bool on);
bool TestBit(const std::uint8_t* bytes, std::size_t n);
bool AnyBits(std::uint8_t a, std::uint8_t b);  // (a AND b) in its low 8 bits is not 0
void SetFlags(std::uint16_t& word, std::uint16_t mask, bool on);

}  // namespace qg
