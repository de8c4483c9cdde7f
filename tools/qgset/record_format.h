#pragma once
// The keys of a source table and the record fields they fill. One description per kind of
// record serves both directions, so that build and dump cannot drift apart.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "questionnaire/question_files.h"

namespace qg {

enum class RecordKind { kQuestion, kChoice };

// How a key's value is written in the source and stored in the record.
enum class KeyRole {
  kText,              // a string
  kLength,            // a number from 0 to 99, or a string stored as written
  kAnswerType,        // a type letter (or "?"), optionally followed by a digit
  kFlag,              // true or false
  kUpgradeValues,     // six strings
  kBranch,            // a question set name (sets the branch flag), or false
  kAnswerKind,        // "ANS", "CDF" or "" (none)
  kConferenceFlags,   // conference numbers below the header's count
  kFlagsBeyondCount,  // bits of the last flag byte at or above the count
};

struct RecordKey {
  std::string_view name;
  KeyRole role;
  TextField field{};             // the text or flag field (the branch flag for kBranch)
  TextField target{};            // kBranch: the target's field
  std::string_view absent = "";  // kText, kLength, kAnswerType, kAnswerKind: stored when absent
  bool required = false;
};

struct RecordFormat {
  RecordKind kind;
  std::string_view tableName;  // "question", "choice"
  std::string_view extension;  // ".DTA", ".MNU"
  std::size_t recordSize;
  std::span<const RecordKey> keys;
  const UpgradeValueFields* upgradeValues;
};

const RecordFormat& FormatOf(RecordKind kind);
// The kind whose table name is name.
std::optional<RecordKind> KindNamed(std::string_view name);
// The kind a file name's extension stands for (".DTA", ".MNU", in any case).
std::optional<RecordKind> KindOfFileName(std::string_view fileName);

// The answer type letters; "?" stands for a type the door never accepts.
inline constexpr std::string_view kTypeLetters = "BCDGKLMNRUVWXZ";
inline constexpr char kNoType = '?';
inline constexpr std::string_view kNotUsed = "~";

bool IsTypeLetter(char c);

}  // namespace qg
