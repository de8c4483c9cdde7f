#pragma once
// Number texts and conversions, including PCBoard's Microsoft Binary Format numbers.

#include <cstdint>
#include <string>
#include <string_view>

namespace qg {

// The tens digit of n mod 100 and its units digit: 7 gives "07", 123 gives "23".
std::string TwoDigits(int n);

// The decimal digits of the first 128 bytes of s, every other byte dropped, read as a 32-bit
// signed number; no digits, or a value that does not fit, gives 0.
std::int32_t DigitsValue(std::string_view s);
// The low 16 bits of DigitsValue, read as signed / unsigned.
std::int16_t DigitsValue16(std::string_view s);
std::uint16_t DigitsValueU16(std::string_view s);

std::string IntText(std::int16_t n);    // decimal, minus sign, no padding
std::string WordText(std::uint16_t n);  // decimal, no padding
std::string LongText(std::int32_t n);   // decimal, at most the first 8 characters

// Commas between groups of three digits counted from the right; a leading minus sign and a
// final lower-case k are not counted; at most 128 characters.
std::string GroupThousands(std::string_view s);

// Four upper-case hexadecimal digits.
std::string HexWord(std::uint16_t n);

// Microsoft Binary Format: b[3] (single) or b[7] (double) is the exponent; 0 means zero.
double MbfSingleToReal(const std::uint8_t b[4]);
std::int32_t MbfSingleToLong(const std::uint8_t b[4]);  // 0 outside the 32-bit range
std::string MbfSingleText(const std::uint8_t b[4]);     // rounded, at most 10 characters
double MbfDoubleToReal(const std::uint8_t b[8]);        // from bytes b2..b7
std::int32_t MbfDoubleToLong(const std::uint8_t b[8]);  // truncated toward zero

}  // namespace qg
