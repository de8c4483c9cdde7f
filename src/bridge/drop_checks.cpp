/*
 * Turns the bytes of a text drop file into lines, and chosen lines into numbers, stopping at the
 * first thing wrong. TextDropLines comes first, since the number checks work on the lines it
 * returns. A fault is handed back as a value beside the good result, so a caller has to look at
 * which of the two it holds before going on.
 */
#include "bridge/drop_checks.h"

#include <algorithm>

#include "bridge/drop_text.h"

namespace qg::drop {

std::string LineName(const LineField& field) {
  return "line " + std::to_string(field.line) + " (" + std::string(field.meaning) + ")";
}

std::optional<DropFault> BinaryFault(const std::string& path, const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Compared as unsigned: where char is signed, an accented letter of 0x80 or above would be
    // negative and pass for a control character.
    const auto b = static_cast<unsigned char>(bytes[i]);
    const bool finalEof = b == 0x1a && i + 1 == bytes.size();
    if (b < ' ' && b != '\t' && b != '\r' && b != '\n' && !finalEof) {
      return DropFault{path, "is not a text file (byte " + std::to_string(b) + " at offset " +
                                 std::to_string(i) + ")"};
    }
  }
  return std::nullopt;
}

std::optional<DropFault> ShortFault(const std::string& path, const TextLines& text,
                                    std::size_t needed) {
  if (text.lines.size() >= needed) return std::nullopt;
  return DropFault{path, "is cut short (" + std::to_string(text.lines.size()) +
                             " lines; the caller and the minutes left need " +
                             std::to_string(needed) + ")"};
}

std::variant<std::int64_t, DropFault> RequiredNumber(const std::string& path, const TextLines& text,
                                                     const LineField& field) {
  const std::optional<std::int64_t> n = LineNumber(text.Line(field));
  if (n) return *n;
  // The line's own text goes through Quoted because the board wrote it: "@CLS@" is reported as
  // "?CLS?".
  return DropFault{path, LineName(field) + " is not a number: " + Quoted(text.Line(field))};
}

std::variant<TextLines, DropFault> TextDropLines(const std::string& path, const std::string& bytes,
                                                 std::size_t needed) {
  // Looked at before the lines are counted, so a binary file of three lines is reported as not
  // text rather than as cut short.
  if (auto fault = BinaryFault(path, bytes)) return *fault;
  TextLines text = SplitLines(bytes);
  if (auto fault = ShortFault(path, text, needed)) return *fault;
  return text;
}

std::optional<DropFault> TakeLevelAndMinutes(const std::string& path, const TextLines& text,
                                             const LineField& level, const LineField& minutes,
                                             DropCaller& caller) {
  auto security = RequiredLevel(path, text, level);
  if (auto* fault = std::get_if<DropFault>(&security)) return *fault;
  auto left = RequiredNumber(path, text, minutes);
  if (auto* fault = std::get_if<DropFault>(&left)) return *fault;
  // Stored only once both values have passed, so a fault leaves the caller's record as it was.
  caller.security = static_cast<int>(std::get<std::int64_t>(security));
  // Capped at the largest signed 16-bit value: 40000 minutes become 32767.
  caller.minutesLeft =
      static_cast<int>(std::min<std::int64_t>(std::get<std::int64_t>(left), 32767));
  return std::nullopt;
}

std::variant<std::int64_t, DropFault> RequiredLevel(const std::string& path, const TextLines& text,
                                                    const LineField& field) {
  auto n = RequiredNumber(path, text, field);
  // When the line held no number, get_if gives null and the fault passes through below unchanged.
  if (const auto* level = std::get_if<std::int64_t>(&n); level && *level > kHighestLevel) {
    return DropFault{
        path, LineName(field) + " is " + std::to_string(*level) + " (the door takes 0 to 255)"};
  }
  return n;
}

}  // namespace qg::drop
