#include "terminal/virtual_screen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "util/control_chars.h"

namespace qg {

namespace {
constexpr Cell kBlank{' ', VirtualScreen::kInitialAttribute};

}  // namespace

VirtualScreen::VirtualScreen(int rows)
    : rows_(std::max(rows, 1)),
      chars_(static_cast<std::size_t>(rows_) * kColumns, kBlank.ch),
      attrs_(static_cast<std::size_t>(rows_) * kColumns, kBlank.attr),
      rowOrder_(static_cast<std::size_t>(rows_) + kOrderRoom),
      dirty_(static_cast<std::size_t>(rows_), 1),
      bottom_(rows_) {
  for (int row = 0; row < rows_; ++row) rowOrder_[static_cast<std::size_t>(row)] = row;
}

// One blank row stands for every row: reads find blanks, and nothing writes cells any more.
void VirtualScreen::DropCells() {
  keepCells_ = false;
  chars_.assign(kColumns, kBlank.ch);
  chars_.shrink_to_fit();
  attrs_.assign(kColumns, kBlank.attr);
  attrs_.shrink_to_fit();
  std::fill(rowOrder_.begin(), rowOrder_.end(), 0);
}

// Each wrap is a line feed: down a row, or at the window's bottom a scroll that leaves the
// cursor where it is.
void VirtualScreen::MoveOverGlyphsAcrossRows(std::size_t n) {
  Unpark();
  const std::size_t end = static_cast<std::size_t>(cursorCol_ - 1) + n;
  cursorCol_ = static_cast<int>(end % kColumns) + 1;
  const std::size_t feeds = end / kColumns;
  if (feeds > 0 && cursorRow_ < bottom_) {
    cursorRow_ = static_cast<int>(
        std::min(static_cast<std::size_t>(cursorRow_) + feeds, static_cast<std::size_t>(bottom_)));
  }
}

void VirtualScreen::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t glyphs = GlyphsAtStart(bytes, false);
    if (glyphs > 0) {
      WriteGlyphs(bytes.substr(0, glyphs));
      bytes.remove_prefix(glyphs);
    } else {
      WriteChar(static_cast<std::uint8_t>(bytes.front()));
      bytes.remove_prefix(1);
    }
  }
}

// Written row piece by row piece: each row it lands on is marked once.
void VirtualScreen::WriteGlyphsAcrossRows(std::string_view glyphs) {
  Unpark();
  while (!glyphs.empty()) {
    const std::size_t room = static_cast<std::size_t>(kColumns - cursorCol_ + 1);
    const std::size_t piece = std::min(glyphs.size(), room);
    const std::size_t at = CellIndex(cursorCol_, cursorRow_);
    std::memcpy(&chars_[at], glyphs.data(), piece);
    std::memset(&attrs_[at], attr_, piece);
    MarkRow(cursorRow_);
    glyphs.remove_prefix(piece);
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
  WriteGlyphs(std::string_view(reinterpret_cast<const char*>(&ch), 1));
}

void VirtualScreen::CarriageReturnLineFeed() {
  Unpark();
  cursorCol_ = 1;
  anyDirty_ = true;
  LineFeed();
}

void VirtualScreen::LineFeed() {
  if (cursorRow_ < bottom_) {
    ++cursorRow_;
    anyDirty_ = true;
  } else if (keepCells_) {
    ScrollWindowUp();
  }
}

// The window's rows move up by one place in the order of rows; the cells stay where they are.
// A window from the first row down, the usual one, moves up with the start of the order, and
// only the rows below it (the status area) move back a place to stay where they are; the order
// goes back to the start of its room when it reaches the end. The window's rows are marked once
// until the next ClearDirty: a display scrolls at every line.
void VirtualScreen::ScrollWindowUp() {
  int* order = rowOrder_.data() + orderStart_;
  const int leaving = order[top_ - 1];
  if (top_ == 1) {
    if (orderStart_ + static_cast<std::size_t>(rows_) == rowOrder_.size()) {
      std::memmove(rowOrder_.data(), order, static_cast<std::size_t>(rows_) * sizeof(int));
      orderStart_ = 0;
      order = rowOrder_.data();
    }
    for (int row = rows_; row > bottom_; --row) order[row] = order[row - 1];
    order[bottom_] = leaving;
    ++orderStart_;
  } else {
    int* first = order + (top_ - 1);
    const int rows = bottom_ - top_ + 1;
    std::memmove(first, first + 1, static_cast<std::size_t>(rows - 1) * sizeof(int));
    first[rows - 1] = leaving;
  }
  const std::size_t at = static_cast<std::size_t>(leaving) * kColumns;
  std::memset(&chars_[at], ' ', kColumns);
  std::memset(&attrs_[at], attr_, kColumns);
  if (!windowMarked_) {
    MarkRows(top_, bottom_);
    windowMarked_ = true;
  }
  anyDirty_ = true;
}

void VirtualScreen::FillRow(int row, int fromCol) {
  if (!keepCells_) return;
  const std::size_t at = CellIndex(fromCol, row);
  const auto n = static_cast<std::size_t>(kColumns - fromCol + 1);
  std::memset(&chars_[at], ' ', n);
  std::memset(&attrs_[at], attr_, n);
  MarkRow(row);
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
  windowMarked_ = false;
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
  windowMarked_ = false;
}

int VirtualScreen::TakeBells() {
  const int n = bells_;
  bells_ = 0;
  return n;
}

}  // namespace qg
