/*
 * Reads text out of fixed-width fields and splits text files into lines that Joined can put back
 * byte for byte. SplitLines keeps each line's own end and a final Ctrl-Z beside the text, so the
 * lines and ends lists must stay the same length.
 */
#include "bridge/drop_layouts.h"

#include <algorithm>

namespace qg::drop {
std::string ReadText(std::string_view image, const TextAt& field) {
  std::string text = ReadField(image, field);
  // A NUL ends the text; what a board left after it is not part of the name.
  text.resize(std::min(text.size(), text.find('\0')));
  // An all-blank text gives npos here, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

const std::string& TextLines::Line(const LineField& field) const {
  static const std::string kNone;
  return Has(field) ? lines[static_cast<std::size_t>(field.line) - 1] : kNone;
}

std::string TextLines::Joined() const {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + ends[i];
  if (endMark) text += '\x1a';
  return text;
}

TextLines SplitLines(std::string_view text) {
  TextLines t;
  t.endMark = !text.empty() && text.back() == '\x1a';
  if (t.endMark) text.remove_suffix(1);
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    std::string end = lf == std::string_view::npos ? "" : "\n";
    // A CR just before the end of a file without a final LF also counts as a line end.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      end = "\r" + end;
    }
    t.lines.emplace_back(line);
    t.ends.push_back(end);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
  return t;
}

}  // namespace qg::drop
