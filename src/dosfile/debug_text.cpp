/*
 * Sends text to standard error in full, going on after short writes and interrupted calls and
 * giving up silently at any other failure.
 */
#include "dosfile/debug_text.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace qg {

void WriteStandardError(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // A write may take only part of the text; the rest goes round again.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void StandardErrorText::WriteLine(std::string_view line) {
  std::string text(line);
  text += '\n';
  WriteStandardError(text);
}

}  // namespace qg
