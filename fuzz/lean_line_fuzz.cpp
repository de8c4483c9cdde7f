// Arbitrary output through the lean line, cut into texts at arbitrary places (display files
// hold any bytes, escape sequences of every kind and length among them): nothing crashes, a
// terminal emulator shows the same screen for the lean bytes as for the exact ones (every
// cell's character, attributes and colours, and the cursor), and what the line let through,
// read by the line once more, comes out as it is. The door's own colour codes, marked with their
// attributes, give the lean line's same bytes when it takes the marks, and when it is also told
// where the controls stand.

#include <vterm.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marked_codes.h"
#include "support/control_places.h"
#include "terminal/lean_line.h"

namespace {

std::string ScreenOf(std::string_view bytes) {
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 0);  // the PC character set, as the door's callers use
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, bytes.data(), bytes.size());
  std::string shown;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      VTermScreenCell c{};
      vterm_screen_get_cell(screen, VTermPos{row, col}, &c);
      shown += std::to_string(c.chars[0]) + ':' + std::to_string(c.attrs.bold) +
               std::to_string(c.attrs.blink) + std::to_string(c.attrs.reverse) +
               std::to_string(c.attrs.underline) + std::to_string(c.fg.type) + ',' +
               std::to_string(c.fg.indexed.idx) + std::to_string(c.bg.type) + ',' +
               std::to_string(c.bg.indexed.idx) + ' ';
    }
  }
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
  shown += std::to_string(cursor.row) + ',' + std::to_string(cursor.col);
  vterm_free(vt);
  return shown;
}

std::string Lean(std::string_view all, std::size_t cut) {
  qg::LeanLine lean;
  std::string out;
  for (std::size_t at = 0; at < all.size(); at += cut) lean.Pass(all.substr(at, cut), out);
  lean.Settle(out);
  return out;
}

// The same with the marks taken: texts of at most cut bytes, each with the marks wholly in it.
std::string LeanMarked(const fuzzing::MarkedCodes& all, std::size_t cut, bool placesKnown) {
  qg::LeanLine lean;
  std::string out;
  const std::string_view text = all.text;
  for (std::size_t at = 0; at < text.size(); at += cut) {
    const std::string_view piece = text.substr(at, cut);
    const std::vector<qg::PenMark> marks = fuzzing::MarksWithin(all.marks, at, cut);
    if (placesKnown) {
      const std::vector<std::uint16_t> places = qg::test::ControlPlacesOf(piece, marks);
      lean.Pass(piece, marks, qg::ControlPlaces::Known(places.data()), out);
    } else {
      lean.Pass(piece, marks, out);
    }
  }
  lean.Settle(out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  // The emulator reads 0x80-0x9F as 8-bit controls, where the callers' terminals draw letters
  // of the PC character set; those bytes become letters of the upper half here. And "b" becomes
  // "B": the emulator's repeat sequence (ESC [ 0 ; 3 b) can run without end.
  std::string exact(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (char& c : exact) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b < 0xA0) c = static_cast<char>(b + 0x20);
    if (c == 'b') c = 'B';
  }
  const fuzzing::MarkedCodes marked = fuzzing::WithMarkedCodes(exact);
  exact = marked.text;
  const std::string lean = Lean(exact, 1 + data[0] % 64);
  if (LeanMarked(marked, 1 + data[0] % 64, false) != lean) std::abort();
  if (LeanMarked(marked, 1 + data[0] % 64, true) != lean) std::abort();
  if (ScreenOf(lean) != ScreenOf(exact)) std::abort();
  if (Lean(lean, lean.size() + 1) != lean) std::abort();
  return 0;
}
