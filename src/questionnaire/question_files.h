#pragma once
// Byte layouts of the sysop's question set (.DTA) and choice (.MNU) files.
//
// A file is a 2-byte little-endian conference count N followed by records, each a fixed-size
// record image and F = ceil(N / 8) bytes of conference flags (bit k of byte k / 8 stands for
// conference k). A text field of width n is a length byte and n character positions; only the
// first `length` characters count, whatever the other positions hold. A flag is a text of one
// character: "Y" means yes, anything else no.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "util/byte_fields.h"

namespace qg {

// A text field: its offset in the record and its width in characters (one more byte holds
// the length).
struct TextField {
  std::size_t offset;
  std::size_t width;
  constexpr std::size_t end() const { return offset + 1 + width; }
};

// The text of a field. A length byte above the width counts as the width: nothing beyond a
// field's own positions is ever read.
std::string ReadTextField(std::span<const std::uint8_t> image, TextField field);
// Fills a field with a text cut to its width; the unused positions become zero.
void WriteTextField(std::span<std::uint8_t> image, TextField field, std::string_view text);
// The length byte as stored, which may exceed the width in a damaged file.
std::uint8_t StoredLength(std::span<const std::uint8_t> image, TextField field);

inline constexpr std::string_view kYes = "Y";
inline constexpr std::string_view kNo = "N";
// The kinds of answer file a question names: plain lines, or comma-delimited fields.
inline constexpr std::string_view kAnsKind = "ANS";
inline constexpr std::string_view kCdfKind = "CDF";

// A fixed-size record image with typed access to its fields: texts with a length byte and
// the fields of the board's other images.
template <std::size_t Size>
class RecordImage : public ByteImage<Size> {
 public:
  std::span<std::uint8_t, Size> bytes() {
    return std::span<std::uint8_t, Size>(this->data(), Size);
  }
  std::span<const std::uint8_t, Size> bytes() const {
    return std::span<const std::uint8_t, Size>(this->data(), Size);
  }

  std::string Text(TextField f) const { return ReadTextField(bytes(), f); }
  void SetText(TextField f, std::string_view text) { WriteTextField(bytes(), f, text); }
  bool Yes(TextField flag) const { return Text(flag) == kYes; }
};

inline constexpr std::size_t kUpgradeValueCount = 6;
using UpgradeValueFields = std::array<TextField, kUpgradeValueCount>;

class QuestionRecord : public RecordImage<548> {
 public:
  static constexpr TextField kDisplayFile{0, 78};
  static constexpr TextField kComment{79, 78};
  static constexpr TextField kQuestionText{158, 78};
  static constexpr TextField kMinLength{237, 2};
  static constexpr TextField kMaxLength{240, 2};
  static constexpr TextField kAnswerType{243, 2};
  static constexpr TextField kParameter{246, 70};
  static constexpr TextField kUpgrade{317, 1};
  static constexpr UpgradeValueFields kUpgradeValues{
      {{319, 4}, {324, 4}, {329, 5}, {335, 5}, {341, 4}, {346, 4}}};
  static constexpr TextField kBranch{351, 1};
  static constexpr TextField kBranchTarget{353, 13};
  static constexpr TextField kReturn{367, 1};
  static constexpr TextField kRecordQuestion{369, 1};
  static constexpr TextField kRecordAnswer{371, 1};
  static constexpr TextField kAnswerFileKind{373, 3};
  static constexpr TextField kAnswerFileName{377, 40};
  // 418..543 are not used by the door; 544..547 held the original's in-memory reference to
  // the record's conference flags and mean nothing in a file.
  static constexpr std::size_t kUnusedStart = 418;
  static constexpr std::size_t kFlagsReference = 544;

  std::string displayFile() const { return Text(kDisplayFile); }
  std::string comment() const { return Text(kComment); }
  std::string questionText() const { return Text(kQuestionText); }
  std::string minLength() const { return Text(kMinLength); }
  std::string maxLength() const { return Text(kMaxLength); }
  std::string answerType() const { return Text(kAnswerType); }
  std::string parameter() const { return Text(kParameter); }
  bool upgrade() const { return Yes(kUpgrade); }
  std::string upgradeValue(std::size_t i) const { return Text(kUpgradeValues.at(i)); }
  bool branch() const { return Yes(kBranch); }
  std::string branchTarget() const { return Text(kBranchTarget); }
  bool returnAfterBranch() const { return Yes(kReturn); }
  bool recordQuestion() const { return Yes(kRecordQuestion); }
  bool recordAnswer() const { return Yes(kRecordAnswer); }
  std::string answerFileKind() const { return Text(kAnswerFileKind); }
  std::string answerFileName() const { return Text(kAnswerFileName); }
};

class ChoiceRecord : public RecordImage<253> {
 public:
  static constexpr TextField kChoiceText{0, 70};
  static constexpr TextField kUpgrade{71, 1};
  static constexpr UpgradeValueFields kUpgradeValues{
      {{73, 4}, {78, 4}, {83, 5}, {89, 5}, {95, 4}, {100, 4}}};
  static constexpr TextField kBranch{105, 1};
  static constexpr TextField kBranchTarget{107, 13};
  static constexpr TextField kReturn{121, 1};
  static constexpr std::size_t kUnusedStart = 123;
  static constexpr std::size_t kFlagsReference = 249;

  std::string choiceText() const { return Text(kChoiceText); }
  bool upgrade() const { return Yes(kUpgrade); }
  std::string upgradeValue(std::size_t i) const { return Text(kUpgradeValues.at(i)); }
  bool branch() const { return Yes(kBranch); }
  std::string branchTarget() const { return Text(kBranchTarget); }
  bool returnAfterBranch() const { return Yes(kReturn); }
};

// The file's header: its conference count.
inline constexpr WordAt kConferenceCountField{0};
inline constexpr std::size_t kFileHeaderSize = kConferenceCountField.width;

// Bytes of conference flags after each record: ceil(count / 8).
constexpr std::size_t ConferenceFlagsSize(std::uint16_t conferenceCount) {
  return (static_cast<std::size_t>(conferenceCount) + 7) / 8;
}

// Where the records of a file lie, given its record size and its header.
struct RecordFileLayout {
  std::size_t recordSize;
  std::uint16_t conferenceCount;

  constexpr std::size_t flagsSize() const { return ConferenceFlagsSize(conferenceCount); }
  constexpr std::size_t stride() const { return recordSize + flagsSize(); }
  // Offsets of record i (from 0) and of its conference flags.
  constexpr std::size_t RecordOffset(std::size_t i) const { return kFileHeaderSize + i * stride(); }
  constexpr std::size_t FlagsOffset(std::size_t i) const { return RecordOffset(i) + recordSize; }
  // Whole records in a file of fileSize bytes, and the bytes left after them.
  constexpr std::size_t WholeRecords(std::size_t fileSize) const {
    return fileSize < kFileHeaderSize ? 0 : (fileSize - kFileHeaderSize) / stride();
  }
  constexpr std::size_t TrailingBytes(std::size_t fileSize) const {
    return fileSize < kFileHeaderSize ? fileSize : (fileSize - kFileHeaderSize) % stride();
  }
};

std::uint16_t ReadConferenceCount(std::span<const std::uint8_t> file);
void WriteConferenceCount(std::span<std::uint8_t> file, std::uint16_t conferenceCount);

// Conference k in a record's flag bytes (bit k mod 8 of byte k div 8).
bool ConferenceFlag(std::span<const std::uint8_t> flags, std::size_t k);
void SetConferenceFlag(std::span<std::uint8_t> flags, std::size_t k);

}  // namespace qg
