#pragma once
// The checks every text drop file goes through before the door takes a value from it: text and
// nothing else, enough lines, numbers where the board must have written numbers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "bridge/drop_caller.h"
#include "bridge/drop_fault.h"
#include "bridge/drop_layouts.h"

namespace qg::drop {

// The highest security level the door's caller's record holds.
inline constexpr int kHighestLevel = 255;

// "line 15 (security level)".
std::string LineName(const LineField& field);

// A NUL or a control character other than tab, CR and LF (and a final Ctrl-Z): no text file.
std::optional<DropFault> BinaryFault(const std::string& path, const std::string& bytes);

// Fewer lines than the caller and the minutes left need.
std::optional<DropFault> ShortFault(const std::string& path, const TextLines& text,
                                    std::size_t needed);

// The number a line must hold, or what is wrong with it.
std::variant<std::int64_t, DropFault> RequiredNumber(const std::string& path, const TextLines& text,
                                                     const LineField& field);

// The lines of a text drop file that is text and has the lines needed.
std::variant<TextLines, DropFault> TextDropLines(const std::string& path, const std::string& bytes,
                                                 std::size_t needed);

// The security level and the minutes left, which every drop file must give.
std::optional<DropFault> TakeLevelAndMinutes(const std::string& path, const TextLines& text,
                                             const LineField& level, const LineField& minutes,
                                             DropCaller& caller);

// A security level: a number of 0 to 255.
std::variant<std::int64_t, DropFault> RequiredLevel(const std::string& path, const TextLines& text,
                                                    const LineField& field);

}  // namespace qg::drop
