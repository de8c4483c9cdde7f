#pragma once
// Heap-held texts: a reference that is either none or holds a copy of a text.

#include <optional>
#include <string>
#include <string_view>

namespace qg {

using SavedText = std::optional<std::string>;

// Releases what ref held, then makes it hold a copy of text.
void savestr(SavedText& ref, std::string_view text);
// Releases the text; nothing when ref holds none.
void FreeSaved(SavedText& ref);
// savestr of the held text followed by text (at most 128 characters of it); none counts as "".
void AppendSaved(SavedText& ref, std::string_view text);
// The held text, or "" for none.
inline const std::string& SavedOr(const SavedText& ref) {
  static const std::string empty;
  return ref ? *ref : empty;
}

}  // namespace qg
