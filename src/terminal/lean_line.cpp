#include "terminal/lean_line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "terminal/plain_sequence.h"
#include "util/control_chars.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qg {

namespace {

// A sequence longer than this (ESC [ and its parameters) is no colour or cursor code of the
// door's; it goes out as it is.
constexpr std::size_t kLongestRead = LeanLine::kLongestRead;
static_assert(kLongestRead == PlainSequence::kLongestBody + 2);

// 0x90, 0x98, 0x9B, 0x9D, 0x9E, 0x9F: to the PC character set letters like any other, but a
// terminal that reads 8-bit controls starts a sequence or a string with them.
constexpr bool MayStartSequence(unsigned char c) {
  return c == 0x90 || c == 0x98 || c == 0x9B || c == 0x9D || c == 0x9E || c == 0x9F;
}

// The bytes of a text that are more than a character to draw.
constexpr std::array<bool, 256> kLookedAt = [] {
  std::array<bool, 256> looked{};
  looked[kEsc] = looked[kBel] = looked[kBackspace] = looked[kCr] = looked[kFf] = true;
  for (int c = 0x80; c < 0xA0; ++c) {
    looked[static_cast<std::size_t>(c)] = MayStartSequence(static_cast<unsigned char>(c));
  }
  return looked;
}();

// The bytes of the word w below 0x20 or from 0x80 to 0x9F, the only ones that may be more than
// a character to draw: the high bit of each such byte and of no other. A byte with neither
// 0x20 nor 0x40 is one of them; every other byte keeps at least 0x20 after the masking, so
// that no borrow of the subtraction leaves it, and none is marked by mistake.
std::uint64_t MaybeLookedAt(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  constexpr std::uint64_t kMiddleBits = 0x6060606060606060ULL;
  const std::uint64_t x = w & kMiddleBits;
  return (x - kOnes) & ~x & kHighs;
}

std::uint64_t WordAt(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// The first byte of the eight at p that is looked at, of those maybe marks (MaybeLookedAt); 8
// when none is.
std::size_t FirstLookedAt(const char* p, std::uint64_t maybe) {
  for (; maybe != 0; maybe &= maybe - 1) {
    const auto k = static_cast<std::size_t>(std::countr_zero(maybe)) / 8;
    if (kLookedAt[static_cast<unsigned char>(p[k])]) return k;
  }
  return 8;
}

// How many bytes from the start of text are characters to draw, eight bytes at a time.
std::size_t DrawnWords(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t maybe = MaybeLookedAt(WordAt(p + i));
    if (maybe == 0) continue;
    const std::size_t k = FirstLookedAt(p + i, maybe);
    if (k < 8) return i + k;
  }
  if (i == n) return n;
  if (n < 8) {
    while (i < n && !kLookedAt[static_cast<unsigned char>(p[i])]) ++i;
    return i;
  }
  // The last word of the text, of which the bytes before i are known to be drawn.
  const std::size_t from = n - 8;
  const std::uint64_t known = ~std::uint64_t{0} << (8 * (i - from));
  return from + FirstLookedAt(p + from, MaybeLookedAt(WordAt(p + from)) & known);
}

#if defined(__SSE2__)
// The bytes of the sixteen at p below 0x20 or from 0x80 to 0x9F (those with neither 0x20 nor
// 0x40, as MaybeLookedAt finds them): bit i for byte i.
unsigned MaybeLookedAt16(const char* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i middle = _mm_and_si128(x, _mm_set1_epi8(0x60));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(middle, _mm_setzero_si128())));
}
#endif

// How many of the bytes of text from at up to stop are characters to draw. A run between two
// colour codes is most often judged in one block of sixteen: the bytes after stop are read too
// (a byte looked at there ends the run at stop), and at the end of the text the block is the
// last sixteen bytes of it.
std::size_t DrawnRun(std::string_view text, std::size_t at, std::size_t stop) {
#if defined(__SSE2__)
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n >= 16) {
    for (std::size_t i = at; i < stop; i += 16) {
      const unsigned maybe =
          i + 16 <= n ? MaybeLookedAt16(p + i) : MaybeLookedAt16(p + n - 16) >> (i - (n - 16));
      for (unsigned m = maybe; m != 0; m &= m - 1) {
        const std::size_t k = i + static_cast<std::size_t>(std::countr_zero(m));
        if (k >= stop) return stop - at;
        if (kLookedAt[static_cast<unsigned char>(p[k])]) return k - at;
      }
    }
    return stop - at;
  }
#endif
  return DrawnWords(text.substr(at, stop - at));
}

bool IsFinal(char c) {
  return c >= 0x40 && c <= 0x7E;
}

bool IsIntermediate(char c) {
  return c >= 0x20 && c <= 0x2F;
}

// Cursor movements: they draw nothing and leave the pen alone.
bool MovesCursor(char final) {
  switch (final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'f':
      return true;
    default:
      return false;
  }
}

// A pen in the bits of a number, as the line keeps it: 0 while unknown; otherwise the known
// mark, blink, bold, and the background and foreground (0 the default, 1-8 the colours 0-7).
constexpr PenBits kKnown = 1u << 10;
constexpr PenBits kBlinkBit = 1u << 9;
constexpr PenBits kBoldBit = 1u << 8;
constexpr PenBits kForegroundBits = 0x0F;
constexpr PenBits kBackgroundBits = 0xF0;

PenBits BitsOf(const Pen& pen) {
  return static_cast<PenBits>(kKnown | (pen.blink ? kBlinkBit : 0) | (pen.bold ? kBoldBit : 0) |
                              (pen.bg + 1) << 4 | (pen.fg + 1));
}

PenBits BitsOf(const std::optional<Pen>& pen) {
  return pen ? BitsOf(*pen) : 0;
}

Pen PenOf(PenBits bits) {
  Pen pen;
  pen.fg = static_cast<std::int8_t>((bits & kForegroundBits) - 1);
  pen.bg = static_cast<std::int8_t>(((bits & kBackgroundBits) >> 4) - 1);
  pen.bold = (bits & kBoldBit) != 0;
  pen.blink = (bits & kBlinkBit) != 0;
  return pen;
}

std::optional<Pen> OptionalPen(PenBits bits) {
  if (bits == 0) return std::nullopt;
  return PenOf(bits);
}

// What one attribute of a colour code does to a pen: the bits it keeps and the bits it sets.
// Applied to a pen it cannot follow (an attribute it does not hold, or the pen unknown and no
// reset) it leaves the known mark unset.
struct PenStep {
  PenBits keep = 0;
  PenBits set = 0;
};
constexpr std::array<PenStep, 256> kPenSteps = [] {
  std::array<PenStep, 256> steps{};
  constexpr PenBits kAll = 0xFFFF;
  steps[0] = {0, kKnown};
  steps[1] = {kAll, kBoldBit};
  steps[5] = {kAll, kBlinkBit};
  for (unsigned c = 0; c < 8; ++c) {
    steps[30 + c] = {static_cast<PenBits>(kAll & ~kForegroundBits), static_cast<PenBits>(c + 1)};
    steps[40 + c] = {static_cast<PenBits>(kAll & ~kBackgroundBits),
                     static_cast<PenBits>((c + 1) << 4)};
  }
  return steps;
}();

// One attribute of a colour code applied to a pen; false when the pen cannot follow it.
bool ApplyAttribute(PenBits& pen, std::uint32_t p) {
  const PenStep step = kPenSteps[p < 256 ? p : 2];  // 2: none the pen holds
  pen = static_cast<PenBits>((pen & step.keep) | step.set);
  return (pen & kKnown) != 0;
}

// The attributes of a colour code, number by number (get(i) the i-th of n), applied to a pen;
// 0 when the pen cannot follow them.
template <class Get>
PenBits ApplyEach(PenBits pen, std::size_t n, Get get) {
  // ESC [ m is ESC [ 0 m.
  if (n == 0) return kKnown;
  for (std::size_t i = 0; i < n; ++i) {
    if (!ApplyAttribute(pen, get(i))) return 0;
  }
  return pen;
}

// The pen the door's escape of a PC text attribute sets: a reset, then bold for a bright
// foreground, blink for the background's high bit, and the colours that are not the defaults
// (grey letters, black background) by their ANSI numbers.
constexpr std::array<PenBits, 256> kAttributePens = [] {
  constexpr unsigned kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::array<PenBits, 256> pens{};
  for (unsigned a = 0; a < 256; ++a) {
    const unsigned fg = a & 0x07;
    const unsigned bg = (a >> 4) & 0x07;
    unsigned bits = kKnown;
    if ((a & 0x08) != 0) bits |= kBoldBit;
    if ((a & 0x80) != 0) bits |= kBlinkBit;
    if (fg != 7) bits |= kPcToAnsi[fg] + 1;
    if (bg != 0) bits |= (kPcToAnsi[bg] + 1) << 4;
    pens[a] = static_cast<PenBits>(bits);
  }
  return pens;
}();

}  // namespace

std::optional<Pen> ApplyColourParameters(std::optional<Pen> pen, std::span<const int> parameters) {
  return OptionalPen(ApplyEach(BitsOf(pen), parameters.size(), [&](std::size_t i) {
    // A negative number is no attribute: it reads as one far out of range.
    return parameters[i] < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(parameters[i]);
  }));
}

std::string ColourCodeBetween(std::optional<Pen> from, const Pen& to) {
  std::string code;
  AppendColourCode(from, to, code);
  return code;
}

void AppendColourCode(std::optional<Pen> from, const Pen& to, std::string& out) {
  char code[LeanLine::kLongestCode];
  out.append(code, WriteColourCode(from, to, code));
}

std::size_t WriteColourCode(std::optional<Pen> from, const Pen& to, char* code) {
  // Bold and blink can only be switched off, and the default colours only brought back, by a
  // reset: every terminal of the door's callers knows 0, 1, 5, 30-37 and 40-47, not the rest.
  const bool additive = from && (to.bold || !from->bold) && (to.blink || !from->blink) &&
                        (to.fg == from->fg || to.fg >= 0) && (to.bg == from->bg || to.bg >= 0);
  const Pen base = additive ? *from : Pen{};
  code[0] = kEsc;
  code[1] = '[';
  char* p = code + 2;
  if (!additive) *p++ = '0';
  auto add = [&](char tens, char units) {
    if (p > code + 2) *p++ = ';';
    if (tens != 0) *p++ = tens;
    *p++ = units;
  };
  if (to.bold && !base.bold) add(0, '1');
  if (to.blink && !base.blink) add(0, '5');
  if (to.fg != base.fg) add('3', static_cast<char>('0' + to.fg));
  if (to.bg != base.bg) add('4', static_cast<char>('0' + to.bg));
  *p++ = 'm';
  return static_cast<std::size_t>(p - code);
}

void LeanLine::Pass(std::string_view text, PenMarks marks, ControlPlaces controls,
                    std::string& out) {
  // A room of exactly the size promised: a write beyond it is a fault the sanitizers see.
  const std::unique_ptr<char[]> room(new char[RoomFor(text.size())]);
  out.append(room.get(), Pass(text, marks, controls, room.get()));
}

char* LeanLine::PassLineEndAsText(char* out) {
  return Pass("\r\n", PenMarks{}, ControlPlaces{}, out);
}

char* LeanLine::Settle(char* out) {
  out_ = out;
  // A sequence the door never finished: the caller gets it as it came.
  if (reading_ == Reading::Escape || reading_ == Reading::Csi)
    GiveUpSequence(std::nullopt, Reading::Text);
  SendPen();
  return std::exchange(out_, nullptr);
}

void LeanLine::Settle(std::string& out) {
  const std::unique_ptr<char[]> room(new char[SettleRoom()]);
  out.append(room.get(), Settle(room.get()));
}

// The byte at at, outside a sequence, is one the line looks at: a whole sequence it begins is
// read in one step. How many bytes were taken.
inline std::size_t LeanLine::TakeLookedAt(std::string_view text, std::size_t at) {
  if (text[at] == kEsc) {
    std::size_t read = TakeDoorColourCode(text, at);
    if (read == 0) read = TakeWholeCsi(text, at);
    if (read > 0) return read;
  }
  TakeByte(text[at]);
  return 1;
}

void LeanLine::PassAll(std::string_view text, PenMarks marks) {
  // One or two characters (a line's CR LF, a typed key's echo): one by one, as the reading
  // below takes them; no sequence is whole in so few.
  if (text.size() <= 2) {
    for (const char c : text) TakeByte(c);
    return;
  }
  // The text goes from mark to mark: the bytes before the next mark hold no colour code of the
  // door's, only what a display file may hold (its own escapes and controls), and a mark met
  // with no sequence open is taken as its pen without a look at its bytes.
  const char* const p = text.data();
  const std::size_t n = text.size();
  const PenMark* mark = marks.data();
  const PenMark* const marksEnd = mark + marks.size();
  for (std::size_t at = 0; at < n;) {
    if (reading_ != Reading::Text) {
      TakeByte(p[at++]);
      continue;
    }
    // From mark to mark, as long as nothing between them is looked at.
    for (;;) {
      // The marks an open sequence read as its own are passed over.
      while (mark != marksEnd && mark->offset < at) ++mark;
      const std::size_t stop = mark != marksEnd ? mark->offset : n;
      const std::size_t run = DrawnRun(text, at, stop);
      if (run > 0) {
        PutDrawn(p + at, run, n - at);
        at += run;
      }
      if (at != stop) break;
      if (stop == n) return;
      wanted_ = kAttributePens[mark->attribute];  // held until something is drawn
      at += mark->length;
      ++mark;
      if (at >= n) return;
    }
    at += TakeLookedAt(text, at);
  }
}

// As PassAll, with the places of the text's controls known: the bytes up to the next mark or
// the next of those controls that the line looks at are drawn, and are not looked at again.
void LeanLine::PassKnown(std::string_view text, PenMarks marks, const std::uint16_t* control) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  const PenMark* mark = marks.data();
  const PenMark* const marksEnd = mark + marks.size();
  std::size_t at = 0;
  for (;;) {
    while (reading_ != Reading::Text) {
      if (at == n) return;
      TakeByte(p[at++]);
    }
    // The marks and controls an open sequence read as its own are passed over, and so are the
    // controls the line draws as characters.
    while (mark != marksEnd && mark->offset < at) ++mark;
    // (The places end with one beyond the text.)
    while (*control < at || (*control < n && !kLookedAt[static_cast<unsigned char>(p[*control])]))
      ++control;
    const std::size_t looked = std::min<std::size_t>(*control, n);
    // From mark to mark up to that control: no mark holds it, so none reaches beyond it.
    for (;;) {
      const std::size_t stop = mark != marksEnd && mark->offset < looked ? mark->offset : looked;
      if (stop > at) {
        PutDrawn(p + at, stop - at, n - at);
        at = stop;
      }
      if (at >= looked) break;
      wanted_ = kAttributePens[mark->attribute];  // held until something is drawn
      at += mark->length;
      ++mark;
    }
    if (at >= n) return;
    at += TakeLookedAt(text, at);
  }
}

void LeanLine::TakeByte(char c) {
  switch (reading_) {
    case Reading::Text:
      TakeOne(c);
      break;
    case Reading::Escape:
      TakeEscape(c);
      break;
    case Reading::Csi:
      TakeCsi(c);
      break;
    case Reading::PassingCsi:
    case Reading::PassingEscape:
      TakePassingThrough(c);
      break;
  }
}

// A plain sequence whole in the text at at: read in one step, as byte by byte. The bytes read;
// none when it is not there whole.
std::size_t LeanLine::TakeWholeCsi(std::string_view text, std::size_t at) {
  PlainSequence seq;
  if (!ReadPlainSequence(text.substr(at), seq)) return 0;
  EndCsi(text.substr(at, seq.length), &seq);
  return seq.length;
}

// A colour code of the form the door's own codes have (ESC [, numbers of one or two digits
// separated by ";", "m") whole in the text at at, with attributes the pen can follow: held as
// the pen the door has set, in one pass over its bytes, as the reading of a plain sequence would
// hold it; the bytes read. Any other sequence is left to that reading (none read).
std::size_t LeanLine::TakeDoorColourCode(std::string_view text, std::size_t at) {
  const char* p = text.data() + at;
  const std::size_t n = std::min(text.size() - at, kLongestRead + 1);
  if (n < 3 || p[0] != kEsc || p[1] != '[') return 0;
  PenBits pen = wanted_;
  std::size_t i = 2;
  if (p[i] == 'm') {
    pen = kKnown;  // ESC [ m is ESC [ 0 m
  } else {
    for (;;) {
      // One or two digits, then ";" or "m": the place of that byte is within the n read.
      if (i + 1 >= n) return 0;
      const auto d0 = static_cast<unsigned>(p[i] - '0');
      if (d0 > 9) return 0;
      std::uint32_t value = d0;
      const auto d1 = static_cast<unsigned>(p[i + 1] - '0');
      if (d1 <= 9) {
        if (i + 2 >= n) return 0;
        value = value * 10 + d1;
        i += 2;
      } else {
        i += 1;
      }
      if (!ApplyAttribute(pen, value)) return 0;
      if (p[i] == 'm') break;
      if (p[i++] != ';') return 0;
    }
  }
  wanted_ = pen;  // held until something is drawn
  return i + 1;
}

void LeanLine::Forget() {
  sent_ = 0;
  cleared_ = false;
}

void LeanLine::TakeOne(char c) {
  if (kLookedAt[static_cast<unsigned char>(c)]) {
    TakeText(c);
    return;
  }
  SendPen();
  Put(c);
  cleared_ = false;
}

void LeanLine::TakeText(char c) {
  switch (c) {
    case kEsc:
      sequence_.assign(1, c);
      reading_ = Reading::Escape;
      return;
    case kBel:
      Put(c);  // rings; the screen stays as it is
      return;
    case kCr:
    case kBackspace:
      Put(c);  // the cursor moves, nothing is drawn
      cleared_ = false;
      return;
    case kFf:
      // A form feed after a clear leaves the screen blank: on the terminals that take it as a
      // clear of its own, and on those that take it as a line feed.
      SendPen();
      Put(c);
      cleared_ = cleared_ && sent_ == clearedPen_;
      return;
    default:
      SendPen();
      Put(c);
      cleared_ = false;
      // Where the byte began a sequence, what it does to the pen is not known.
      if (MayStartSequence(static_cast<unsigned char>(c))) Unknown();
      return;
  }
}

void LeanLine::TakeEscape(char c) {
  if (c == '[') {
    sequence_ += c;
    reading_ = Reading::Csi;
    return;
  }
  // ESC, intermediates, one final byte: another kind of sequence.
  GiveUpSequence(c, IsIntermediate(c) ? Reading::PassingEscape : Reading::Text);
}

void LeanLine::TakeCsi(char c) {
  if ((c >= '0' && c <= '9') || c == ';') {
    sequence_ += c;
    if (sequence_.size() > kLongestRead) GiveUpSequence(std::nullopt, Reading::PassingCsi);
    return;
  }
  if (IsFinal(c)) {
    sequence_ += c;
    PlainSequence seq;
    const bool plain = ReadPlainSequence(sequence_, seq);
    EndCsi(sequence_, plain ? &seq : nullptr);
    sequence_.clear();
    return;
  }
  GiveUpSequence(c, Reading::PassingCsi);
}

void LeanLine::TakePassingThrough(char c) {
  Put(c);
  const bool ends = reading_ == Reading::PassingCsi ? IsFinal(c) : c >= 0x30 && c <= 0x7E;
  if (ends) reading_ = Reading::Text;
}

// A sequence of a kind the line does not read: it goes out as it came, after the pen the door
// had set, and the pen is unknown afterwards. The rest of it (reading next) follows as it comes.
void LeanLine::GiveUpSequence(std::optional<char> c, Reading next) {
  SendPen();
  Put(sequence_);
  if (c) Put(*c);
  sequence_.clear();
  Unknown();
  reading_ = next;
}

// sequence: ESC [ to the final byte; plain: its fields, when it is a plain sequence.
void LeanLine::EndCsi(std::string_view sequence, const PlainSequence* plain) {
  reading_ = Reading::Text;
  const char final = sequence.back();
  if (final == 'm') {
    TakeColourCode(sequence, plain);
  } else if (final == 'J' || final == 'K') {
    TakeErase(sequence);
  } else if (MovesCursor(final)) {
    Put(sequence);
    cleared_ = false;
  } else if (final == 's') {
    // A saved cursor takes the pen with it on some terminals: the door's pen goes out first.
    SendPen();
    Put(sequence);
    cleared_ = false;
  } else {
    // A restored cursor brings a saved pen back on some terminals, and other sequences are
    // not the line's to judge: the door's pen goes out first, and is unknown afterwards.
    SendPen();
    Put(sequence);
    Unknown();
  }
}

void LeanLine::TakeColourCode(std::string_view sequence, const PlainSequence* plain) {
  PenBits next = 0;
  // A number above 255 is no attribute of the pen's.
  if (plain && !plain->large)
    next = ApplyEach(wanted_, plain->fields, [plain](std::size_t i) { return plain->values[i]; });
  if (next != 0) {
    wanted_ = next;  // held until something is drawn
    return;
  }
  SendPen();
  Put(sequence);
  Unknown();
}

void LeanLine::TakeErase(std::string_view sequence) {
  const bool whole = sequence == "\x1B[2J";
  if (whole && RepeatsTheClear()) return;
  SendPen();
  Put(sequence);
  // Erased cells take the background of the pen.
  cleared_ = whole && sent_ != 0;
  if (cleared_) clearedPen_ = sent_;
}

bool LeanLine::RepeatsTheClear() const {
  return cleared_ && wanted_ != 0 && wanted_ == clearedPen_;
}

void LeanLine::MakeKeptCode(KeptCode& kept, std::uint32_t key) {
  kept.key = key;
  kept.length =
      static_cast<std::uint8_t>(WriteColourCode(OptionalPen(sent_), PenOf(wanted_), kept.code));
}

void LeanLine::Unknown() {
  sent_ = 0;
  wanted_ = 0;
  cleared_ = false;
}

}  // namespace qg
