/*
 * Describes question and choice records as constant tables: which key fills which field, in what
 * role, and what is stored when the key is absent. A RecordFormat joins each table to its table
 * name, extension, record size and upgrade value fields. Both lookups go through FormatOf, so
 * these strings stand in one place.
 */
#include "qgset/record_format.h"

#include <array>

#include "util/strings.h"

namespace qg {
namespace {

using Q = QuestionRecord;
using C = ChoiceRecord;

// The size is part of the type: a row too many does not compile, while a row too few leaves a
// nameless key at the end. Rows without a field are filled by their role alone.
constexpr std::array<RecordKey, 17> kQuestionKeys = {{
    {"display", KeyRole::kText, Q::kDisplayFile, {}, kNotUsed},
    {"comment", KeyRole::kText, Q::kComment, {}, kNotUsed},
    {"text", KeyRole::kText, Q::kQuestionText, {}, kNotUsed},
    {"min", KeyRole::kLength, Q::kMinLength, {}, "0"},
    {"max", KeyRole::kLength, Q::kMaxLength, {}, "0"},
    {"type", KeyRole::kAnswerType, Q::kAnswerType, {}, "N"},
    {"parameter", KeyRole::kText, Q::kParameter, {}, ""},
    {"upgrade", KeyRole::kFlag, Q::kUpgrade},
    {"values", KeyRole::kUpgradeValues},
    {"branch", KeyRole::kBranch, Q::kBranch, Q::kBranchTarget},
    {"return", KeyRole::kFlag, Q::kReturn},
    {"record_question", KeyRole::kFlag, Q::kRecordQuestion},
    {"record_answer", KeyRole::kFlag, Q::kRecordAnswer},
    {"answer_file", KeyRole::kText, Q::kAnswerFileName, {}, kNotUsed},
    {"answer_kind", KeyRole::kAnswerKind, Q::kAnswerFileKind, {}, ""},
    {"conference_flags", KeyRole::kConferenceFlags},
    {"conference_flags_beyond_count", KeyRole::kFlagsBeyondCount},
}};

// The choice text is the one required key of both tables.
constexpr std::array<RecordKey, 7> kChoiceKeys = {{
    {"text", KeyRole::kText, C::kChoiceText, {}, "", true},
    {"upgrade", KeyRole::kFlag, C::kUpgrade},
    {"values", KeyRole::kUpgradeValues},
    {"branch", KeyRole::kBranch, C::kBranch, C::kBranchTarget},
    {"return", KeyRole::kFlag, C::kReturn},
    {"conference_flags", KeyRole::kConferenceFlags},
    {"conference_flags_beyond_count", KeyRole::kFlagsBeyondCount},
}};

constexpr RecordFormat kQuestionFormat{
    RecordKind::kQuestion, "question",    ".DTA",
    QuestionRecord::kSize, kQuestionKeys, &QuestionRecord::kUpgradeValues};
constexpr RecordFormat kChoiceFormat{
    RecordKind::kChoice, "choice",    ".MNU",
    ChoiceRecord::kSize, kChoiceKeys, &ChoiceRecord::kUpgradeValues};

}  // namespace

// The result refers to a constant, so it may be kept. A further kind would get the choice format
// until it has a case here.
const RecordFormat& FormatOf(RecordKind kind) {
  return kind == RecordKind::kQuestion ? kQuestionFormat : kChoiceFormat;
}

std::optional<RecordKind> KindNamed(std::string_view name) {
  for (RecordKind kind : {RecordKind::kQuestion, RecordKind::kChoice}) {
    if (FormatOf(kind).tableName == name) return kind;
  }
  return std::nullopt;
}

// The extensions are stored in upper case, so the name is raised first: "colours.mnu" gives
// kChoice, "SURVEY.DTA.BAK" gives nothing.
std::optional<RecordKind> KindOfFileName(std::string_view fileName) {
  const std::string upper = UpperCased(fileName);
  for (RecordKind kind : {RecordKind::kQuestion, RecordKind::kChoice}) {
    if (std::string_view(upper).ends_with(FormatOf(kind).extension)) return kind;
  }
  return std::nullopt;
}

// Case counts: "B" is a letter, "b" is not, and neither is kNoType.
bool IsTypeLetter(char c) {
  return kTypeLetters.find(c) != std::string_view::npos;
}

}  // namespace qg
