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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // The first bytes choose the screen: its height, a window, monochrome, how writes are cut.
  const int rows = 3 + data[0] % 60;
  const int top = 1 + data[1] % rows;
  const int bottom = top + (data[1] / 4) % (rows - top + 1);
  const int chunk = 1 + data[2] % 64;
  qg::VirtualScreen screen(rows);
  screen.SetWindow(top, bottom);
  screen.ClearDirty();
  qg::ConsoleDevice device(screen);
  device.monochrome = (data[2] & 0x80) != 0;
  qg::VirtualScreen byteScreen(rows);
  byteScreen.SetWindow(top, bottom);
  byteScreen.ClearDirty();
  qg::ConsoleDevice byteDevice(byteScreen);
  byteDevice.monochrome = device.monochrome;
  qg::VirtualScreen markedScreen(rows);
  markedScreen.SetWindow(top, bottom);
  markedScreen.ClearDirty();
  qg::ConsoleDevice markedDevice(markedScreen);
  markedDevice.monochrome = device.monochrome;
  // Cells dropped before the window is set, as the console drops them at its set-up.
  qg::VirtualScreen bareScreen(rows);
  bareScreen.DropCells();
  bareScreen.SetWindow(top, bottom);
  qg::ConsoleDevice bareDevice(bareScreen);
  bareDevice.monochrome = device.monochrome;
  qg::VirtualScreen bareMarkedScreen(rows);
  bareMarkedScreen.DropCells();
  bareMarkedScreen.SetWindow(top, bottom);
  qg::ConsoleDevice bareMarkedDevice(bareMarkedScreen);
  bareMarkedDevice.monochrome = device.monochrome;
  // The same marked writes with the places of their controls, with cells and without.
  qg::VirtualScreen placedScreen(rows);
  placedScreen.SetWindow(top, bottom);
  placedScreen.ClearDirty();
  qg::ConsoleDevice placedDevice(placedScreen);
  placedDevice.monochrome = device.monochrome;
  qg::VirtualScreen barePlacedScreen(rows);
  barePlacedScreen.DropCells();
  barePlacedScreen.SetWindow(top, bottom);
  qg::ConsoleDevice barePlacedDevice(barePlacedScreen);
  barePlacedDevice.monochrome = device.monochrome;
  const fuzzing::MarkedCodes marked =
      fuzzing::WithMarkedCodes({reinterpret_cast<const char*>(data + 3), size - 3});
  std::string_view rest = marked.text;
  while (!rest.empty()) {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(chunk), rest.size());
    device.Write(rest.substr(0, n));
    const std::size_t at = marked.text.size() - rest.size();
    markedDevice.Write(rest.substr(0, n), fuzzing::MarksWithin(marked.marks, at, n));
    bareDevice.Write(rest.substr(0, n));
    bareMarkedDevice.Write(rest.substr(0, n), fuzzing::MarksWithin(marked.marks, at, n));
    const std::vector<qg::PenMark> within = fuzzing::MarksWithin(marked.marks, at, n);
    const std::vector<std::uint16_t> places = qg::test::ControlPlacesOf(rest.substr(0, n), within);
    placedDevice.Write(rest.substr(0, n), within, qg::ControlPlaces::Known(places.data()));
    barePlacedDevice.Write(rest.substr(0, n), within, qg::ControlPlaces::Known(places.data()));
    for (std::size_t i = 0; i < n; ++i) byteDevice.Write(rest.substr(i, 1));
    rest.remove_prefix(n);
    CheckCursor(screen);
    // After every write the same cursor and attribute; the cells, once all is written.
    if (!SameCursors(screen, byteScreen) || device.cursorMoved != byteDevice.cursorMoved)
      std::abort();
    if (!SameCursors(screen, markedScreen) || device.cursorMoved != markedDevice.cursorMoved)
      std::abort();
    if (!SameReadings(screen, bareScreen) || device.cursorMoved != bareDevice.cursorMoved)
      std::abort();
    if (!SameReadings(screen, bareMarkedScreen) ||
        device.cursorMoved != bareMarkedDevice.cursorMoved)
      std::abort();
    if (!SameCursors(screen, placedScreen) || device.cursorMoved != placedDevice.cursorMoved)
      std::abort();
    if (!SameReadings(screen, barePlacedScreen) ||
        device.cursorMoved != barePlacedDevice.cursorMoved)
      std::abort();
  }
  const int bells = screen.TakeBells();
  if (bells != bareScreen.TakeBells() || bells != bareMarkedScreen.TakeBells()) std::abort();
  if (bells != placedScreen.TakeBells() || bells != barePlacedScreen.TakeBells()) std::abort();
  if (!AllBlank(bareScreen) || !AllBlank(bareMarkedScreen) || !AllBlank(barePlacedScreen))
    std::abort();
  if (!SameCells(screen, byteScreen) || !SameCells(screen, markedScreen) ||
      !SameCells(screen, placedScreen))
    std::abort();
  return 0;
}
