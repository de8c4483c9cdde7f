/*
 * Turns the raw bytes of a question set or choice file into TOML text that the builder can read
 * back. DumpToSource takes the conference count from the header first, because that count fixes
 * how many flag bytes follow a record and so where the next record starts. It then gives one
 * record's image and flag bytes at a time to a new RecordDumper, which walks the format's key list
 * and gathers value lines and notes apart from each other. Notes on odd stored values become
 * comments in the source, while a short header or a cut-off last record goes into problems and
 * makes the result not ok.
 */
#include "qgset/dump.h"

#include "qgset/toml_text.h"

namespace qg {
namespace {

// A length written as a plain number builds back to the same text only when it has no
// leading zero ("7", not "07").
bool IsPlainNumber(std::string_view text) {
  // "0" and "12" pass; "" and "07" fail here and "7a" fails in the loop, and DumpLength then
  // writes them as quoted strings.
  if (text.empty() || text.size() > 2 || (text.size() == 2 && text[0] == '0')) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// An empty list gives "[]", which is still a valid TOML value.
std::string NumberList(const std::vector<std::size_t>& numbers) {
  std::string out = "[";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(numbers[i]);
  }
  return out + "]";
}

// Writes one record as one TOML table. An object serves a single Dump call, since notes_ and
// lines_ are never cleared and a second call would repeat them. It keeps a reference and views, so
// the format and the file's bytes must outlive it.
class RecordDumper {
 public:
  RecordDumper(const RecordFormat& format, std::span<const std::uint8_t> image,
               std::span<const std::uint8_t> flags, std::uint16_t conferences)
      : format_(format), image_(image), flags_(flags), conferences_(conferences) {}

  std::string Dump() {
    // The keys are all handled before the text is put together, because a note raised by the last
    // key still has to stand above the first value line.
    for (const RecordKey& key : format_.keys) DumpKey(key);
    std::string out = "[[" + std::string(format_.tableName) + "]]\n";
    for (const std::string& note : notes_) out += "# " + note + "\n";
    return out + lines_;
  }

 private:
  std::string Text(TextField f) { return ReadTextField(image_, f); }

  void Line(std::string_view name, const std::string& value) {
    lines_ += std::string(name) + " = " + value + "\n";
  }
  void Note(std::string note) { notes_.push_back(std::move(note)); }

  // A length byte beyond the field: the door reads the field's own positions only.
  void CheckLength(std::string_view name, TextField f) {
    const std::uint8_t stored = StoredLength(image_, f);
    if (stored > f.width) {
      Note(std::string(name) + ": length byte " + std::to_string(stored) + " is beyond the " +
           "field's " + std::to_string(f.width) + " positions; read as " + std::to_string(f.width) +
           " characters");
    }
  }

  void DumpKey(const RecordKey& key) {
    // There is no default case: a role without a case of its own would leave its key out of the
    // source without a word.
    switch (key.role) {
      case KeyRole::kText:
        CheckLength(key.name, key.field);
        Line(key.name, TomlString(Text(key.field)));
        break;
      case KeyRole::kLength:
        DumpLength(key);
        break;
      case KeyRole::kAnswerType:
        DumpAnswerType(key);
        break;
      case KeyRole::kFlag:
        Line(key.name, Flag(key.name, key.field) ? "true" : "false");
        break;
      case KeyRole::kUpgradeValues:
        DumpUpgradeValues();
        break;
      case KeyRole::kBranch:
        DumpBranch(key);
        break;
      case KeyRole::kAnswerKind:
        DumpAnswerKind(key);
        break;
      case KeyRole::kConferenceFlags:
      case KeyRole::kFlagsBeyondCount:
        DumpConferences(key);
        break;
    }
  }

  bool Flag(std::string_view name, TextField f) {
    CheckLength(name, f);
    const std::string stored = Text(f);
    // An empty flag is noted too. The comparison is exact, so "y" gets a note and comes out as
    // false.
    if (stored != kYes && stored != kNo) {
      Note(std::string(name) + " stored as " + TomlString(stored) + ", which is not \"Y\": false");
    }
    return stored == kYes;
  }

  void DumpLength(const RecordKey& key) {
    CheckLength(key.name, key.field);
    const std::string stored = Text(key.field);
    Line(key.name, IsPlainNumber(stored) ? stored : TomlString(stored));
  }

  // The door looks at the first character (a letter of its table, or anything else, which it
  // never accepts) and at a digit after it.
  void DumpAnswerType(const RecordKey& key) {
    CheckLength(key.name, key.field);
    const std::string stored = Text(key.field);
    // The empty test must come before stored[0] is read. "U1" stays as it is, "q1" becomes "?1",
    // "UX" becomes "U" and "" becomes "?".
    std::string type(1, !stored.empty() && IsTypeLetter(stored[0]) ? stored[0] : kNoType);
    if (stored.size() == 2 && IsDigit(stored[1])) type += stored[1];
    if (type != stored) {
      Note(std::string(key.name) + " stored as " + TomlString(stored) + ", read as " +
           TomlString(type) + (type[0] == kNoType ? " (no answer type the door accepts)" : ""));
    }
    Line(key.name, TomlString(type));
  }

  void DumpUpgradeValues() {
    std::string list = "[";
    for (std::size_t i = 0; i < kUpgradeValueCount; ++i) {
      // A format that lists the kUpgradeValues role must have its upgradeValues set, as it is
      // dereferenced here without a test.
      const TextField f = (*format_.upgradeValues)[i];
      CheckLength("values, value " + std::to_string(i + 1), f);
      if (i > 0) list += ", ";
      list += TomlString(Text(f));
    }
    Line("values", list + "]");
  }

  void DumpBranch(const RecordKey& key) {
    const bool branch = Flag(std::string(key.name) + " flag", key.field);
    CheckLength(std::string(key.name) + " target", key.target);
    const std::string target = Text(key.target);
    if (!branch && !target.empty()) {
      Note(std::string(key.name) + " target " + TomlString(target) +
           " stored without the branch flag: no branch");
    }
    // The flag decides, not the target: a set flag with an empty target gives branch = "", which
    // builds back with the flag still on, while a cleared flag gives false.
    Line(key.name, branch ? TomlString(target) : "false");
  }

  void DumpAnswerKind(const RecordKey& key) {
    CheckLength(key.name, key.field);
    const std::string stored = Text(key.field);
    // Empty counts as known, so a record without an answer kind gets no note.
    const bool known = stored == kAnsKind || stored == kCdfKind || stored.empty();
    if (!known) {
      Note(std::string(key.name) + " stored as " + TomlString(stored) +
           ", neither \"ANS\" nor \"CDF\": none");
    }
    Line(key.name, TomlString(known ? stored : ""));
  }

  void DumpConferences(const RecordKey& key) {
    const bool beyond = key.role == KeyRole::kFlagsBeyondCount;
    std::vector<std::size_t> set;
    // Both roles share this loop with different bounds. With 9 conferences in 2 flag bytes, the
    // normal key covers bits 0 to 8 and the other one bits 9 to 15; with 16 conferences the second
    // range is empty.
    for (std::size_t k = beyond ? conferences_ : 0; k < (beyond ? 8 * flags_.size() : conferences_);
         ++k) {
      if (ConferenceFlag(flags_, k)) set.push_back(k);
    }
    // Bits beyond the count only come from files qgset did not make.
    if (!beyond || !set.empty()) Line(key.name, NumberList(set));
  }

  const RecordFormat& format_;
  std::span<const std::uint8_t> image_;
  std::span<const std::uint8_t> flags_;
  std::size_t conferences_;
  std::vector<std::string> notes_;
  std::string lines_;
};

// Records are counted from 1 in the message: a file cut after two whole records names record 3.
std::string IncompleteRecordProblem(const RecordFileLayout& layout, std::size_t fileSize) {
  return "the file ends " + std::to_string(layout.TrailingBytes(fileSize)) + " bytes into record " +
         std::to_string(layout.WholeRecords(fileSize) + 1) + ", which takes " +
         std::to_string(layout.stride()) + " bytes with its conference " +
         "flags: the door stops with a read failure there";
}

}  // namespace

DumpResult DumpToSource(std::span<const std::uint8_t> file, RecordKind kind) {
  DumpResult result;
  const RecordFormat& format = FormatOf(kind);
  // This test must come first, because the conference count is read from both header bytes. The
  // source stays empty in this case.
  if (file.size() < kFileHeaderSize) {
    result.problems.push_back("the file is " + std::to_string(file.size()) +
                              " bytes long, shorter than its 2-byte header");
    return result;
  }
  const RecordFileLayout layout{format.recordSize, ReadConferenceCount(file)};
  // Written even for a file without records, since no table would then show which kind it is.
  result.source = "kind = \"" + std::string(format.tableName) + "\"\n" +
                  "conferences = " + std::to_string(layout.conferenceCount) + "\n";
  for (std::size_t i = 0; i < layout.WholeRecords(file.size()); ++i) {
    RecordDumper record(format, file.subspan(layout.RecordOffset(i), layout.recordSize),
                        file.subspan(layout.FlagsOffset(i), layout.flagsSize()),
                        layout.conferenceCount);
    result.source += "\n" + record.Dump();
  }
  if (layout.TrailingBytes(file.size()) != 0) {
    result.problems.push_back(IncompleteRecordProblem(layout, file.size()));
  }
  return result;
}

}  // namespace qg
