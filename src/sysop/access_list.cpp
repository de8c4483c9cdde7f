/*
 * Cuts lines from the settings reader into comma-separated fields and matches file names against
 * wildcard patterns. A new line is taken only when the last one is used up; the line and the place
 * in it carry over between calls, so fields must be asked for in list order. Matching keeps no
 * state: two "*" forms are settled directly, the rest by a recursive matcher.
 */
#include "sysop/access_list.h"

#include "host/settings_reader.h"
#include "util/numbers.h"
#include "util/strings.h"
#include "util/text.h"

namespace qg {

namespace {

constexpr std::size_t kLineWidth = 256;  // readraw keeps width - 1 characters
constexpr std::size_t kMatchWidth = 12;
constexpr std::size_t kLastPlainNamePosition = 9;

// The compared forms of a name: at most 12 characters, upper case, ended by a blank.
class MarkedName {
 public:
  // The cut comes before the mark, so a 12-character name grows to 13; an empty name is the mark
  // alone.
  explicit MarkedName(std::string_view name) : text_(UpperCased(name.substr(0, kMatchWidth))) {
    if (text_.empty() || text_.back() != ' ') text_ += ' ';
  }
  // Positions at and past the end mark all read as the end mark.
  bool AtEndMark(std::size_t i) const { return i + 1 >= text_.size(); }
  char At(std::size_t i) const { return AtEndMark(i) ? ' ' : text_[i]; }

 private:
  std::string text_;
};

bool MatchFrom(std::string_view pattern, std::size_t s, const MarkedName& name, std::size_t n) {
  for (;;) {
    if (s == pattern.size()) return name.AtEndMark(n);
    const char c = pattern[s];
    if (c == name.At(n) || (c == '?' && !name.AtEndMark(n))) {
      ++s;
      ++n;
      continue;
    }
    if (name.AtEndMark(n) || c != '*') return false;
    if (s + 1 == pattern.size()) return true;
    // Starting at n lets "*" stand for nothing: "AB*.C" matches "AB.C". Each recursion moves on in
    // the pattern, so its depth is bounded by the pattern's length.
    for (std::size_t from = n; !name.AtEndMark(from); ++from) {
      if (MatchFrom(pattern, s + 1, name, from)) return true;
    }
    return false;
  }
}

// The name has no extension as the "*." form sees it: no ".", or one past the ninth character.
bool HasNoExtension(std::string_view name) {
  const int dot = CharPos('.', name);
  return dot == 0 || static_cast<std::size_t>(dot) > kLastPlainNamePosition;
}

}  // namespace

bool AccessListFields::TakeLine() {
  line_ = reader_.readraw(kLineWidth);
  pos_ = 0;
  haveLine_ = true;
  return !(line_.size() == 1 && line_[0] == kCtrlZ);
}

bool AccessListFields::AtEnd() {
  return !haveLine_ && reader_.endfile();
}

std::string AccessListFields::ReadField(std::size_t width) {
  for (;;) {
    if (!haveLine_ && !TakeLine()) {
      haveLine_ = false;
      return std::string(1, kCtrlZ);
    }
    while (pos_ < line_.size() && line_[pos_] == ' ') ++pos_;
    if (pos_ < line_.size() && line_[pos_] == reader_.commentChar) {
      haveLine_ = false;
      continue;
    }
    const std::size_t comma = line_.find(',', pos_);
    const std::size_t end = comma == std::string::npos ? line_.size() : comma;
    std::string field = Cut(std::string_view(line_).substr(pos_, end - pos_), width);
    // A comma at the line's end keeps the line in use, so "A," gives "A" and then an empty field.
    if (comma == std::string::npos) {
      haveLine_ = false;
    } else {
      pos_ = comma + 1;
    }
    return field;
  }
}

std::string AccessListFields::ReadPathField() {
  std::string field = ReadField(kPathWidth);
  UpperCase(field);
  if (!field.empty() && field.back() == '\\') field.pop_back();
  return field;
}

std::int16_t AccessListFields::ReadNumberField() {
  return DigitsValue16(ReadField(kNumberWidth));
}

bool NameMatches(std::string_view specification, std::string_view name) {
  if (!specification.empty() && specification.front() == '*') {
    // Settled before the matcher, which would demand a "." in the name.
    if (specification == "*.*") return true;
    if (specification == "*." && HasNoExtension(name)) return true;
  }
  // Only the name is upper-cased here, so the specification must already be in upper case.
  return MatchFrom(specification.substr(0, kMatchWidth), 0, MarkedName(name), 0);
}

}  // namespace qg
