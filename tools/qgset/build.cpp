/*
 * Turns a TOML source text into the bytes of a question or choice file: a header carrying the
 * conference count, then for each record its fixed-size image followed by its conference flag
 * bytes. The parsed tree is first checked for its top-level keys, conference count and record
 * kind, and the kind selects the RecordFormat whose key list drives the building of each record.
 * Complaints do not stop the work; they collect in one shared list, so a single run can report
 * many mistakes with their places in the source. The conference count has to be known before any
 * record is built, since it sets the size of the flags and the numbers allowed in them. A result
 * with errors carries no bytes.
 */
#include "qgset/build.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>

#include <toml++/toml.h>

#include "qgset/cp437_text.h"
#include "qgset/literal_position.h"
#include "qgset/toml_text.h"

namespace qg {
namespace {

// The largest length StoreLength accepts when the value is written as a number; a string value is
// not held to it.
constexpr std::int64_t kMaxLengthNumber = 99;
// The largest value a std::uint16_t holds, so the cast at the end of ReadConferences loses
// nothing.
constexpr std::int64_t kMaxConferenceCount = 65535;

SourcePosition PositionOf(const toml::source_region& region) {
  return {region.begin.line, region.begin.column};
}

// The names carry their article because WrongType puts them straight after "found ", as in "kind
// of value: expected an integer, found a string".
std::string_view TypeName(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a floating-point number";
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    case toml::node_type::date_time:
      return "a date-time";
    default:
      return "nothing";
  }
}

// Pads to at least four hex digits, so 0x41 gives U+0041 and 0x20AC gives U+20AC. Even a full
// 32-bit value needs only 11 bytes with the prefix and the final NUL, which fits the buffer.
std::string CodePointName(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

// One record's image and the conference flags stored after it.
struct RecordBytes {
  // Starts as format.recordSize zero bytes; the text fields are written into it in place.
  std::vector<std::uint8_t> image;
  // Sized from the conference count, so it is equally long for each record of one source.
  std::vector<std::uint8_t> flags;
};

// Holds the state of one build: the source text, the errors so far and the conference count. The
// Store methods write a value only after it passed its checks and otherwise call Fail and leave
// the bytes as they were. Build moves the error list out at its end, so an instance serves one
// call.
class SourceBuilder {
 public:
  explicit SourceBuilder(std::string_view source) : source_(source) {}

  BuildResult Build(std::optional<RecordKind> kindWithoutRecords);

 private:
  // Only notes the error and returns; the caller must itself leave out the value it refused.
  void Fail(SourcePosition at, std::string message) { errors_.push_back({at, std::move(message)}); }
  void Fail(const toml::node& at, std::string message) {
    Fail(PositionOf(at.source()), std::move(message));
  }
  void WrongType(const toml::node& node, std::string_view name, std::string_view expected) {
    Fail(node, std::string(name) + ": expected " + std::string(expected) + ", found " +
                   std::string(TypeName(node)));
  }

  void CheckTopLevelKeys(const toml::table& top);
  std::optional<std::uint16_t> ReadConferences(const toml::table& top);
  std::optional<RecordKind> DecideKind(const toml::table& top,
                                       std::optional<RecordKind> kindWithoutRecords);
  void BuildRecords(const toml::node& records, const RecordFormat& format, std::string& out);
  RecordBytes BuildRecord(const toml::table& table, const RecordFormat& format);
  void CheckRecordKeys(const toml::table& table, const RecordFormat& format);

  void StoreAbsent(const RecordKey& key, const RecordFormat& format, RecordBytes& record);
  void StoreKey(const RecordKey& key, const toml::node& node, const RecordFormat& format,
                RecordBytes& record);
  void StoreLength(const RecordKey& key, const toml::node& node, std::span<std::uint8_t> image);
  void StoreAnswerType(const RecordKey& key, const toml::node& node, std::span<std::uint8_t> image);
  void StoreFlag(const RecordKey& key, const toml::node& node, std::span<std::uint8_t> image);
  void StoreUpgradeValues(const toml::node& node, const RecordFormat& format,
                          std::span<std::uint8_t> image);
  void StoreBranch(const RecordKey& key, const toml::node& node, std::span<std::uint8_t> image);
  void StoreAnswerKind(const RecordKey& key, const toml::node& node, std::span<std::uint8_t> image);
  void StoreConferences(const RecordKey& key, const toml::node& node,
                        std::span<std::uint8_t> flags);

  // The bytes of a string value, or nothing after a complaint.
  std::optional<std::string> TextOf(const toml::node& node, std::string_view name,
                                    std::size_t width);
  // What is wrong with conference number k in a list of the role, if anything.
  std::optional<std::string> ConferenceComplaint(KeyRole role, std::int64_t k) const;

  // A view, not a copy: the text must outlive the builder, because TextOf goes back to it to find
  // the place of a bad character.
  std::string_view source_;
  std::vector<SourceError> errors_;
  // Empty when the count was refused, which is different from 0, the count of a source without the
  // key. Code that checks conference numbers needs this difference to avoid follow-on complaints.
  std::optional<std::uint16_t> conferences_;
};

BuildResult SourceBuilder::Build(std::optional<RecordKind> kindWithoutRecords) {
  BuildResult result;
  toml::table top;
  // A syntax error leaves no tree to check, so it is the one error reported and the result has
  // neither kind nor bytes.
  try {
    top = toml::parse(source_);
  } catch (const toml::parse_error& e) {
    result.errors.push_back({PositionOf(e.source()), std::string(e.description())});
    return result;
  }
  CheckTopLevelKeys(top);
  // Has to come before the header and the records are written, as both use the count.
  conferences_ = ReadConferences(top);
  result.kind = DecideKind(top, kindWithoutRecords);
  if (result.kind) {
    const RecordFormat& format = FormatOf(*result.kind);
    result.bytes.assign(kFileHeaderSize, '\0');
    // Points into result.bytes and is used before BuildRecords appends to that string; an append
    // may move the buffer and leave this pointer dangling.
    auto* header = reinterpret_cast<std::uint8_t*>(result.bytes.data());
    WriteConferenceCount({header, kFileHeaderSize}, conferences_.value_or(0));
    // A source without the table still gives a file when its kind is known: the header alone.
    if (const toml::node* records = top.get(format.tableName)) {
      BuildRecords(*records, format, result.bytes);
    }
  }
  // Errors are found in the order of the checks, not of the text: a record's unknown keys, for
  // one, are looked at after its known ones. Sorting by position gives reading order, and the
  // stable sort keeps errors at the same position in the order they were found.
  std::stable_sort(errors_.begin(), errors_.end(),
                   [](const SourceError& a, const SourceError& b) { return a.at < b.at; });
  result.errors = std::move(errors_);
  // Refused values leave gaps in the bytes, so none are handed out. The kind stays set if it could
  // be decided.
  if (!result.errors.empty()) result.bytes.clear();
  return result;
}

void SourceBuilder::CheckTopLevelKeys(const toml::table& top) {
  for (const auto& [key, node] : top) {
    const std::string_view name = key.str();
    if (name != "conferences" && name != "kind" && !KindNamed(name)) {
      Fail(PositionOf(key.source()), "unknown key \"" + std::string(name) + "\"");
    }
  }
}

// A missing key counts as 0 without complaint, while a value of the wrong type or range gives
// nullopt after one. The type must be a TOML integer, so 5.0 is refused just as "5" is.
std::optional<std::uint16_t> SourceBuilder::ReadConferences(const toml::table& top) {
  const toml::node* node = top.get("conferences");
  if (node == nullptr) return 0;
  if (!node->is_integer()) {
    WrongType(*node, "conferences", "an integer");
    return std::nullopt;
  }
  const std::int64_t n = node->as_integer()->get();
  if (n < 0 || n > kMaxConferenceCount) {
    Fail(*node, "conferences: " + std::to_string(n) + " is not a count from 0 to 65535");
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(n);
}

// The tables in the source decide first, then the kind key, then the caller's kindWithoutRecords.
// A kind key that is invalid or contradicts the tables is an error even though the tables alone
// would settle the matter. On nullopt an error has been noted, and Build writes no header or
// records.
std::optional<RecordKind> SourceBuilder::DecideKind(const toml::table& top,
                                                    std::optional<RecordKind> kindWithoutRecords) {
  const toml::node* questions = top.get(FormatOf(RecordKind::kQuestion).tableName);
  const toml::node* choices = top.get(FormatOf(RecordKind::kChoice).tableName);
  if (questions != nullptr && choices != nullptr) {
    const bool choicesLater = PositionOf(questions->source()) < PositionOf(choices->source());
    Fail(choicesLater ? *choices : *questions,
         choicesLater ? "[[choice]] in a source of [[question]] records: a file holds questions "
                        "or choices, not both"
                      : "[[question]] in a source of [[choice]] records: a file holds questions "
                        "or choices, not both");
    return std::nullopt;
  }
  std::optional<RecordKind> fromTables;
  if (questions != nullptr) fromTables = RecordKind::kQuestion;
  if (choices != nullptr) fromTables = RecordKind::kChoice;

  std::optional<RecordKind> declared;
  if (const toml::node* kind = top.get("kind")) {
    // A value that is no string and a string that names no kind both leave declared empty and so
    // share one complaint.
    if (kind->is_string()) declared = KindNamed(kind->as_string()->get());
    if (!declared) {
      Fail(*kind, "kind: expected \"question\" or \"choice\"");
      return std::nullopt;
    }
    if (fromTables && *fromTables != *declared) {
      Fail(*kind, "kind: \"" + std::string(FormatOf(*declared).tableName) +
                      "\" but the source has [[" + std::string(FormatOf(*fromTables).tableName) +
                      "]] tables");
      return std::nullopt;
    }
  }
  if (fromTables) return fromTables;
  if (declared) return declared;
  if (kindWithoutRecords) return kindWithoutRecords;
  // No node is at fault here, so the error gets a default position.
  Fail(SourcePosition{},
       "no [[question]] or [[choice]] tables: add kind = \"question\" or "
       "kind = \"choice\"");
  return std::nullopt;
}

void SourceBuilder::BuildRecords(const toml::node& records, const RecordFormat& format,
                                 std::string& out) {
  const std::string tables = "[[" + std::string(format.tableName) + "]] tables";
  const toml::array* array = records.as_array();
  // A single [question] table in place of [[question]] parses as a table, not an array, and is
  // refused here.
  if (array == nullptr) {
    WrongType(records, format.tableName, tables);
    return;
  }
  for (const toml::node& element : *array) {
    const toml::table* table = element.as_table();
    if (table == nullptr) {
      WrongType(element, format.tableName, tables);
      continue;
    }
    // A record with errors is appended like the others; that does no harm because Build clears the
    // bytes once an error is noted. Going on lets the later records be checked too.
    const RecordBytes record = BuildRecord(*table, format);
    out.append(record.image.begin(), record.image.end());
    out.append(record.flags.begin(), record.flags.end());
  }
}

// Walks the format's keys rather than the table's, so that keys left out are noticed as well: each
// is stored, reported as missing, or given its absent form. Keys the format does not know are
// never met in this loop, which is why CheckRecordKeys makes a second pass over the table.
RecordBytes SourceBuilder::BuildRecord(const toml::table& table, const RecordFormat& format) {
  RecordBytes record;
  record.image.assign(format.recordSize, 0);
  // After a refused count this falls back to the size for 0 conferences; StoreConferences then
  // sets no flags, so the size is not relied on.
  record.flags.assign(ConferenceFlagsSize(conferences_.value_or(0)), 0);
  for (const RecordKey& key : format.keys) {
    if (const toml::node* node = table.get(key.name)) {
      StoreKey(key, *node, format, record);
    } else if (key.required) {
      Fail(table, "[[" + std::string(format.tableName) + "]] without " + std::string(key.name));
    } else {
      StoreAbsent(key, format, record);
    }
  }
  CheckRecordKeys(table, format);
  return record;
}

void SourceBuilder::CheckRecordKeys(const toml::table& table, const RecordFormat& format) {
  for (const auto& [key, node] : table) {
    const std::string_view name = key.str();
    const bool known = std::any_of(format.keys.begin(), format.keys.end(),
                                   [name](const RecordKey& k) { return k.name == name; });
    if (!known) {
      Fail(PositionOf(key.source()), "unknown key \"" + std::string(key.str()) + "\" in [[" +
                                         std::string(format.tableName) + "]]");
    }
  }
}

// Gives an optional key its stored form when the source leaves it out. A branch gets only its "no"
// field, and its target keeps the zero bytes from BuildRecord.
void SourceBuilder::StoreAbsent(const RecordKey& key, const RecordFormat& format,
                                RecordBytes& record) {
  std::span<std::uint8_t> image(record.image);
  switch (key.role) {
    case KeyRole::kText:
    case KeyRole::kLength:
    case KeyRole::kAnswerType:
    case KeyRole::kAnswerKind:
      WriteTextField(image, key.field, key.absent);
      break;
    case KeyRole::kFlag:
    case KeyRole::kBranch:
      WriteTextField(image, key.field, kNo);
      break;
    case KeyRole::kUpgradeValues:
      // The pointer is not tested, so a format that lists a key of this role must also supply its
      // upgradeValues.
      for (const TextField& f : *format.upgradeValues) WriteTextField(image, f, kNotUsed);
      break;
    // BuildRecord has already zeroed the flags, which stands for no conference listed.
    case KeyRole::kConferenceFlags:
    case KeyRole::kFlagsBeyondCount:
      break;
  }
}

// Picks the check and the layout by the key's role. The two conference roles write to the flag
// bytes after the image, the others to the image itself.
void SourceBuilder::StoreKey(const RecordKey& key, const toml::node& node,
                             const RecordFormat& format, RecordBytes& record) {
  std::span<std::uint8_t> image(record.image);
  switch (key.role) {
    case KeyRole::kText:
      if (auto text = TextOf(node, key.name, key.field.width)) {
        WriteTextField(image, key.field, *text);
      }
      break;
    case KeyRole::kLength:
      StoreLength(key, node, image);
      break;
    case KeyRole::kAnswerType:
      StoreAnswerType(key, node, image);
      break;
    case KeyRole::kFlag:
      StoreFlag(key, node, image);
      break;
    case KeyRole::kUpgradeValues:
      StoreUpgradeValues(node, format, image);
      break;
    case KeyRole::kBranch:
      StoreBranch(key, node, image);
      break;
    case KeyRole::kAnswerKind:
      StoreAnswerKind(key, node, image);
      break;
    // Both roles fill the same flag bytes; the role passed on in key decides which bit numbers are
    // allowed.
    case KeyRole::kConferenceFlags:
    case KeyRole::kFlagsBeyondCount:
      StoreConferences(key, node, record.flags);
      break;
  }
}

// The width is compared with the converted bytes, not the UTF-8 ones: an é is two bytes in the
// source but one in the PC character set, so it uses up one place of the field.
std::optional<std::string> SourceBuilder::TextOf(const toml::node& node, std::string_view name,
                                                 std::size_t width) {
  if (!node.is_string()) {
    WrongType(node, name, "a string");
    return std::nullopt;
  }
  const Cp437Conversion text = Cp437FromUtf8(node.as_string()->get());
  if (text.badIndex) {
    // badIndex refers to the parsed value, where quotes and escapes are gone, so the column cannot
    // be had by adding it to the start of the node; the literal is looked up in the source again.
    Fail(PositionInStringLiteral(source_, PositionOf(node.source()), *text.badIndex),
         std::string(name) + ": the character " + CodePointName(text.badCodePoint) +
             " has no form in the PC character set");
    return std::nullopt;
  }
  if (text.bytes.size() > width) {
    Fail(node, std::string(name) + ": text of " + std::to_string(text.bytes.size()) +
                   " characters is longer than its field (" + std::to_string(width) +
                   " characters)");
    return std::nullopt;
  }
  return text.bytes;
}

// A number is stored as its plain decimal digits, 7 as "7" with no leading zero. A string is
// stored as given, checked only by TextOf for its characters and width.
void SourceBuilder::StoreLength(const RecordKey& key, const toml::node& node,
                                std::span<std::uint8_t> image) {
  if (node.is_integer()) {
    const std::int64_t n = node.as_integer()->get();
    if (n < 0 || n > kMaxLengthNumber) {
      Fail(node,
           std::string(key.name) + ": " + std::to_string(n) + " is not a length from 0 to 99");
      return;
    }
    WriteTextField(image, key.field, std::to_string(n));
  } else if (node.is_string()) {
    if (auto text = TextOf(node, key.name, key.field.width)) {
      WriteTextField(image, key.field, *text);
    }
  } else {
    WrongType(node, key.name, "a number or a string");
  }
}

void SourceBuilder::StoreAnswerType(const RecordKey& key, const toml::node& node,
                                    std::span<std::uint8_t> image) {
  const std::optional<std::string> type = TextOf(node, key.name, key.field.width);
  if (!type) return;
  // The empty test comes first so that the letter tests look at a real character.
  if (type->empty() || (!IsTypeLetter((*type)[0]) && (*type)[0] != kNoType)) {
    Fail(node, std::string(key.name) + ": " + TomlString(*type) +
                   " is not an answer type: one of the letters B C D G K L M N R U V W X Z "
                   "(or ? for none), optionally followed by a digit");
    return;
  }
  // A type of one character skips this test. With two, "B5" passes, while "BX" is refused because
  // X is not between '0' and '9'.
  if (type->size() == 2 && ((*type)[1] < '0' || (*type)[1] > '9')) {
    Fail(node, std::string(key.name) + ": " + TomlString(*type) +
                   ": the character after the type letter must be a digit");
    return;
  }
  WriteTextField(image, key.field, *type);
}

// Takes only a TOML boolean; a string that spells out the stored yes or no text is refused.
void SourceBuilder::StoreFlag(const RecordKey& key, const toml::node& node,
                              std::span<std::uint8_t> image) {
  if (!node.is_boolean()) {
    WrongType(node, key.name, "true or false");
    return;
  }
  WriteTextField(image, key.field, node.as_boolean()->get() ? kYes : kNo);
}

void SourceBuilder::StoreUpgradeValues(const toml::node& node, const RecordFormat& format,
                                       std::span<std::uint8_t> image) {
  const toml::array* values = node.as_array();
  if (values == nullptr) {
    WrongType(node, "values", "an array of six texts");
    return;
  }
  // The count must match exactly, since values belong to fields by position; this also keeps the
  // index in the loop below within the array.
  if (values->size() != kUpgradeValueCount) {
    Fail(node, "values: " + std::to_string(values->size()) + " values, expected six");
    return;
  }
  for (std::size_t i = 0; i < kUpgradeValueCount; ++i) {
    const TextField field = (*format.upgradeValues)[i];
    // Numbered from 1 in messages, so index 0 is reported as "value 1". A refused value does not
    // stop the checks of those after it.
    const std::string name = "values, value " + std::to_string(i + 1);
    if (auto text = TextOf(*values->get(i), name, field.width)) {
      WriteTextField(image, field, *text);
    }
  }
}

// One key fills two fields: a set name writes yes to key.field and the name to key.target, while
// false writes no and leaves the target alone. The boolean true is refused because it gives no
// name to store.
void SourceBuilder::StoreBranch(const RecordKey& key, const toml::node& node,
                                std::span<std::uint8_t> image) {
  if (node.is_boolean()) {
    if (node.as_boolean()->get()) {
      Fail(node, std::string(key.name) +
                     ": true names no question set; write the set's name, or false for none");
      return;
    }
    WriteTextField(image, key.field, kNo);
    return;
  }
  if (!node.is_string()) {
    WrongType(node, key.name, "a question set name or false");
    return;
  }
  // Both fields are written only once the name is accepted, so yes is not stored beside a refused
  // target.
  if (auto target = TextOf(node, key.name, key.target.width)) {
    WriteTextField(image, key.field, kYes);
    WriteTextField(image, key.target, *target);
  }
}

void SourceBuilder::StoreAnswerKind(const RecordKey& key, const toml::node& node,
                                    std::span<std::uint8_t> image) {
  const std::optional<std::string> kind = TextOf(node, key.name, key.field.width);
  if (!kind) return;
  // The comparison is exact, so lower-case spellings are refused. The empty text is a valid choice
  // meaning none.
  if (*kind != kAnsKind && *kind != kCdfKind && !kind->empty()) {
    Fail(node, std::string(key.name) + ": " + TomlString(*kind) +
                   " is not \"ANS\", \"CDF\" or \"\" (none)");
    return;
  }
  WriteTextField(image, key.field, *kind);
}

// Each element is judged by itself, so one bad number is reported and the rest are still handled.
// An empty array sets no flags.
void SourceBuilder::StoreConferences(const RecordKey& key, const toml::node& node,
                                     std::span<std::uint8_t> flags) {
  const std::string name(key.name);
  const toml::array* numbers = node.as_array();
  if (numbers == nullptr) {
    WrongType(node, name, "an array of conference numbers");
    return;
  }
  for (const toml::node& element : *numbers) {
    if (!element.is_integer()) {
      WrongType(element, name, "a conference number");
    } else if (conferences_) {  // else the count itself was refused
      const std::int64_t k = element.as_integer()->get();
      if (auto complaint = ConferenceComplaint(key.role, k)) {
        Fail(element, name + ": " + *complaint);
      } else {
        // The cast cannot meet a negative number: ConferenceComplaint refuses those in either
        // role.
        SetConferenceFlag(flags, static_cast<std::size_t>(k));
      }
    }
  }
}

// Requires conferences_ to hold a value. The two roles split the bits of the flag bytes at the
// count: numbers below it are conferences, numbers from it on are the spare bits. If a count of 10
// takes two flag bytes, end is 16, so conference flags run from 0 to 9 and flags beyond the count
// from 10 to 15.
std::optional<std::string> SourceBuilder::ConferenceComplaint(KeyRole role, std::int64_t k) const {
  const std::int64_t count = *conferences_;
  const std::string countText = "conferences (" + std::to_string(count) + ")";
  if (role == KeyRole::kConferenceFlags) {
    if (k < 0) return std::to_string(k) + " is not a conference number";
    if (k >= count) return "conference " + std::to_string(k) + " is not below " + countText;
    return std::nullopt;
  }
  // Bits after the count, up to the end of the last flag byte.
  const auto end = static_cast<std::int64_t>(8 * ConferenceFlagsSize(*conferences_));
  // Tested before the range, as with no spare bits the message below would name a backward range
  // such as "from 16 to 15".
  if (count == end) return countText + " leaves no bits beyond the count in the flag bytes";
  if (k < count || k >= end) {
    return std::to_string(k) + " is not from " + std::to_string(count) + " to " +
           std::to_string(end - 1) + ", the bits after " + countText + " in the flag bytes";
  }
  return std::nullopt;
}

}  // namespace

// Makes a new builder for each call, so no errors or count carry over from one source to the next.
// The text is only viewed and has to last until the call returns.
BuildResult BuildFromSource(std::string_view source, std::optional<RecordKind> kindWithoutRecords) {
  return SourceBuilder(source).Build(kindWithoutRecords);
}

}  // namespace qg
