/*
 * Pins the byte layout of question and choice records, and of the files that hold them, by
 * building images by hand and reading them back through the accessors. Expected offsets and widths
 * are written as literals instead of being taken from the field constants, so an accidental change
 * to a constant fails here. Damaged lengths, truncated files and conference numbers beyond the
 * flag block are covered as well.
 */
#include "questionnaire/question_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qg {
namespace {

// Puts a text field by hand: length byte at offset, characters after it, then garbage in
// the remaining positions so that a reader going past the length shows.
void PutField(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width,
              const std::string& text) {
  // The text must not be longer than width: the length byte would count characters that the loop
  // never stores.
  bytes[offset] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < width; ++i) {
    bytes[offset + 1 + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0xEE;
  }
}

// The literal offset and width are the expectation; read checks the accessor against them and
// field checks the constant used for writing.
struct QuestionFieldCase {
  const char* name;
  std::size_t offset;
  std::size_t width;
  std::function<std::string(const QuestionRecord&)> read;
  TextField field;
};

TEST(QuestionRecordTest, TextFieldsLieAtTheirOffsets) {
  const std::vector<QuestionFieldCase> cases = {
      {"display", 0, 78, [](auto& r) { return r.displayFile(); }, QuestionRecord::kDisplayFile},
      {"comment", 79, 78, [](auto& r) { return r.comment(); }, QuestionRecord::kComment},
      {"text", 158, 78, [](auto& r) { return r.questionText(); }, QuestionRecord::kQuestionText},
      {"min", 237, 2, [](auto& r) { return r.minLength(); }, QuestionRecord::kMinLength},
      {"max", 240, 2, [](auto& r) { return r.maxLength(); }, QuestionRecord::kMaxLength},
      {"type", 243, 2, [](auto& r) { return r.answerType(); }, QuestionRecord::kAnswerType},
      {"parameter", 246, 70, [](auto& r) { return r.parameter(); }, QuestionRecord::kParameter},
      {"value1", 319, 4, [](auto& r) { return r.upgradeValue(0); },
       QuestionRecord::kUpgradeValues[0]},
      {"value2", 324, 4, [](auto& r) { return r.upgradeValue(1); },
       QuestionRecord::kUpgradeValues[1]},
      {"value3", 329, 5, [](auto& r) { return r.upgradeValue(2); },
       QuestionRecord::kUpgradeValues[2]},
      {"value4", 335, 5, [](auto& r) { return r.upgradeValue(3); },
       QuestionRecord::kUpgradeValues[3]},
      {"value5", 341, 4, [](auto& r) { return r.upgradeValue(4); },
       QuestionRecord::kUpgradeValues[4]},
      {"value6", 346, 4, [](auto& r) { return r.upgradeValue(5); },
       QuestionRecord::kUpgradeValues[5]},
      {"target", 353, 13, [](auto& r) { return r.branchTarget(); }, QuestionRecord::kBranchTarget},
      {"kind", 373, 3, [](auto& r) { return r.answerFileKind(); }, QuestionRecord::kAnswerFileKind},
      {"answer file", 377, 40, [](auto& r) { return r.answerFileName(); },
       QuestionRecord::kAnswerFileName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A full-width text and a short one, each read back by the accessor.
    for (const std::string& text : {std::string(c.width, 'W'), std::string("ab")}) {
      QuestionRecord r;
      PutField(r.bytes(), c.offset, c.width, text);
      EXPECT_EQ(c.read(r), text);
    }
    // The setter cuts to the width and zeroes the unused positions.
    QuestionRecord w;
    // The 0xAA fill tells a byte the setter left alone from one it set to zero.
    std::fill(w.bytes().begin(), w.bytes().end(), std::uint8_t{0xAA});
    w.SetText(c.field, std::string(c.width + 5, 'x'));
    EXPECT_EQ(w.bytes()[c.offset], c.width);
    // A short text over a full one shows that the old tail is cleared: a field of width 4 must end
    // as 1, 'Q', 0, 0, 0.
    w.SetText(c.field, "Q");
    EXPECT_EQ(w.bytes()[c.offset], 1);
    EXPECT_EQ(w.bytes()[c.offset + 1], 'Q');
    for (std::size_t i = 2; i <= c.width; ++i) EXPECT_EQ(w.bytes()[c.offset + i], 0) << i;
    // The byte after the field is not touched.
    if (c.offset + 1 + c.width < QuestionRecord::kSize) {
      EXPECT_EQ(w.bytes()[c.offset + 1 + c.width], 0xAA);
    }
  }
}

struct FlagCase {
  const char* name;
  std::size_t offset;
  std::function<bool(const QuestionRecord&)> read;
};

TEST(QuestionRecordTest, FlagsAreYesOnlyForUpperCaseY) {
  const std::vector<FlagCase> flags = {
      {"upgrade", 317, [](auto& r) { return r.upgrade(); }},
      {"branch", 351, [](auto& r) { return r.branch(); }},
      {"return", 367, [](auto& r) { return r.returnAfterBranch(); }},
      {"record question", 369, [](auto& r) { return r.recordQuestion(); }},
      {"record answer", 371, [](auto& r) { return r.recordAnswer(); }},
  };
  // The raw length byte and character of a flag, with the answer the accessor must give.
  struct Stored {
    std::uint8_t length;
    std::uint8_t c;
    bool yes;
  };
  // Length 0 makes the text empty although a 'Y' lies in the position, and length 2 is cut to the
  // width of 1, which leaves "Y".
  const std::vector<Stored> stored = {
      {1, 'Y', true}, {1, 'y', false}, {1, 'N', false}, {0, 'Y', false}, {2, 'Y', true}};
  for (const auto& f : flags) {
    for (const auto& s : stored) {
      SCOPED_TRACE(std::string(f.name) + " length " + std::to_string(s.length) + " " +
                   static_cast<char>(s.c));
      QuestionRecord r;
      r.bytes()[f.offset] = s.length;
      r.bytes()[f.offset + 1] = s.c;
      EXPECT_EQ(f.read(r), s.yes);
    }
  }
}

TEST(ChoiceRecordTest, FieldsLieAtTheirOffsets) {
  ChoiceRecord r;
  PutField(r.bytes(), 0, 70, "RED");
  PutField(r.bytes(), 71, 1, "Y");
  const std::size_t valueOffsets[6] = {73, 78, 83, 89, 95, 100};
  const std::size_t valueWidths[6] = {4, 4, 5, 5, 4, 4};
  for (int i = 0; i < 6; ++i) {
    // Each value gets its own digit, "1111", "2222", "33333" and so on, so that swapped or shifted
    // fields show up.
    PutField(r.bytes(), valueOffsets[i], valueWidths[i], std::string(valueWidths[i], '1' + i));
  }
  // An "N" between two "Y" flags shows that the accessors do not read each other's bytes.
  PutField(r.bytes(), 105, 1, "N");
  PutField(r.bytes(), 107, 13, "REDSET");
  PutField(r.bytes(), 121, 1, "Y");
  EXPECT_EQ(r.choiceText(), "RED");
  EXPECT_TRUE(r.upgrade());
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(r.upgradeValue(i), std::string(valueWidths[i], static_cast<char>('1' + i)));
  }
  EXPECT_FALSE(r.branch());
  EXPECT_EQ(r.branchTarget(), "REDSET");
  EXPECT_TRUE(r.returnAfterBranch());
}

TEST(TextFieldTest, LengthAboveTheWidthReadsOnlyTheField) {
  QuestionRecord r;
  PutField(r.bytes(), 237, 2, "12");
  // Taken at face value, 200 would carry the read through the field at 240 and beyond; the width
  // of 2 stops it.
  r.bytes()[237] = 200;  // a damaged length byte
  r.bytes()[240] = 1;    // the next field follows at once
  r.bytes()[241] = '9';
  EXPECT_EQ(r.minLength(), "12");
  // The raw byte comes back uncut, so a caller can still tell that the length is damaged.
  EXPECT_EQ(StoredLength(r.bytes(), QuestionRecord::kMinLength), 200);
}

TEST(RecordFileLayoutTest, FlagBytesFollowEachRecord) {
  struct Case {
    std::uint16_t count;
    std::size_t flags;
  };
  // Eight conferences fill one byte and the ninth opens a second. The count 65535 shows that the
  // sum 65542 is not wrapped to 16 bits, which would give 0 instead of 8192.
  for (const Case c : std::vector<Case>{{0, 0}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {65535, 8192}}) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(ConferenceFlagsSize(c.count), c.flags);
    RecordFileLayout layout{548, c.count};
    EXPECT_EQ(layout.RecordOffset(0), 2u);
    // Two header bytes and 548 record bytes come first, so the first flags start at 550 whatever
    // their size.
    EXPECT_EQ(layout.FlagsOffset(0), 550u);
    EXPECT_EQ(layout.RecordOffset(3), 2 + 3 * (548 + c.flags));
  }
  RecordFileLayout choices{253, 9};  // records of 255 bytes
  EXPECT_EQ(choices.WholeRecords(2), 0u);
  EXPECT_EQ(choices.WholeRecords(2 + 255 * 3), 3u);
  EXPECT_EQ(choices.TrailingBytes(2 + 255 * 3), 0u);
  // The 254 extra bytes are one short of a fourth record, so they count as trailing and not as a
  // record.
  EXPECT_EQ(choices.WholeRecords(2 + 255 * 3 + 254), 3u);
  EXPECT_EQ(choices.TrailingBytes(2 + 255 * 3 + 254), 254u);
  // A file shorter than its header has no records, and its whole size is trailing.
  EXPECT_EQ(choices.TrailingBytes(1), 1u);
}

TEST(RecordFileLayoutTest, HeaderIsLittleEndian) {
  // Two different bytes reveal the order: low byte 0x09, then high byte 0x01, make 0x0109, or 265.
  std::uint8_t file[2] = {0x09, 0x01};
  EXPECT_EQ(ReadConferenceCount(file), 0x0109);
  WriteConferenceCount(file, 0x2A03);
  EXPECT_EQ(file[0], 0x03);
  EXPECT_EQ(file[1], 0x2A);
}

TEST(ConferenceFlagTest, BitKOfByteKDivEight) {
  // 0x22 has bits 1 and 5 set; bit 0 of the second byte is conference 8 * 1 + 0 = 8.
  std::uint8_t flags[2] = {0x22, 0x01};  // conferences 1, 5 and 8
  for (std::size_t k = 0; k < 16; ++k) {
    EXPECT_EQ(ConferenceFlag(flags, k), k == 1 || k == 5 || k == 8) << k;
  }
  EXPECT_FALSE(ConferenceFlag(flags, 16));  // beyond the block: clear
  std::uint8_t set[2] = {0, 0};
  SetConferenceFlag(set, 0);
  // Conference 15 is bit 7 of byte 1, hence 0x80: bits are counted from the least significant one.
  SetConferenceFlag(set, 15);
  SetConferenceFlag(set, 16);  // beyond the block: ignored
  EXPECT_EQ(set[0], 0x01);
  EXPECT_EQ(set[1], 0x80);
}

}  // namespace
}  // namespace qg
