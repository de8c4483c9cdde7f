#include "terminal/virtual_screen.h"

#include <algorithm>

namespace qg {

namespace {
constexpr std::uint8_t kBel = 7;
constexpr std::uint8_t kBs = 8;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kCr = 13;
constexpr Cell kBlank{' ', VirtualScreen::kInitialAttribute};
}  // namespace

VirtualScreen::VirtualScreen(int rows)
    : rows_(std::max(rows, 1)),
      cells_(static_cast<std::size_t>(rows_) * kColumns, kBlank),
      dirty_(static_cast<std::size_t>(rows_), true),
      bottom_(rows_) {}

void VirtualScreen::Write(std::string_view bytes) {
  for (char c : bytes) WriteChar(static_cast<std::uint8_t>(c));
}

void VirtualScreen::WriteChar(std::uint8_t ch) {
  if (ch == kBel) {
    ++bells_;
    anyDirty_ = true;
    return;
  }
  Unpark();
  switch (ch) {
    case kBs:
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
  CellAt(cursorCol_, cursorRow_) = Cell{ch, attr_};
  MarkRow(cursorRow_);
  if (++cursorCol_ > kColumns) {
    cursorCol_ = 1;
    LineFeed();
  }
}

void VirtualScreen::LineFeed() {
  if (cursorRow_ < bottom_) {
    ++cursorRow_;
    anyDirty_ = true;
  } else {
    ScrollWindowUp();
  }
}

void VirtualScreen::ScrollWindowUp() {
  auto rowStart = [this](int row) {
    return cells_.begin() + static_cast<std::ptrdiff_t>((row - 1) * kColumns);
  };
  std::copy(rowStart(top_ + 1), rowStart(bottom_ + 1), rowStart(top_));
  FillRow(bottom_, 1);
  for (int row = top_; row <= bottom_; ++row) MarkRow(row);
}

void VirtualScreen::FillRow(int row, int fromCol) {
  for (int col = fromCol; col <= kColumns; ++col) CellAt(col, row) = Cell{' ', attr_};
  MarkRow(row);
}

void VirtualScreen::MarkRow(int row) {
  dirty_[static_cast<std::size_t>(row - 1)] = true;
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
  return cells_[static_cast<std::size_t>((row - 1) * kColumns + (col - 1))];
}

std::string VirtualScreen::RowText(int row) const {
  std::string out;
  for (int col = 1; col <= kColumns; ++col) out += static_cast<char>(At(col, row).ch);
  return out;
}

bool VirtualScreen::RowDirty(int row) const {
  return row >= 1 && row <= rows_ && dirty_[static_cast<std::size_t>(row - 1)];
}

void VirtualScreen::MarkAllDirty() {
  std::fill(dirty_.begin(), dirty_.end(), true);
  anyDirty_ = true;
}

void VirtualScreen::ClearDirty() {
  std::fill(dirty_.begin(), dirty_.end(), false);
  anyDirty_ = false;
}

int VirtualScreen::TakeBells() {
  const int n = bells_;
  bells_ = 0;
  return n;
}

}  // namespace qg
