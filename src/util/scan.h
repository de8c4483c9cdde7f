#pragma once
// Scanning text many bytes at a time: a long run of plain printable characters (a display
// file's lines) is passed over in blocks of sixteen and words of eight, and only a word that may
// hold something else is left to the caller's own look, byte by byte; the signs of a line's
// macros are found the same way.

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

// How many of the first n bytes of p, in whole words of eight, are bytes from 0x20 on (from
// 0x20 to 0x7F only, unless upperToo) other than except. It stops at the first word that may
// hold another byte, so the count is a multiple of eight and every byte of the next word is
// still to be looked at.
template <bool upperToo>
std::size_t WordsFromBlank(const char* p, std::size_t n, char except) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const std::uint64_t excepted = kOnes * static_cast<unsigned char>(except);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    const std::uint64_t control = (w - kOnes * 0x20) & ~w & kHighs;  // a byte below 0x20
    const std::uint64_t upper = upperToo ? 0 : w & kHighs;           // a byte from 0x80 on
    const std::uint64_t x = w ^ excepted;
    const std::uint64_t same = (x - kOnes) & ~x & kHighs;  // a byte equal to except
    if ((control | upper | same) != 0) break;
  }
  return i;
}

// Printable ASCII (0x20 to 0x7F) other than except, in whole words (see WordsFromBlank).
inline std::size_t PrintableWords(const char* p, std::size_t n, char except) {
  return WordsFromBlank<false>(p, n, except);
}

// Bytes from 0x20 on, the PC's upper half included, other than except, in whole words: text
// with block and frame characters, where only control characters and one sign matter.
inline std::size_t TextWords(const char* p, std::size_t n, char except) {
  return WordsFromBlank<true>(p, n, except);
}

// The bytes of the word w equal to the byte of as or of bs (each repeated eight times): the high
// bit of each such byte, and of no other (no carry crosses from one byte to the next).
inline std::uint64_t EqualBytes(std::uint64_t w, std::uint64_t as, std::uint64_t bs) {
  constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t xa = w ^ as;
  const std::uint64_t xb = w ^ bs;
  const std::uint64_t za = ~(((xa & kLows) + kLows) | xa | kLows);
  const std::uint64_t zb = ~(((xb & kLows) + kLows) | xb | kLows);
  return za | zb;
}

// Calls stop with the place of each byte of the n bytes at p that is a or b, in order, until
// it answers true; that place, or n. Each word of eight bytes is looked at once, however many
// signs it holds.
template <class Stop>
std::size_t ScanEither(const char* p, std::size_t n, char a, char b, Stop stop) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  const std::uint64_t as = kOnes * static_cast<unsigned char>(a);
  const std::uint64_t bs = kOnes * static_cast<unsigned char>(b);
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    for (unsigned marks = MatchMask16(p + i, a, b, a, b); marks != 0; marks &= marks - 1) {
      const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(marks));
      if (stop(at)) return at;
    }
  }
  // The bytes after the last whole block: the block that ends with them, without the bytes
  // already looked at.
  if (i < n && n >= 16) {
    const std::size_t last = n - 16;
    const unsigned seen = static_cast<unsigned>(i - last);
    for (unsigned marks = MatchMask16(p + last, a, b, a, b) >> seen << seen; marks != 0;
         marks &= marks - 1) {
      const std::size_t at = last + static_cast<std::size_t>(std::countr_zero(marks));
      if (stop(at)) return at;
    }
    return n;
  }
#endif
  // The first byte in memory is the lowest of the word only on a little-endian machine.
  for (; std::endian::native == std::endian::little && i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    for (std::uint64_t marks = EqualBytes(w, as, bs); marks != 0; marks &= marks - 1) {
      const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
      if (stop(at)) return at;
    }
  }
  for (; i < n; ++i) {
    if ((p[i] == a || p[i] == b) && stop(i)) return i;
  }
  return n;
}

// Calls f with the place of each byte of the n bytes at p that is a or b, in order.
template <class F>
void ForEachOfEither(const char* p, std::size_t n, char a, char b, F f) {
  ScanEither(p, n, a, b, [&f](std::size_t at) {
    f(at);
    return false;
  });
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

// The place of the first byte of the n bytes at p that is a or b; n when there is none.
inline std::size_t FirstOfEither(const char* p, std::size_t n, char a, char b) {
  return ScanEither(p, n, a, b, [](std::size_t) { return true; });
}

}  // namespace qg
