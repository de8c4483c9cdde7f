#include "util/saved.h"

#include "util/text.h"

namespace qg {
namespace {

constexpr std::size_t kMaxAppended = 128;

}  // namespace

// The "out of heap" warning of the door's small fixed heap cannot arise here: the largest free
// block is a fixed large figure on this platform, far above any text's length + 100 bytes, and a
// failed allocation ends the program through the run-time error path (std::bad_alloc).
void savestr(SavedText& ref, std::string_view text) {
  std::string copy = Cut(text, kMaxText);
  ref.reset();
  ref = std::move(copy);
}

void FreeSaved(SavedText& ref) {
  ref.reset();
}

void AppendSaved(SavedText& ref, std::string_view text) {
  std::string joined = SavedOr(ref);
  joined += text.substr(0, kMaxAppended);
  savestr(ref, joined);
}

}  // namespace qg
