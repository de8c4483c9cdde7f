#pragma once
// Which curses colour pair draws each PC colour combination (foreground 0-7, background 0-7;
// brightness and blink are attributes of their own). A terminal offers a fixed number of pairs,
// pair 0 being its own default colours; pairs are given out as combinations first appear, so a
// terminal with as few as 64 (xterm) still draws all 64 combinations in colour. On a terminal
// with fewer, a combination that finds no pair left keeps at least its background where a pair
// has it, and is otherwise drawn in reverse video as on a monochrome screen.

#include <array>
#include <cstdint>

namespace qg {

class ColourPairs {
 public:
  static constexpr int kCombinations = 64;

  struct Choice {
    short pair = 0;
    bool reverse = false;  // no pair fits: reverse video stands for a background
    bool define = false;   // the pair is new: the caller defines it with these colours
  };

  // pairs: how many the terminal offers, pair 0 included.
  explicit ColourPairs(int pairs = 0);

  Choice For(int foreground, int background);

 private:
  static constexpr short kNone = -1;
  static int Index(int foreground, int background) { return foreground * 8 + background; }
  short SameBackground(int background) const;

  int pairs_;
  short next_ = 1;
  std::array<short, kCombinations> pairOf_{};
};

}  // namespace qg
