#pragma once
// Scanning text many bytes at a time: a long run of plain printable characters (a display
// file's lines) is passed over in blocks of sixteen, and only a block that may hold something
// else is left to the caller's own look; the signs of a line's macros are found the same way.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qg {

// Bit i of the answer is set when byte i of the 16 at p is a, b, c or d.
inline unsigned MatchMask16(const char* p, char a, char b, char c, char d) {
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i ab =
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(a)), _mm_cmpeq_epi8(x, _mm_set1_epi8(b)));
  const __m128i cd =
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(c)), _mm_cmpeq_epi8(x, _mm_set1_epi8(d)));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(ab, cd)));
#else
  unsigned mask = 0;
  for (unsigned i = 0; i < 16; ++i) {
    if (p[i] == a || p[i] == b || p[i] == c || p[i] == d) mask |= 1u << i;
  }
  return mask;
#endif
}

// Bit i of the answer is set when byte i of the 16 at p is a, or is below 0x20 or from 0x80 to
// 0x9F (a byte with neither 0x20 nor 0x40 set, one that may be more than a character to draw).
inline unsigned MaybeControlOrMask16(const char* p, char a) {
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i control =
      _mm_cmpeq_epi8(_mm_and_si128(x, _mm_set1_epi8(0x60)), _mm_setzero_si128());
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(control, _mm_cmpeq_epi8(x, _mm_set1_epi8(a)))));
#else
  unsigned mask = 0;
  for (unsigned i = 0; i < 16; ++i) {
    if (p[i] == a || (static_cast<unsigned char>(p[i]) & 0x60) == 0) mask |= 1u << i;
  }
  return mask;
#endif
}

// Bit i of the answer is set when byte i of the 16 at p is sign and the byte after it is from lo
// to hi or is also (the byte p[16] is read too).
inline unsigned SignsBefore16(const char* p, char sign, char lo, char hi, char also) {
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i signs = _mm_cmpeq_epi8(x, _mm_set1_epi8(sign));
  // Most blocks of text hold no sign: their followers are not looked at.
  if (_mm_movemask_epi8(signs) == 0) return 0;
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  const __m128i above = _mm_sub_epi8(next, _mm_set1_epi8(lo));
  const __m128i inRange =
      _mm_cmpeq_epi8(_mm_min_epu8(above, _mm_set1_epi8(static_cast<char>(hi - lo))), above);
  const __m128i followed = _mm_or_si128(inRange, _mm_cmpeq_epi8(next, _mm_set1_epi8(also)));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(signs, followed)));
#else
  unsigned mask = 0;
  for (unsigned i = 0; i < 16; ++i) {
    const bool inRange =
        static_cast<unsigned char>(p[i + 1] - lo) <= static_cast<unsigned char>(hi - lo);
    if (p[i] == sign && (inRange || p[i + 1] == also)) mask |= 1u << i;
  }
  return mask;
#endif
}

#if defined(__SSE2__)
// Bit i of the answer is set when byte i of the 16 at p is below 0x20.
inline unsigned ControlMask16(const std::uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v)));
}
#endif

// Copies the bytes of the n at from to to, up to the first that is a, b, c or d; how many were
// copied. Bytes after those may be written too (the rest of a block of sixteen), never past
// to + n.
inline std::size_t CopyUntilAny(const char* from, std::size_t n, char* to, char a, char b, char c,
                                char d) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    std::memcpy(to + i, from + i, 16);
    const unsigned stops = MatchMask16(from + i, a, b, c, d);
    if (stops != 0) return i + static_cast<std::size_t>(std::countr_zero(stops));
  }
  for (; i < n; ++i) {
    const char x = from[i];
    if (x == a || x == b || x == c || x == d) break;
    to[i] = x;
  }
  return i;
}

// Calls f with the place i of each byte of the n bytes at p that is a or b and is followed by a
// byte from lo to hi, in order; the byte after the n is read too (p[n] must exist). A line full
// of signs that begin nothing ("$ ", "@@", "$.") is passed over sixteen bytes at a time.
template <class F>
void ForEachOfEitherBefore(const char* p, std::size_t n, char a, char b, char lo, char hi, F f) {
  const auto follows = [lo, hi](char c) {
    return static_cast<unsigned char>(c - lo) <= static_cast<unsigned char>(hi - lo);
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(lo);
  const __m128i span = _mm_set1_epi8(static_cast<char>(hi - lo));
  const auto marked = [&](std::size_t at) {
    const unsigned signs = MatchMask16(p + at, a, b, a, b);
    if (signs == 0) return 0u;
    const __m128i next =
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 1)), low);
    const unsigned inRange =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(next, span), next)));
    return signs & inRange;
  };
  for (; i + 16 <= n; i += 16) {
    for (unsigned marks = marked(i); marks != 0; marks &= marks - 1) {
      f(i + static_cast<std::size_t>(std::countr_zero(marks)));
    }
  }
  // The bytes after the last whole block: the block that ends with them, without the bytes
  // already looked at.
  if (i < n && n >= 16) {
    const std::size_t last = n - 16;
    const unsigned seen = static_cast<unsigned>(i - last);
    for (unsigned marks = marked(last) >> seen << seen; marks != 0; marks &= marks - 1) {
      f(last + static_cast<std::size_t>(std::countr_zero(marks)));
    }
    return;
  }
#endif
  for (; i < n; ++i) {
    if ((p[i] == a || p[i] == b) && follows(p[i + 1])) f(i);
  }
}

}  // namespace qg
