#include "terminal/console_device.h"

#include <algorithm>

#include "terminal/plain_sequence.h"
#include "util/control_chars.h"

namespace qg {

namespace {

// The runs of glyphs of a stretch, put straight into the cursor's row while they end before it
// does; from the first one that does not, each is written on its own.
class RowRuns {
 public:
  explicit RowRuns(VirtualScreen& screen) : screen_(screen), cells_(screen.CellsFromCursor()) {}

  void Put(std::string_view run, std::uint8_t attr) {
    if (run.empty()) return;
    if (run.size() < cells_.room) {
      VirtualScreen::PutCells(cells_.chars + put_, cells_.attrs + put_, run, attr);
      put_ += run.size();
      cells_.room -= run.size();
      return;
    }
    Take();
    cells_.room = 0;
    screen_.SetAttribute(attr);
    screen_.WriteGlyphs(run);
  }
  // What was put is the screen's.
  void Take() {
    screen_.TakePutGlyphs(put_);
    put_ = 0;
  }

 private:
  VirtualScreen& screen_;
  VirtualScreen::RowCells cells_;
  std::size_t put_ = 0;
};

}  // namespace

ConsoleDevice::ConsoleDevice(VirtualScreen& screen) : screen_(screen) {
  TakeColoursFromScreen();
}

void ConsoleDevice::TakeColoursFromScreen() {
  foreground_ = screen_.Attribute() & 0x07;
  background_ = (screen_.Attribute() >> 4) & 0x07;
}

void ConsoleDevice::Write(std::string_view bytes, PenMarks marks, ControlPlaces controls) {
  // A line's end, an echoed key: one byte that starts no sequence is the screen's own.
  if (bytes.size() == 1 && !inEscape_ && bytes.front() != kEsc) {
    screen_.WriteChar(static_cast<std::uint8_t>(bytes.front()));
    return;
  }
  if (bytes == kCrLf && !inEscape_) {
    screen_.CarriageReturnLineFeed();
    return;
  }
  if (controls.known() && bytes.size() < ControlPlaces::kEnd) {
    if (screen_.KeepsCells())
      WriteRunsBetweenPlaces<true>(bytes, marks, controls.places());
    else
      WriteRunsBetweenPlaces<false>(bytes, marks, controls.places());
  } else if (screen_.KeepsCells()) {
    WriteRuns<true>(bytes, marks);
  } else {
    WriteRuns<false>(bytes, marks);
  }
}

// Outside a sequence the bytes are taken a stretch at a time: runs of glyphs with the marked
// colour codes between them, up to the control or the unmarked sequence that ends the stretch
// (a mark is met at the ESC it begins with; the marks before it were read inside a sequence).
// Inside a stretch only the glyphs read the pen, and only for their cells: each run is written
// in the attribute of the mark before it, and the colours are remembered from the last mark
// alone. Without cells the glyphs only move the cursor, all at once.
template <bool kCells>
void ConsoleDevice::WriteRuns(std::string_view bytes, PenMarks marks) {
  const std::size_t size = bytes.size();
  std::size_t at = 0;
  std::size_t mark = 0;
  while (at < size) {
    if (inEscape_) {
      at += ContinueSequence(bytes.substr(at));
      continue;
    }
    std::size_t glyphs = 0;
    const PenMark* pen = nullptr;
    bool ended = false;
    for (;;) {
      const std::size_t run = VirtualScreen::GlyphsAtStart(bytes.substr(at), true);
      if (kCells && run > 0) screen_.WriteGlyphs(bytes.substr(at, run));
      glyphs += run;
      at += run;
      if (at == size) break;
      if (bytes[at] != kEsc) {
        ended = true;
        break;
      }
      while (mark < marks.size() && marks[mark].offset < at) ++mark;
      if (mark == marks.size() || marks[mark].offset != at) {
        ended = true;
        break;
      }
      pen = &marks[mark++];
      at += pen->length;
      if (kCells) screen_.SetAttribute(ShownPen(pen->attribute));
    }
    if (!kCells && glyphs > 0) screen_.MoveOverGlyphs(glyphs);
    if (pen != nullptr) TakePen(pen->attribute);
    if (ended) at += RunControlOrSequence(bytes.substr(at));
  }
}

// With the places of the text's controls known, no other byte outside the marks is looked at:
// a stretch ends at the first place that holds a control or an ESC (the other places hold
// glyphs), and the marks before it cut it into its runs of glyphs, as WriteRuns reads them.
template <bool kCells>
void ConsoleDevice::WriteRunsBetweenPlaces(std::string_view bytes, PenMarks marks,
                                           const std::uint16_t* place) {
  const std::size_t size = bytes.size();
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t at = 0;
  std::size_t mark = 0;
  while (at < size) {
    if (inEscape_) {
      at += ContinueSequence(bytes.substr(at));
      continue;
    }
    while (*place < at) ++place;  // read inside a sequence
    while (*place < size && !VirtualScreen::EndsGlyphs(p[*place], true)) ++place;
    const std::size_t stop = std::min<std::size_t>(*place, size);
    while (mark < marks.size() && marks[mark].offset < at) ++mark;
    const PenMark* pen = nullptr;
    if constexpr (kCells) {
      RowRuns runs(screen_);
      std::uint8_t attr = screen_.Attribute();
      for (; mark < marks.size() && marks[mark].offset < stop; ++mark) {
        pen = &marks[mark];
        runs.Put(bytes.substr(at, pen->offset - at), attr);
        attr = ShownPen(pen->attribute);
        at = std::size_t{pen->offset} + pen->length;
      }
      runs.Put(bytes.substr(at, stop - at), attr);
      runs.Take();
    } else {
      std::size_t glyphs = 0;
      for (; mark < marks.size() && marks[mark].offset < stop; ++mark) {
        pen = &marks[mark];
        glyphs += pen->offset - at;
        at = std::size_t{pen->offset} + pen->length;
      }
      glyphs += stop - at;
      if (glyphs > 0) screen_.MoveOverGlyphs(glyphs);
    }
    at = stop;
    if (pen != nullptr) TakePen(pen->attribute);
    if (at < size) at += RunControlOrSequence(bytes.substr(at));
  }
}

std::size_t ConsoleDevice::RunControlOrSequence(std::string_view bytes) {
  if (bytes.front() != kEsc) {
    screen_.WriteChar(static_cast<std::uint8_t>(bytes.front()));
    return 1;
  }
  const std::size_t whole = RunWholeSequence(bytes);
  if (whole > 0) return whole;
  StartSequence();
  return 1;
}

// A sequence of ESC, "[", digits and ";" and a letter, whole in the bytes, runs in one step
// and does what its bytes one by one would: the fields up to the tenth are kept (one without
// digits counts as 1, and the last is kept only with digits), each number modulo 256. The
// colour codes of ANSI art, one every few characters, are nearly all of this form: the pen
// changes field by field as they are read; a sequence that ends in another letter has its
// fields read again. Any other sequence, or one cut by the end of the bytes, is left to the
// byte by byte reading (0).
std::size_t ConsoleDevice::RunWholeSequence(std::string_view bytes) {
  const std::size_t n = bytes.size();
  if (n < 3 || bytes[1] != '[') return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::uint8_t pen = Pen();
  std::size_t count = 0;
  for (std::size_t i = 2;;) {
    // A field's digits; the number wraps at 2^32, which keeps it right modulo 256.
    const std::size_t start = i;
    std::uint32_t value = 0;
    for (unsigned d; i < n && (d = p[i] - unsigned{'0'}) <= 9; ++i) value = value * 10 + d;
    if (i == n) return 0;
    const bool digits = i > start;
    const char c = static_cast<char>(p[i++]);
    if ((c == ';' || (c == 'm' && digits)) && count < kMaxParameters) {
      const PenStep step = kPenSteps[digits ? value & 0xFF : 1];
      pen = static_cast<std::uint8_t>((pen & step.keep) | step.set);
      ++count;
    }
    if (c == ';') continue;
    if (c == 'm') {
      TakePen(pen);
    } else if (IsAsciiLetter(c)) {
      RunCommandWithFields(bytes.substr(0, i));
    } else {
      return 0;
    }
    return i;
  }
}

// The fields of a whole sequence (ESC "[" fields letter) as the command's parameters.
void ConsoleDevice::RunCommandWithFields(std::string_view sequence) {
  params_.fill(1);
  paramCount_ = 0;
  const std::size_t end = sequence.size() - 1;
  for (std::size_t i = 2;; ++i) {
    const std::size_t start = i;
    std::uint32_t value = 0;
    for (; i < end && sequence[i] != ';'; ++i)
      value = value * 10 + static_cast<std::uint32_t>(sequence[i] - '0');
    const bool digits = i > start;
    if (paramCount_ < kMaxParameters && (digits || i < end)) {
      if (digits) params_[static_cast<std::size_t>(paramCount_)] = static_cast<std::uint8_t>(value);
      ++paramCount_;
    }
    if (i == end) break;
  }
  RunCommand(sequence[end]);
}

std::uint8_t ConsoleDevice::Pen() const {
  constexpr std::uint8_t kBrightAndBlink = 0x88;
  // Brightness and blink are the screen's; the colours those the device remembers.
  return static_cast<std::uint8_t>(foreground_ | background_ << 4 |
                                   (screen_.Attribute() & kBrightAndBlink));
}

std::uint8_t ConsoleDevice::ShownPen(std::uint8_t pen) const {
  // On a monochrome screen a background shows as reverse video: black letters.
  return monochrome && (pen & 0x70) != 0 ? static_cast<std::uint8_t>(pen & 0xF8) : pen;
}

void ConsoleDevice::TakePen(std::uint8_t pen) {
  foreground_ = pen & 0x07;
  background_ = (pen >> 4) & 0x07;
  screen_.SetAttribute(ShownPen(pen));
}

void ConsoleDevice::StartSequence() {
  params_.fill(1);
  paramCount_ = 0;
  accumulator_ = 0;
  digitsSeen_ = false;
  inEscape_ = true;
  // The byte after ESC is taken to be "[" without being looked at, even when it only comes
  // with the next write.
  skipNext_ = true;
}

std::size_t ConsoleDevice::ContinueSequence(std::string_view bytes) {
  std::size_t used = 0;
  if (skipNext_ && used < bytes.size()) {
    skipNext_ = false;
    ++used;
  }
  while (inEscape_ && used < bytes.size()) {
    const char c = bytes[used++];
    if (c >= '0' && c <= '9') {
      accumulator_ = static_cast<std::uint8_t>(accumulator_ * 10 + (c - '0'));
      digitsSeen_ = true;
    } else if (c == ';') {
      if (paramCount_ < kMaxParameters) {
        StoreParameter();
        accumulator_ = 0;
        digitsSeen_ = false;
      }
    } else if (IsAsciiLetter(c)) {
      if (paramCount_ < kMaxParameters && digitsSeen_) StoreParameter();
      inEscape_ = false;
      RunCommand(c);
    }
  }
  return used;
}

void ConsoleDevice::StoreParameter() {
  if (digitsSeen_) params_[paramCount_] = accumulator_;
  ++paramCount_;
}

void ConsoleDevice::RunCommand(char letter) {
  const int col = screen_.CursorColumn();
  const int row = screen_.CursorRow();
  switch (letter) {
    case 'A':
      MoveCursor(col, row - P(0));
      break;
    case 'B':
      MoveCursor(col, row + P(0));
      break;
    case 'C':
      MoveCursor(col + P(0), row);
      break;
    case 'D':
      MoveCursor(col - P(0), row);
      break;
    case 'H':
    case 'f':
      MoveCursor(P(1), P(0));
      break;
    case 'J':
      screen_.ClearWindow();
      break;
    case 'K':
      screen_.ClearToEol();
      break;
    case 'm':
      SetAttributeFromParameters();
      break;
    case 's':
      savedCol_ = col;
      savedRow_ = row;
      break;
    case 'u':
      MoveCursor(savedCol_, savedRow_);
      break;
    default:
      break;
  }
}

void ConsoleDevice::MoveCursor(int col, int row) {
  screen_.GotoXY(col, row);
  cursorMoved = true;
}

void ConsoleDevice::SetAttributeFromParameters() {
  SetAttribute(static_cast<std::size_t>(paramCount_), [this](std::size_t i) { return params_[i]; });
}

}  // namespace qg
