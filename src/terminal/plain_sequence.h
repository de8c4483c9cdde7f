#pragma once
// The control sequences the door's colour and cursor codes are made of, and nearly all that
// display files hold: ESC [, numbers of decimal digits separated by ";", and a letter. The
// lean line reads such a sequence whole with ReadPlainSequence (the local console reads the
// same form whole in its own pass), each then judging its fields by its own rules; a sequence of
// any other form (another byte after ESC, another byte among the numbers, a final byte that is
// no letter, one cut at the end of a write) each of them reads byte by byte as before.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/control_chars.h"

namespace qg {

struct PlainSequence {
  // The longest run of digits and ";" read whole; a longer sequence is left to the byte by
  // byte reading.
  static constexpr std::size_t kLongestBody = 30;
  static constexpr std::size_t kMaxFields = kLongestBody + 1;

  // Each field's number; 0 for a field without digits. The numbers wrap at 2^32, which keeps
  // them right modulo 256.
  std::uint32_t values[kMaxFields];
  // Bit i: field i has digits.
  std::uint32_t withDigits = 0;
  // The fields between "[" and the letter: one more than the ";"s, none when nothing is there.
  std::size_t fields = 0;
  // A field's number went above 255.
  bool large = false;
  char letter = 0;
  // The bytes from ESC up to and including the letter.
  std::size_t length = 0;

  bool HasDigits(std::size_t field) const { return (withDigits >> field) & 1u; }
};

constexpr bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether n digits, leading zeros and all, make a number above 255 (however it wrapped).
inline bool AboveByte(const char* digits, std::size_t n, std::uint32_t value) {
  if (n <= 9) return value > 255;  // nine digits cannot wrap
  while (n > 3 && *digits == '0') {
    ++digits;
    --n;
  }
  return n > 3 || value > 255;
}

// Reads a plain sequence at the start of bytes; false (seq undefined) when the bytes do not
// begin with one whole.
inline bool ReadPlainSequence(std::string_view bytes, PlainSequence& seq) {
  if (bytes.size() < 3 || bytes[0] != kEsc || bytes[1] != '[') return false;
  const char* p = bytes.data();
  const std::size_t end = bytes.size() < PlainSequence::kLongestBody + 3
                              ? bytes.size()
                              : PlainSequence::kLongestBody + 3;
  std::size_t field = 0;
  std::uint32_t withDigits = 0;
  bool large = false;
  for (std::size_t i = 2; i < end;) {
    // One field: its digits, then what ends it.
    const std::size_t start = i;
    std::uint32_t value = 0;
    for (unsigned d; i < end && (d = static_cast<unsigned char>(p[i]) - '0') <= 9; ++i)
      value = value * 10 + d;
    if (i == end) return false;
    if (AboveByte(p + start, i - start, value)) large = true;
    withDigits |= static_cast<std::uint32_t>(i > start) << field;
    const char c = p[i++];
    if (c == ';') {
      seq.values[field++] = value;
      continue;
    }
    if (!IsAsciiLetter(c)) return false;
    // A letter right after "[" ends a sequence without fields.
    if (i > 3) seq.values[field++] = value;
    seq.fields = field;
    seq.withDigits = withDigits;
    seq.large = large;
    seq.letter = c;
    seq.length = i;
    return true;
  }
  return false;
}

}  // namespace qg
