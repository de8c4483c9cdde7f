/*
 * Turns numbers into bounded text and digits back into numbers, and decodes Microsoft Binary
 * Format bytes. The digit readers share DigitsValue, whose 32-bit result the 16-bit forms narrow.
 * The MBF readers assemble a mantissa, let MbfValue apply exponent and sign, and go through
 * TruncatedLong when an integer is wanted. Nothing keeps state between calls.
 */
#include "util/numbers.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "util/text.h"

namespace qg {
namespace {

constexpr std::size_t kDigitsScanned = 128;
constexpr std::size_t kMaxLongText = 8;
constexpr std::size_t kMaxGroupedText = 128;
constexpr std::size_t kMaxMbfText = 10;
constexpr int kMbfBias = 128;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Truncates toward zero; 0 when the value has no 32-bit form.
std::int32_t TruncatedLong(double v) {
  double t = std::trunc(v);
  // The range test is negated so that NaN, for which both comparisons are false, also gives 0;
  // casting a double outside the range would be undefined.
  if (!(t >= std::numeric_limits<std::int32_t>::min() &&
        t <= std::numeric_limits<std::int32_t>::max())) {
    return 0;
  }
  return static_cast<std::int32_t>(t);
}

// sign and exponent as both MBF forms keep them; mantissa in [0.5, 1) already scaled.
double MbfValue(std::uint8_t exponent, bool negative, double mantissa) {
  if (exponent == 0) return 0.0;
  // Exponent 0x84 is 132, so a mantissa of 0.625 is scaled by 2^4 to 10.
  double v = std::ldexp(mantissa, exponent - kMbfBias);
  return negative ? -v : v;
}

}  // namespace

std::string TwoDigits(int n) {
  int r = ((n % 100) + 100) % 100;  // a negative n still gives two digits
  return {static_cast<char>('0' + r / 10), static_cast<char>('0' + r % 10)};
}

std::int32_t DigitsValue(std::string_view s) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (char c : s.substr(0, kDigitsScanned)) {
    if (!IsDigit(c)) continue;
    value = value * 10 + (c - '0');
    // Testing after each digit keeps the 64-bit value far from overflow, however many digits
    // follow.
    if (value > kMax) return 0;
  }
  return static_cast<std::int32_t>(value);
}

std::int16_t DigitsValue16(std::string_view s) {
  return static_cast<std::int16_t>(DigitsValueU16(s));
}

std::uint16_t DigitsValueU16(std::string_view s) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(DigitsValue(s)) & 0xFFFF);
}

std::string IntText(std::int16_t n) {
  return std::to_string(n);
}

std::string WordText(std::uint16_t n) {
  return std::to_string(n);
}

std::string LongText(std::int32_t n) {
  return Cut(std::to_string(n), kMaxLongText);
}

std::string GroupThousands(std::string_view s) {
  std::string out(s);
  std::size_t sign = !out.empty() && out.front() == '-' ? 1 : 0;
  std::size_t suffix = out.size() > sign && out.back() == 'k' ? 1 : 0;
  std::size_t digits = out.size() - sign - suffix;
  // Works from the right, so an inserted comma does not shift the places still to come: 1234567
  // gets its commas at 4, then at 1.
  while (digits > 3) {
    digits -= 3;
    out.insert(sign + digits, 1, ',');
  }
  return Cut(out, kMaxGroupedText);
}

std::string HexWord(std::uint16_t n) {
  char buf[5];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(n));
  return buf;
}

double MbfSingleToReal(const std::uint8_t b[4]) {
  // The top mantissa bit is implied and its place holds the sign, so it is forced on; dividing by
  // 2^24 brings the result into [0.5, 1).
  double mantissa = ((b[2] | 0x80) * 65536.0 + b[1] * 256.0 + b[0]) / 16777216.0;
  return MbfValue(b[3], (b[2] & 0x80) != 0, mantissa);
}

std::int32_t MbfSingleToLong(const std::uint8_t b[4]) {
  return TruncatedLong(MbfSingleToReal(b));
}

std::string MbfSingleText(const std::uint8_t b[4]) {
  double rounded = std::round(MbfSingleToReal(b)) + 0.0;  // + 0.0 turns -0 into 0
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", rounded);
  return Cut(buf, kMaxMbfText);
}

double MbfDoubleToReal(const std::uint8_t b[8]) {
  // b0 and b1 are not read: the door's conversion takes the mantissa from b2..b6 only.
  double mantissa = std::ldexp(b[6] | 0x80, -8) + std::ldexp(b[5], -16) + std::ldexp(b[4], -24) +
                    std::ldexp(b[3], -32) + std::ldexp(b[2], -40);
  return MbfValue(b[7], (b[6] & 0x80) != 0, mantissa);
}

std::int32_t MbfDoubleToLong(const std::uint8_t b[8]) {
  return TruncatedLong(MbfDoubleToReal(b));
}

}  // namespace qg
