// ConsoleDevice over arbitrary output: whatever the bytes, and however they are split between
// writes, the cursor stays on the screen and inside the window, and the screen ends the same as
// when every byte comes in a write of its own, in its cells and in the rows it leaves to draw
// (sequences whole in a write are read in one step, those cut between writes byte by byte). The
// door's own colour codes, marked with their attributes, leave the same screen when the device
// takes the marks, and so do they with the places of their controls given. A screen that keeps
// no cells, given the same writes, ends every write with the same cursor, attribute, window and
// bells as one that keeps them, and its cells read blank.

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "marked_codes.h"
#include "support/control_places.h"
#include "terminal/console_device.h"
#include "terminal/virtual_screen.h"

namespace {

void CheckCursor(const qg::VirtualScreen& screen) {
  const int col = screen.CursorColumn();
  const int row = screen.AbsoluteCursorRow();
  if (col < 1 || col > qg::VirtualScreen::kColumns) std::abort();
  if (row < screen.WindowTop() || row > screen.WindowBottom()) std::abort();
  if (screen.CursorRow() < 1 || screen.CursorRow() > screen.WindowBottom() - screen.WindowTop() + 1)
    std::abort();
}

bool SameCursors(const qg::VirtualScreen& a, const qg::VirtualScreen& b) {
  return a.CursorColumn() == b.CursorColumn() && a.AbsoluteCursorRow() == b.AbsoluteCursorRow() &&
         a.Attribute() == b.Attribute();
}

// The cells, and the rows left for the renderer to draw.
bool SameCells(const qg::VirtualScreen& a, const qg::VirtualScreen& b) {
  for (int row = 1; row <= a.Rows(); ++row) {
    if (a.RowDirty(row) != b.RowDirty(row)) return false;
    for (int col = 1; col <= a.Columns(); ++col) {
      const qg::Cell x = a.At(col, row);
      const qg::Cell y = b.At(col, row);
      if (x.ch != y.ch || x.attr != y.attr) return false;
    }
  }
  return true;
}

// What the door reads back from a screen: all of it the same with cells kept and without.
bool SameReadings(const qg::VirtualScreen& a, const qg::VirtualScreen& b) {
  return SameCursors(a, b) && a.CursorRow() == b.CursorRow() &&
         a.CursorParked() == b.CursorParked() && a.WindowTop() == b.WindowTop() &&
         a.WindowBottom() == b.WindowBottom() && a.Rows() == b.Rows();
}

bool AllBlank(const qg::VirtualScreen& screen) {
  for (int row = 1; row <= screen.Rows(); ++row) {
    for (int col = 1; col <= screen.Columns(); ++col) {
      const qg::Cell cell = screen.At(col, row);
      if (cell.ch != ' ' || cell.attr != qg::VirtualScreen::kInitialAttribute) return false;
    }
  }
  return true;
}

// A screen and the device that writes on it. Without cells they are dropped before the window
// is set, as the console drops them at its set-up.
struct Screen {
  static constexpr bool kCells = true;
  static constexpr bool kNoCells = false;
  Screen(int rows, int top, int bottom, bool cells, bool monochrome)
      : screen(rows), device(screen) {
    if (!cells) screen.DropCells();
    screen.SetWindow(top, bottom);
    if (cells) screen.ClearDirty();
    device.monochrome = monochrome;
  }
  qg::VirtualScreen screen;
  qg::ConsoleDevice device;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // The first bytes choose the screen: its height, a window, monochrome, how writes are cut.
  const int rows = 3 + data[0] % 60;
  const int top = 1 + data[1] % rows;
  const int bottom = top + (data[1] / 4) % (rows - top + 1);
  const int chunk = 1 + data[2] % 64;
  const bool monochrome = (data[2] & 0x80) != 0;
  Screen whole(rows, top, bottom, Screen::kCells, monochrome);
  Screen bytes(rows, top, bottom, Screen::kCells, monochrome);
  Screen marked(rows, top, bottom, Screen::kCells, monochrome);
  Screen bare(rows, top, bottom, Screen::kNoCells, monochrome);
  Screen bareMarked(rows, top, bottom, Screen::kNoCells, monochrome);
  // The same marked writes with the places of their controls, with cells and without.
  Screen placed(rows, top, bottom, Screen::kCells, monochrome);
  Screen barePlaced(rows, top, bottom, Screen::kNoCells, monochrome);
  qg::VirtualScreen& screen = whole.screen;
  qg::ConsoleDevice& device = whole.device;
  const fuzzing::MarkedCodes codes =
      fuzzing::WithMarkedCodes({reinterpret_cast<const char*>(data + 3), size - 3});
  std::string_view rest = codes.text;
  while (!rest.empty()) {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(chunk), rest.size());
    device.Write(rest.substr(0, n));
    const std::size_t at = codes.text.size() - rest.size();
    marked.device.Write(rest.substr(0, n), fuzzing::MarksWithin(codes.marks, at, n));
    bare.device.Write(rest.substr(0, n));
    bareMarked.device.Write(rest.substr(0, n), fuzzing::MarksWithin(codes.marks, at, n));
    const std::vector<qg::PenMark> within = fuzzing::MarksWithin(codes.marks, at, n);
    const std::vector<std::uint16_t> places = qg::test::ControlPlacesOf(rest.substr(0, n), within);
    placed.device.Write(rest.substr(0, n), within, qg::ControlPlaces::Known(places.data()));
    barePlaced.device.Write(rest.substr(0, n), within, qg::ControlPlaces::Known(places.data()));
    for (std::size_t i = 0; i < n; ++i) bytes.device.Write(rest.substr(i, 1));
    rest.remove_prefix(n);
    CheckCursor(screen);
    // After every write the same cursor and attribute, and all the door reads back of a screen
    // without cells; the cells, once all is written.
    for (const Screen* kept : {&bytes, &marked, &placed})
      if (!SameCursors(screen, kept->screen) || device.cursorMoved != kept->device.cursorMoved)
        std::abort();
    for (const Screen* dropped : {&bare, &bareMarked, &barePlaced})
      if (!SameReadings(screen, dropped->screen) ||
          device.cursorMoved != dropped->device.cursorMoved)
        std::abort();
  }
  const int bells = screen.TakeBells();
  for (Screen* other : {&bytes, &marked, &placed, &bare, &bareMarked, &barePlaced})
    if (other->screen.TakeBells() != bells) std::abort();
  for (const Screen* dropped : {&bare, &bareMarked, &barePlaced})
    if (!AllBlank(dropped->screen)) std::abort();
  for (const Screen* kept : {&bytes, &marked, &placed})
    if (!SameCells(screen, kept->screen)) std::abort();
  return 0;
}
