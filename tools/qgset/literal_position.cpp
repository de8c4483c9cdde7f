#include "qgset/literal_position.h"

#include "qgset/cp437_text.h"

namespace qg {
namespace {

// Walks the source one code point at a time, keeping the line and column.
class SourceCursor {
 public:
  explicit SourceCursor(std::string_view source) : source_(source) {}

  bool AtEnd() const { return offset_ >= source_.size(); }
  SourcePosition position() const { return position_; }
  char Peek(std::size_t ahead = 0) const {
    return offset_ + ahead < source_.size() ? source_[offset_ + ahead] : '\0';
  }
  bool StartsWith(std::string_view s) const { return source_.substr(offset_).starts_with(s); }

  void Advance() {
    if (AtEnd()) return;
    std::size_t length = 0;
    const char32_t cp = DecodeUtf8(source_.substr(offset_), &length);
    offset_ += length;
    if (cp == U'\n') {
      ++position_.line;
      position_.column = 1;
    } else {
      ++position_.column;
    }
  }
  void Advance(std::size_t codePoints) {
    for (std::size_t i = 0; i < codePoints; ++i) Advance();
  }

  bool MoveTo(SourcePosition target) {
    while (!AtEnd() && position_ < target) Advance();
    return position_ == target;
  }

 private:
  std::string_view source_;
  std::size_t offset_ = 0;
  SourcePosition position_;
};

bool IsBlankOrLineEnd(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Code points in the source of an escape whose backslash is followed by c.
std::size_t EscapeLength(char c) {
  switch (c) {
    case 'u':
      return 6;
    case 'U':
      return 10;
    default:
      return 2;
  }
}

}  // namespace

SourcePosition PositionInStringLiteral(std::string_view source, SourcePosition literal,
                                       std::size_t index) {
  SourceCursor cursor(source);
  if (!cursor.MoveTo(literal)) return literal;
  const bool multiLine = cursor.StartsWith(R"(""")") || cursor.StartsWith("'''");
  const bool basic = cursor.Peek() == '"';
  if (!basic && cursor.Peek() != '\'') return literal;
  cursor.Advance(multiLine ? 3 : 1);
  if (multiLine && cursor.StartsWith("\r\n")) cursor.Advance(2);
  if (multiLine && cursor.Peek() == '\n') cursor.Advance();

  for (std::size_t i = 0; !cursor.AtEnd();) {
    if (basic && cursor.Peek() == '\\' && IsBlankOrLineEnd(cursor.Peek(1))) {
      // A line-ending backslash: it and the blanks and line ends after it stand for nothing.
      cursor.Advance();
      while (!cursor.AtEnd() && IsBlankOrLineEnd(cursor.Peek())) cursor.Advance();
      continue;
    }
    if (i == index) return cursor.position();
    if (basic && cursor.Peek() == '\\') {
      cursor.Advance(EscapeLength(cursor.Peek(1)));
    } else if (multiLine && cursor.StartsWith("\r\n")) {
      cursor.Advance(2);  // read as one line end
    } else {
      cursor.Advance();
    }
    ++i;
  }
  return literal;
}

}  // namespace qg
