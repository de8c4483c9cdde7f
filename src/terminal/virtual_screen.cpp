#include "terminal/virtual_screen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "util/control_chars.h"
#include "util/scan.h"

namespace qg {

namespace {
constexpr Cell kBlank{' ', VirtualScreen::kInitialAttribute};

// The bytes that are no glyph.
constexpr std::array<bool, 256> kControls = [] {
  std::array<bool, 256> controls{};
  controls[kBel] = controls[kBackspace] = controls[kLf] = controls[kCr] = true;
  return controls;
}();
}  // namespace

VirtualScreen::VirtualScreen(int rows)
    : rows_(std::max(rows, 1)),
      chars_(static_cast<std::size_t>(rows_) * kColumns, kBlank.ch),
      attrs_(static_cast<std::size_t>(rows_) * kColumns, kBlank.attr),
      rowOrder_(static_cast<std::size_t>(rows_)),
      dirty_(static_cast<std::size_t>(rows_), 1),
      bottom_(rows_) {
  for (int row = 0; row < rows_; ++row) rowOrder_[static_cast<std::size_t>(row)] = row;
}

void VirtualScreen::Write(std::string_view bytes) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    const auto* run = p + PrintableWords(reinterpret_cast<const char*>(p),
                                         static_cast<std::size_t>(end - p), '\x7f');
    while (run < end && !kControls[*run]) ++run;
    if (run > p) {
      WriteGlyphs(p, static_cast<std::size_t>(run - p));
      p = run;
    } else {
      WriteChar(*p++);
    }
  }
}

// A run of glyphs, written row piece by row piece: each row it lands on is marked once.
void VirtualScreen::WriteGlyphs(const std::uint8_t* glyphs, std::size_t n) {
  Unpark();
  while (n > 0) {
    const std::size_t room = static_cast<std::size_t>(kColumns - cursorCol_ + 1);
    const std::size_t piece = n < room ? n : room;
    const std::size_t at = CellIndex(cursorCol_, cursorRow_);
    std::memcpy(&chars_[at], glyphs, piece);
    std::memset(&attrs_[at], attr_, piece);
    MarkRow(cursorRow_);
    glyphs += piece;
    n -= piece;
    cursorCol_ += static_cast<int>(piece);
    if (cursorCol_ > kColumns) {
      cursorCol_ = 1;
      LineFeed();
    }
  }
}

void VirtualScreen::WriteChar(std::uint8_t ch) {
  if (ch == kBel) {
    ++bells_;
    anyDirty_ = true;
    return;
  }
  Unpark();
  switch (ch) {
    case kBackspace:
      if (cursorCol_ > 1) --cursorCol_;
      anyDirty_ = true;
      return;
    case kLf:
      LineFeed();
      return;
    case kCr:
      cursorCol_ = 1;
      anyDirty_ = true;
      return;
    default:
      break;
  }
  WriteGlyphs(&ch, 1);
}

void VirtualScreen::LineFeed() {
  if (cursorRow_ < bottom_) {
    ++cursorRow_;
    anyDirty_ = true;
  } else {
    ScrollWindowUp();
  }
}

// The window's rows move up by one place in the order of rows; the cells stay where they are.
void VirtualScreen::ScrollWindowUp() {
  const auto first = rowOrder_.begin() + (top_ - 1);
  const auto last = rowOrder_.begin() + bottom_;
  std::rotate(first, first + 1, last);
  FillRow(bottom_, 1);
  MarkRows(top_, bottom_);
}

void VirtualScreen::FillRow(int row, int fromCol) {
  const std::size_t at = CellIndex(fromCol, row);
  const auto n = static_cast<std::size_t>(kColumns - fromCol + 1);
  std::memset(&chars_[at], ' ', n);
  std::memset(&attrs_[at], attr_, n);
  MarkRow(row);
}

void VirtualScreen::MarkRow(int row) {
  dirty_[static_cast<std::size_t>(row - 1)] = 1;
  anyDirty_ = true;
}

void VirtualScreen::MarkRows(int first, int last) {
  std::memset(&dirty_[static_cast<std::size_t>(first - 1)], 1,
              static_cast<std::size_t>(last - first + 1));
  anyDirty_ = true;
}

void VirtualScreen::Unpark() {
  if (!parked_) return;
  // Text written while the cursor is parked must still land on the screen.
  parked_ = false;
  cursorCol_ = 1;
  cursorRow_ = bottom_;
  anyDirty_ = true;
}

void VirtualScreen::GotoXY(int col, int row) {
  col = std::max(col, 1);
  row = std::max(row, 1);
  if (col > kColumns || row > bottom_ - top_ + 1) return;
  parked_ = false;
  cursorCol_ = col;
  cursorRow_ = top_ + row - 1;
  anyDirty_ = true;
}

void VirtualScreen::ParkCursor() {
  parked_ = true;
  anyDirty_ = true;
}

void VirtualScreen::ClearWindow() {
  for (int row = top_; row <= bottom_; ++row) FillRow(row, 1);
  parked_ = false;
  cursorCol_ = 1;
  cursorRow_ = top_;
}

void VirtualScreen::ClearToEol() {
  Unpark();
  FillRow(cursorRow_, cursorCol_);
}

void VirtualScreen::SetWindow(int top, int bottom) {
  if (top < 1 || bottom > rows_ || top > bottom) return;
  top_ = top;
  bottom_ = bottom;
  parked_ = false;
  cursorCol_ = 1;
  cursorRow_ = top_;
  anyDirty_ = true;
}

Cell VirtualScreen::At(int col, int row) const {
  if (col < 1 || col > kColumns || row < 1 || row > rows_) return kBlank;
  const std::size_t at = CellIndex(col, row);
  return Cell{chars_[at], attrs_[at]};
}

std::string VirtualScreen::RowText(int row) const {
  if (row < 1 || row > rows_) return std::string(kColumns, static_cast<char>(kBlank.ch));
  return std::string(reinterpret_cast<const char*>(&chars_[RowStart(row)]), kColumns);
}

bool VirtualScreen::RowDirty(int row) const {
  return row >= 1 && row <= rows_ && dirty_[static_cast<std::size_t>(row - 1)] != 0;
}

void VirtualScreen::MarkAllDirty() {
  MarkRows(1, rows_);
}

void VirtualScreen::ClearDirty() {
  std::fill(dirty_.begin(), dirty_.end(), 0);
  anyDirty_ = false;
}

int VirtualScreen::TakeBells() {
  const int n = bells_;
  bells_ = 0;
  return n;
}

}  // namespace qg
