#include "terminal/colour_pairs.h"

namespace qg {

namespace {

constexpr int kGrey = 7;
constexpr int kBlack = 0;

}  // namespace

ColourPairs::ColourPairs(int pairs) : pairs_(pairs) {
  pairOf_.fill(kNone);
  // Short of a pair for every combination, the PC's ordinary grey on black takes the terminal's
  // own default colours, which leaves 63 pairs enough for the other 63 combinations.
  if (pairs_ <= kCombinations) pairOf_[Index(kGrey, kBlack)] = 0;
}

ColourPairs::Choice ColourPairs::For(int foreground, int background) {
  const int index = Index(foreground & 7, background & 7);
  if (pairOf_[index] != kNone) return {pairOf_[index], false, false};
  if (next_ < pairs_) {
    pairOf_[index] = next_++;
    return {pairOf_[index], false, true};
  }
  const short shared = SameBackground(background & 7);
  if (shared != kNone) return {shared, false, false};
  return {0, (background & 7) != kBlack, false};
}

short ColourPairs::SameBackground(int background) const {
  for (int foreground = 0; foreground < 8; ++foreground) {
    if (pairOf_[Index(foreground, background)] != kNone)
      return pairOf_[Index(foreground, background)];
  }
  return kNone;
}

}  // namespace qg
