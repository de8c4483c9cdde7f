#pragma once
// For the tests of qgset: files put together by hand from the documented offsets, and what
// the door reads from them, worked out from the same offsets (never from qgset's own
// description of the records).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qg::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes BytesOf(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// A text field: length byte at `at`, the text after it, the rest of the positions garbage.
inline void PutText(Bytes& file, std::size_t at, std::size_t width, std::string_view text,
                    std::uint8_t garbage = 0xE5) {
  file[at] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < width; ++i) {
    file[at + 1 + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : garbage;
  }
}

// The text the door reads: at most `width` characters, whatever the length byte says.
inline std::string GetText(const Bytes& file, std::size_t at, std::size_t width) {
  const std::size_t n = file[at] < width ? file[at] : width;
  return std::string(reinterpret_cast<const char*>(&file[at + 1]), n);
}

inline std::uint16_t Header(const Bytes& file) {
  return static_cast<std::uint16_t>(file[0] | (file[1] << 8));
}

struct Field {
  const char* name;
  std::size_t offset;
  std::size_t width;
};

// The text fields of a question record, with their offsets and widths.
inline const std::vector<Field>& QuestionTexts() {
  static const std::vector<Field> fields = {
      {"display", 0, 78},       {"comment", 79, 78},    {"text", 158, 78},  {"min", 237, 2},
      {"max", 240, 2},          {"parameter", 246, 70}, {"value1", 319, 4}, {"value2", 324, 4},
      {"value3", 329, 5},       {"value4", 335, 5},     {"value5", 341, 4}, {"value6", 346, 4},
      {"answer_file", 377, 40},
  };
  return fields;
}
inline const std::vector<Field>& QuestionFlags() {
  static const std::vector<Field> fields = {{"upgrade", 317, 1},
                                            {"branch", 351, 1},
                                            {"return", 367, 1},
                                            {"record_question", 369, 1},
                                            {"record_answer", 371, 1}};
  return fields;
}
inline const std::vector<Field>& ChoiceTexts() {
  static const std::vector<Field> fields = {
      {"text", 0, 70},   {"value1", 73, 4}, {"value2", 78, 4},  {"value3", 83, 5},
      {"value4", 89, 5}, {"value5", 95, 4}, {"value6", 100, 4},
  };
  return fields;
}
inline const std::vector<Field>& ChoiceFlags() {
  static const std::vector<Field> fields = {
      {"upgrade", 71, 1}, {"branch", 105, 1}, {"return", 121, 1}};
  return fields;
}

// What the door can tell apart in one record, as a list of "name=value" lines.
inline std::vector<std::string> DoorViewOfRecord(const Bytes& file, std::size_t at, bool question,
                                                 std::size_t flagBytes, std::size_t recordSize) {
  std::vector<std::string> view;
  for (const Field& f : question ? QuestionTexts() : ChoiceTexts()) {
    view.push_back(std::string(f.name) + "=" + GetText(file, at + f.offset, f.width));
  }
  bool branch = false;
  for (const Field& f : question ? QuestionFlags() : ChoiceFlags()) {
    const bool yes = GetText(file, at + f.offset, 1) == "Y";
    if (std::string_view(f.name) == "branch") branch = yes;
    view.push_back(std::string(f.name) + "=" + (yes ? "yes" : "no"));
  }
  // The target counts only with the branch flag.
  const std::size_t target = question ? 353 : 107;
  view.push_back("target=" + (branch ? GetText(file, at + target, 13) : std::string("-")));
  if (question) {
    // The type: a letter of the table or "other", and a digit after it.
    const std::string type = GetText(file, at + 243, 2);
    const bool letter =
        !type.empty() && std::string_view("BCDGKLMNRUVWXZ").find(type[0]) != std::string::npos;
    const bool digit = type.size() == 2 && type[1] >= '0' && type[1] <= '9';
    view.push_back(std::string("type=") + (letter ? type[0] : '?') + (digit ? type[1] : ' '));
    const std::string kind = GetText(file, at + 373, 3);
    view.push_back("kind=" + (kind == "ANS" || kind == "CDF" ? kind : std::string("none")));
  }
  for (std::size_t k = 0; k < 8 * flagBytes; ++k) {
    if (file[at + recordSize + k / 8] & (1u << (k % 8))) {
      view.push_back("conference=" + std::to_string(k));
    }
  }
  return view;
}

// The door's view of every record of a file.
inline std::vector<std::vector<std::string>> DoorView(const Bytes& file, bool question) {
  const std::size_t recordSize = question ? 548 : 253;
  const std::size_t flagBytes = (Header(file) + 7u) / 8u;
  std::vector<std::vector<std::string>> records;
  for (std::size_t at = 2; at + recordSize + flagBytes <= file.size();
       at += recordSize + flagBytes) {
    records.push_back(DoorViewOfRecord(file, at, question, flagBytes, recordSize));
  }
  return records;
}

}  // namespace qg::test
