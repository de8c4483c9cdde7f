#include "bridge/drop_checks.h"

#include "bridge/drop_text.h"

namespace qg::drop {

std::string LineName(const LineField& field) {
  return "line " + std::to_string(field.line) + " (" + std::string(field.meaning) + ")";
}

std::optional<DropFault> BinaryFault(const std::string& path, const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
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
  return DropFault{path, LineName(field) + " is not a number: " + Quoted(text.Line(field))};
}

std::variant<std::int64_t, DropFault> RequiredLevel(const std::string& path, const TextLines& text,
                                                    const LineField& field) {
  auto n = RequiredNumber(path, text, field);
  if (const auto* level = std::get_if<std::int64_t>(&n); level && *level > kHighestLevel) {
    return DropFault{
        path, LineName(field) + " is " + std::to_string(*level) + " (the door takes 0 to 255)"};
  }
  return n;
}

}  // namespace qg::drop
