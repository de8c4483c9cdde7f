#pragma once
// The local text screen: 80 columns of cells (PC character and attribute), a window of rows
// that output scrolls in, and a cursor. It behaves as the PC's text screen does under the
// door's console output; the renderer draws it when the door has a terminal of its own.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "util/control_chars.h"
#include "util/scan.h"

namespace qg {

struct Cell {
  std::uint8_t ch;
  std::uint8_t attr;
};

class VirtualScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr std::uint8_t kInitialAttribute = 0x07;

  // rows = screenRows + 2. Blank cells in grey on black, the window the whole screen, the
  // cursor at the top left.
  explicit VirtualScreen(int rows = 25);

  // From here on no cell is kept: output only moves the cursor (wrapping and scrolling as with
  // cells), and every cell reads as a blank grey one. Without a terminal to draw on, the door
  // reads back only the cursor, the attribute and the window, and a large display costs the
  // cells' writes for nothing. Rows are no longer marked dirty; bells are still counted.
  void DropCells();
  bool KeepsCells() const { return keepCells_; }

  // Plain text at the cursor in the current attribute: CR to column 1, LF one row down, BS one
  // column left (not past column 1), BEL rings without a cell; every other byte is a glyph.
  // Writing in the last column wraps to the next row; moving below the window scrolls it.
  void Write(std::string_view bytes);
  void WriteChar(std::uint8_t ch);
  // A CR and an LF, as WriteChar of each does them: a line's end in one step.
  void CarriageReturnLineFeed();
  // Glyphs only (no byte of them is looked at), at the cursor in the current attribute.
  void WriteGlyphs(std::string_view glyphs);
  // How many bytes at the start of bytes are glyphs for Write; with escapeEnds, an ESC ends the
  // glyphs too (the text device reads the sequence it starts).
  static std::size_t GlyphsAtStart(std::string_view bytes, bool escapeEnds);
  // Whether the byte ends glyphs for Write (with escapeEnds, for the text device).
  static bool EndsGlyphs(std::uint8_t byte, bool escapeEnds) {
    return byte < 0x20 && ((escapeEnds ? kControlAndEscapeBits : kControlBits) >> byte & 1) != 0;
  }
  // On a screen without cells: the cursor moved over n glyphs, as their writing would move it.
  void MoveOverGlyphs(std::size_t n);

  // The cells from the cursor to the end of its row, for glyphs put there at once (PutCells)
  // that end before the row does (fewer than room); no room while the cursor is parked or the
  // screen keeps no cells. What is put there is the screen's once TakePutGlyphs counts it.
  struct RowCells {
    std::uint8_t* chars;
    std::uint8_t* attrs;
    std::size_t room;
  };
  RowCells CellsFromCursor();
  // The n glyphs put from the cursor on, as WriteGlyphs would have left them: the row marked
  // and the cursor after them.
  void TakePutGlyphs(std::size_t n);
  // The cells of glyphs in attr from chars and attrs on.
  static void PutCells(std::uint8_t* chars, std::uint8_t* attrs, std::string_view glyphs,
                       std::uint8_t attr);

  // 1-based, relative to the window.
  int CursorColumn() const { return cursorCol_; }
  int CursorRow() const { return cursorRow_ - top_ + 1; }
  // Absolute, 1-based (row Rows() + 1 while the cursor is parked).
  int AbsoluteCursorRow() const { return parked_ ? rows_ + 1 : cursorRow_; }
  bool CursorParked() const { return parked_; }

  // Column and row within the window; below 1 becomes 1, a position outside the window is
  // ignored.
  void GotoXY(int col, int row);
  // Parks the cursor below the last row, out of sight, until it is next placed or written at.
  void ParkCursor();

  // Blanks in the current attribute; the cursor goes to the window's top left.
  void ClearWindow();
  // Blanks in the current attribute from the cursor to the window's right edge.
  void ClearToEol();
  // The window covers rows top..bottom and all 80 columns; the cursor goes to its top left.
  // A window outside the screen or upside down is ignored.
  void SetWindow(int top, int bottom);
  int WindowTop() const { return top_; }
  int WindowBottom() const { return bottom_; }

  std::uint8_t Attribute() const { return attr_; }
  void SetAttribute(std::uint8_t a) { attr_ = a; }

  // Absolute cell, 1-based; a blank grey cell outside the screen.
  Cell At(int col, int row) const;
  int Rows() const { return rows_; }
  int Columns() const { return kColumns; }
  // The 80 characters of an absolute row (for tests and dumps).
  std::string RowText(int row) const;
  // The 80 characters and the 80 attributes of an absolute row, 1 to Rows().
  const std::uint8_t* RowChars(int row) const { return &chars_[RowStart(row)]; }
  const std::uint8_t* RowAttrs(int row) const { return &attrs_[RowStart(row)]; }

  // Dirty tracking for the renderer: rows changed since the last ClearDirty, whether the
  // cursor moved, and the bells rung.
  bool AnyDirty() const { return anyDirty_; }
  bool RowDirty(int row) const;
  void MarkAllDirty();
  void ClearDirty();
  int TakeBells();

 private:
  // Where an absolute row's cells are kept: scrolling reorders rows instead of moving cells.
  std::size_t RowStart(int row) const {
    return static_cast<std::size_t>(rowOrder_[orderStart_ + static_cast<std::size_t>(row - 1)]) *
           kColumns;
  }
  std::size_t CellIndex(int col, int row) const {
    return RowStart(row) + static_cast<std::size_t>(col - 1);
  }
  // The bytes below 0x20 that end glyphs, as bits by value.
  static constexpr std::uint32_t kControlBits =
      1u << kBel | 1u << kBackspace | 1u << kLf | 1u << kCr;
  static constexpr std::uint32_t kControlAndEscapeBits = kControlBits | 1u << kEsc;
  // Of the bits of mask (one for each of the bytes at p), the first whose byte is in ends; 32
  // when none is.
  static unsigned FirstEnd(const std::uint8_t* p, unsigned mask, std::uint32_t ends) {
    for (; mask != 0; mask &= mask - 1) {
      const unsigned k = static_cast<unsigned>(__builtin_ctz(mask));
      if ((ends >> p[k] & 1) != 0) return k;
    }
    return 32;
  }
  void WriteGlyphsAcrossRows(std::string_view glyphs);
  void MoveOverGlyphsAcrossRows(std::size_t n);
  void Unpark();
  void LineFeed();
  void ScrollWindowUp();
  void FillRow(int row, int fromCol);
  void MarkRow(int row) {
    dirty_[static_cast<std::size_t>(row - 1)] = 1;
    anyDirty_ = true;
  }
  void MarkRows(int first, int last);

  int rows_;
  // The cells' characters and attributes, each in a plane of its own: a run of text is one
  // copy of its characters and one fill of its attribute.
  std::vector<std::uint8_t> chars_;
  std::vector<std::uint8_t> attrs_;
  // Room for the order of rows to move on by scrolls before it goes back to its start.
  static constexpr std::size_t kOrderRoom = 256;
  // From orderStart_ on, for each absolute row, the place of its cells in chars_ and attrs_.
  std::vector<int> rowOrder_;
  std::size_t orderStart_ = 0;
  std::vector<std::uint8_t> dirty_;
  bool anyDirty_ = true;
  bool windowMarked_ = false;  // every row of the window is marked dirty
  bool keepCells_ = true;
  int top_ = 1;
  int bottom_;
  int cursorCol_ = 1;
  int cursorRow_ = 1;  // absolute
  bool parked_ = false;
  std::uint8_t attr_ = kInitialAttribute;
  int bells_ = 0;
};

// The characters of a piece of a row and its attribute. Most pieces of ANSI art are a few
// characters long: up to 16 are placed by overlapping words.
inline void VirtualScreen::PutCells(std::uint8_t* chars, std::uint8_t* attrs,
                                    std::string_view glyphs, std::uint8_t attr) {
  const std::size_t n = glyphs.size();
  const char* from = glyphs.data();
  const std::uint64_t fill = 0x0101010101010101ULL * attr;
  if (n > 16) {
    // A longer piece (a line of plain text) in blocks of 16, the last one overlapping the one
    // before: a piece within a row is a few blocks, without a call.
    std::uint8_t fills[16];
    std::memset(fills, attr, sizeof fills);
    for (std::size_t i = 0; i + 16 < n; i += 16) {
      std::memcpy(chars + i, from + i, 16);
      std::memcpy(attrs + i, fills, 16);
    }
    std::memcpy(chars + n - 16, from + n - 16, 16);
    std::memcpy(attrs + n - 16, fills, 16);
  } else if (n >= 8) {
    std::memcpy(chars, from, 8);
    std::memcpy(chars + n - 8, from + n - 8, 8);
    std::memcpy(attrs, &fill, 8);
    std::memcpy(attrs + n - 8, &fill, 8);
  } else if (n >= 4) {
    std::memcpy(chars, from, 4);
    std::memcpy(chars + n - 4, from + n - 4, 4);
    std::memcpy(attrs, &fill, 4);
    std::memcpy(attrs + n - 4, &fill, 4);
  } else if (n > 0) {  // 1 to 3: the first, the middle and the last
    chars[0] = static_cast<std::uint8_t>(from[0]);
    chars[n / 2] = static_cast<std::uint8_t>(from[n / 2]);
    chars[n - 1] = static_cast<std::uint8_t>(from[n - 1]);
    attrs[0] = attrs[n / 2] = attrs[n - 1] = attr;
  }
}

// Only bytes below 0x20 can end glyphs: the text is looked at 16 bytes at a time for those (the
// last 16 overlapping the ones before), and only they are looked up.
[[gnu::always_inline]] inline std::size_t VirtualScreen::GlyphsAtStart(std::string_view bytes,
                                                                       bool escapeEnds) {
  const std::uint32_t ends = escapeEnds ? kControlAndEscapeBits : kControlBits;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    for (; i + 16 <= n; i += 16) {
      if (const unsigned k = FirstEnd(p + i, ControlMask16(p + i), ends); k < 32) return i + k;
    }
    if (i == n) return n;
    const std::size_t at = n - 16;
    const unsigned unseen = ~((1u << (i - at)) - 1);
    const unsigned k = FirstEnd(p + at, ControlMask16(p + at) & unseen, ends);
    return k < 32 ? at + k : n;
  }
#endif
  if (n >= 8 && n <= 16) {
    // The first and the last eight bytes, looked at for a byte below 0x20: only such a byte sets
    // the high bit of its own (b - 0x20) & ~b, and a word without one has none set.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    std::uint64_t first;
    std::uint64_t last;
    std::memcpy(&first, p, 8);
    std::memcpy(&last, p + n - 8, 8);
    if (((((first - kOnes * 0x20) & ~first) | ((last - kOnes * 0x20) & ~last)) & kHighs) == 0)
      return n;
  }
  for (; i < n; ++i) {
    if (p[i] < 0x20 && (ends >> p[i] & 1) != 0) return i;
  }
  return n;
}

// ANSI art writes a few glyphs between colour codes: a piece that ends before the row does is
// written here; one that reaches the row's end, or comes while the cursor is parked, row piece
// by row piece.
inline void VirtualScreen::WriteGlyphs(std::string_view glyphs) {
  if (!keepCells_) {
    MoveOverGlyphs(glyphs.size());
    return;
  }
  if (parked_ || glyphs.size() >= static_cast<std::size_t>(kColumns - cursorCol_ + 1)) {
    WriteGlyphsAcrossRows(glyphs);
    return;
  }
  const std::size_t at = CellIndex(cursorCol_, cursorRow_);
  PutCells(&chars_[at], &attrs_[at], glyphs, attr_);
  MarkRow(cursorRow_);
  cursorCol_ += static_cast<int>(glyphs.size());
}

inline VirtualScreen::RowCells VirtualScreen::CellsFromCursor() {
  if (parked_ || !keepCells_) return {nullptr, nullptr, 0};
  const std::size_t at = CellIndex(cursorCol_, cursorRow_);
  return {&chars_[at], &attrs_[at], static_cast<std::size_t>(kColumns - cursorCol_ + 1)};
}

inline void VirtualScreen::TakePutGlyphs(std::size_t n) {
  if (n == 0) return;
  MarkRow(cursorRow_);
  cursorCol_ += static_cast<int>(n);
}

// Most pieces end before the row does: they only move the column.
inline void VirtualScreen::MoveOverGlyphs(std::size_t n) {
  if (parked_ || n >= static_cast<std::size_t>(kColumns - cursorCol_ + 1)) {
    MoveOverGlyphsAcrossRows(n);
    return;
  }
  cursorCol_ += static_cast<int>(n);
}

}  // namespace qg
