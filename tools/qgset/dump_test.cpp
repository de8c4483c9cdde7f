/*
 * Checks the dump mostly by playing it against the builder. Sources are built into file images,
 * dumped, and in the round-trip tests built again. Images that came from the builder must return
 * with the same bytes, while hand-laid images with garbage and odd values are compared through
 * test::DoorView, as the rebuilt file does not carry the garbage over. Two tests pin the exact
 * text of a dump, with its key order and written-out defaults, and the last one looks at the
 * problems reported for files of a wrong length.
 */
#include "qgset/dump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qgset/build.h"
#include "qgset/help.h"
#include "qgset/test_records.h"

namespace qg {
namespace {

using test::Bytes;
using test::BytesOf;
using test::PutText;
using ::testing::HasSubstr;

Bytes Built(std::string_view source) {
  const BuildResult r = BuildFromSource(source);
  // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
  // returns one. After a failed build the caller still gets whatever bytes there are.
  EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0].message);
  return BytesOf(r.bytes);
}

DumpResult Dumped(const Bytes& file, RecordKind kind) {
  return DumpToSource(file, kind);
}

TEST(DumpTest, ChoiceFileReadsAsItsSource) {
  const Bytes file = Built(R"(conferences = 3
[[choice]]
text = "RED"
upgrade = true
values = ["+5", "~", "~", "~", "~", "~"]
branch = "REDSET"
conference_flags = [2]
)");
  const DumpResult d = Dumped(file, RecordKind::kChoice);
  EXPECT_TRUE(d.ok());
  // The source above has neither kind nor return, but the dump writes defaults out, so both appear
  // here.
  EXPECT_EQ(d.source, R"(kind = "choice"
conferences = 3

[[choice]]
text = "RED"
upgrade = true
values = ["+5", "~", "~", "~", "~", "~"]
branch = "REDSET"
return = false
conference_flags = [2]
)");
}

TEST(DumpTest, QuestionShowsEveryKeyInItsStoredForm) {
  const Bytes file = Built(
      "[[question]]\n"
      "display = 'C:\\GEN\\RULES'\n"
      "comment = \"\\u0001 caf\u00e9 \\\"quoted\\\" \u00a0\"\n"
      "min = \"07\"\n"
      "max = 12\n"
      "type = \"U1\"\n"
      "text = \"\"\n");
  // The format's key list sets the order, so text comes before min although the source has it
  // last. min keeps its quotes because of the leading zero, max turns into a number, and the
  // no-break space comes back as an escape.
  EXPECT_EQ(Dumped(file, RecordKind::kQuestion).source,
            "kind = \"question\"\n"
            "conferences = 0\n"
            "\n"
            "[[question]]\n"
            "display = 'C:\\GEN\\RULES'\n"
            "comment = \"\\u0001 caf\u00e9 \\\"quoted\\\" \\u00A0\"\n"
            "text = \"\"\n"
            "min = \"07\"\n"
            "max = 12\n"
            "type = \"U1\"\n"
            "parameter = \"\"\n"
            "upgrade = false\n"
            "values = [\"~\", \"~\", \"~\", \"~\", \"~\", \"~\"]\n"
            "branch = false\n"
            "return = false\n"
            "record_question = false\n"
            "record_answer = false\n"
            "answer_file = \"~\"\n"
            "answer_kind = \"\"\n"
            "conference_flags = []\n");
}

// Sources whose files must come back byte for byte through dump and build.
TEST(DumpTest, BuildOfTheDumpGivesTheSameBytes) {
  // The cases cover sets without records, where just the kind and the count must survive, and also
  // quotes, backslashes, control bytes and "" against "~". The third one appends a record to
  // ExampleQuestionSet and leans on its 9 conferences: bits 9 and 15 count as beyond that number,
  // so changing the example's count can break this case.
  const std::vector<std::string> sources = {
      "kind = \"question\"\nconferences = 12\n",
      "kind = \"choice\"\n",
      std::string(ExampleQuestionSet()) + R"(
[[question]]
min = "07"
max = ""
type = "?1"
text = ""
comment = "~"
branch = ""
answer_kind = "CDF"
conference_flags = [0]
conference_flags_beyond_count = [9, 15]
)",
      "[[question]]\nmin = \"1a\"\nmax = \"0\"\ntype = \"Z\"\n"
      "parameter = \"it's \\\\ and \\\"this\\\"\"\n",
      "[[question]]\ncomment = \"\\u0000\\u0009\\u001F\\u007F \u2591\u2592\u2593\u2588 "
      "\u263a\u00ff\u00a0\"\n",
      "[[question]]\ntext = '\\\\SERVER\\SHARE'\nvalues = ['\\', \"'\", \"-99\", \"+9999\", "
      "\"\", \"~\"]\n",
      std::string(ExampleChoiceFile()),
      R"(conferences = 16
[[choice]]
text = "RED"
upgrade = true
values = ["+5", "~", "~", "~", "~", "~"]
branch = "REDSET"
return = false
conference_flags = [2, 15]

[[choice]]
text = "~"
return = true

[[choice]]
text = ""
)",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const BuildResult first = BuildFromSource(source);
    // The streamed message is evaluated on failure alone, so errors[0] is not touched when the
    // build went well.
    ASSERT_TRUE(first.ok()) << first.errors[0].message;
    const DumpResult d = Dumped(BytesOf(first.bytes), *first.kind);
    ASSERT_TRUE(d.ok());
    const BuildResult again = BuildFromSource(d.source);
    ASSERT_TRUE(again.ok()) << again.errors[0].message << "\n" << d.source;
    EXPECT_EQ(again.kind, first.kind);
    // The bytes are compared rather than the sources, because the dump may add defaults and
    // reorder keys.
    EXPECT_EQ(BytesOf(again.bytes), BytesOf(first.bytes)) << d.source;
  }
}

// A question set made by another tool: garbage after every text, in the unused area and in
// the old in-memory reference, and values the door reads as something else.
Bytes HandMadeQuestionSet() {
  const std::size_t flagBytes = 2;  // 9 conferences
  // A record takes 548 + 2 = 550 bytes, so the file has 2 + 3 * 550 = 1652. The fill byte remains
  // wherever nothing is written later, which is where the garbage comes from.
  Bytes file(2 + 3 * (548 + flagBytes), 0x5A);
  // The count is stored low byte first.
  file[0] = 9;
  file[1] = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t r = 2 + i * (548 + flagBytes);
    // All three records get the same ordinary values first, and the code after the loop changes
    // single fields. An offset names the field's length byte; the characters follow it.
    for (const test::Field& f : test::QuestionTexts()) PutText(file, r + f.offset, f.width, "~");
    for (const test::Field& f : test::QuestionFlags()) PutText(file, r + f.offset, 1, "N");
    PutText(file, r + 243, 2, "B");
    PutText(file, r + 353, 13, "");
    PutText(file, r + 373, 3, "ANS");
    // The fill byte 0x5A has bits 1, 3, 4 and 6 set, so without clearing, these conferences would
    // be registered.
    file[r + 548] = 0;
    file[r + 549] = 0;
  }
  std::size_t r = 2;
  // In code page 437, 0x82 is é and the last three bytes are box-drawing characters.
  PutText(file, r + 79, 78, "Caf\x82 \xC9\xCD\xBB");
  PutText(file, r + 237, 2, "07");
  PutText(file, r + 240, 2, "12");
  PutText(file, r + 243, 2, "q1");  // no type letter: never accepted
  PutText(file, r + 317, 1, "y");   // not "Y": no
  PutText(file, r + 351, 1, "N");
  PutText(file, r + 353, 13, "ORPHAN");  // a target without the flag
  PutText(file, r + 373, 3, "ans");      // no answer file kind
  file[r + 548] = 0x22;                  // conferences 1 and 5
  file[r + 549] = 0x11;                  // conference 8, and bit 12 beyond the count
  r += 548 + flagBytes;
  PutText(file, r + 243, 2, "UX");  // no digit after the letter
  PutText(file, r + 317, 1, "Y");
  PutText(file, r + 351, 1, "Y");
  PutText(file, r + 353, 13, "NEXT");
  PutText(file, r + 367, 1, "");
  file[r + 240] = 9;  // a length byte beyond the field's two positions
  // The field has just these two positions, so max reads as 42 in spite of the length 9.
  file[r + 241] = '4';
  file[r + 242] = '2';
  r += 548 + flagBytes;
  // An empty text has to stay apart from the "~" that the loop stored.
  PutText(file, r + 158, 78, "");
  PutText(file, r + 243, 2, "");
  PutText(file, r + 373, 3, "CDF");
  PutText(file, r + 319, 4, "+5");
  // This is the sixth upgrade value. The fields hold 4, 4, 5, 5, 4 and 4 characters, each behind a
  // length byte, so it starts at 319 + 5 + 5 + 6 + 6 + 5 = 346.
  PutText(file, r + 346, 4, "-100");
  return file;
}

TEST(DumpTest, FileFromAnotherToolRebuildsIntoOneTheDoorReadsTheSame) {
  const Bytes original = HandMadeQuestionSet();
  const DumpResult d = Dumped(original, RecordKind::kQuestion);
  ASSERT_TRUE(d.ok());
  const BuildResult rebuilt = BuildFromSource(d.source);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.errors[0].message << "\n" << d.source;
  const Bytes again = BytesOf(rebuilt.bytes);
  ASSERT_EQ(again.size(), original.size());
  // Byte equality cannot hold here, because build stores zeros where this file has garbage.
  EXPECT_EQ(test::DoorView(again, true), test::DoorView(original, true)) << d.source;
  // What was stored, said in comments.
  EXPECT_THAT(d.source, HasSubstr("# type stored as \"q1\""));
  EXPECT_THAT(d.source, HasSubstr("# upgrade stored as \"y\""));
  EXPECT_THAT(d.source, HasSubstr("# branch target \"ORPHAN\" stored without the branch flag"));
  EXPECT_THAT(d.source, HasSubstr("# answer_kind stored as \"ans\""));
  EXPECT_THAT(d.source, HasSubstr("# max: length byte 9"));
  // 0x11 in the second flag byte sets bits 8 and 12. Bit 8 is below the count of 9, so it belongs
  // to conference_flags and 12 stands alone here.
  EXPECT_THAT(d.source, HasSubstr("conference_flags_beyond_count = [12]"));
  EXPECT_THAT(d.source, HasSubstr("type = \"?1\""));
}

TEST(DumpTest, ChoiceFileFromAnotherToolRebuildsTheSame) {
  // Without flag bytes a record is 253 bytes long, so the second one starts at 2 + 253 = 255.
  Bytes file(2 + 2 * 253, 0xA5);
  file[0] = 0;  // no conferences: no flag bytes
  file[1] = 0;
  for (std::size_t r : {2u, 2u + 253}) {
    for (const test::Field& f : test::ChoiceTexts()) PutText(file, r + f.offset, f.width, "~");
    for (const test::Field& f : test::ChoiceFlags()) PutText(file, r + f.offset, 1, "N");
    PutText(file, r + 107, 13, "");
  }
  PutText(file, 2, 70, "RED \xB0\xB1");
  PutText(file, 2 + 105, 1, "Y");
  PutText(file, 2 + 107, 13, "REDSET");
  PutText(file, 2 + 121, 1, "Y");
  // "n" is read as false just like "N", so the rebuilt file may differ in this byte while the
  // door's view stays the same.
  PutText(file, 2 + 253 + 71, 1, "n");
  const DumpResult d = Dumped(file, RecordKind::kChoice);
  ASSERT_TRUE(d.ok());
  const BuildResult rebuilt = BuildFromSource(d.source);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.errors[0].message << "\n" << d.source;
  EXPECT_EQ(test::DoorView(BytesOf(rebuilt.bytes), false), test::DoorView(file, false));
  EXPECT_THAT(d.source, HasSubstr("text = \"RED \u2591\u2592\""));
}

TEST(DumpTest, FileEndingInsideARecordIsReported) {
  struct Case {
    std::size_t extra;  // bytes after the whole records
    std::size_t records;
  };
  const Bytes whole = Built("conferences = 9\n[[question]]\ntext = \"A\"\n[[question]]\n");
  // With 9 conferences a record takes 550 bytes, so 1 and 549 are the shortest and the longest
  // tail that leave a third record incomplete.
  for (const Case c : std::vector<Case>{{1, 2}, {549, 2}}) {
    SCOPED_TRACE(c.extra);
    Bytes file = whole;
    file.resize(file.size() + c.extra, 0);
    const DumpResult d = Dumped(file, RecordKind::kQuestion);
    ASSERT_EQ(d.problems.size(), 1u);
    EXPECT_THAT(d.problems[0], HasSubstr("record 3"));
    EXPECT_THAT(d.problems[0], HasSubstr(std::to_string(c.extra) + " bytes"));
    // The whole records are still written out.
    std::size_t tables = 0;
    // Starting one past the last hit keeps find from returning the same header again.
    for (std::size_t at = d.source.find("[[question]]"); at != std::string::npos;
         at = d.source.find("[[question]]", at + 1)) {
      ++tables;
    }
    EXPECT_EQ(tables, c.records);
  }
  // One byte cannot hold the two-byte count, so not even the kind line is written.
  const DumpResult tooShort = Dumped(Bytes{9}, RecordKind::kChoice);
  ASSERT_EQ(tooShort.problems.size(), 1u);
  EXPECT_THAT(tooShort.problems[0], HasSubstr("header"));
  EXPECT_TRUE(tooShort.source.empty());
}

}  // namespace
}  // namespace qg
