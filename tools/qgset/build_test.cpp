/*
 * Feeds small TOML sources to BuildFromSource and compares the resulting bytes, or the reported
 * errors, with values written out by hand. Sources meant to succeed mostly go through Built, whose
 * bytes are then checked field by field at fixed offsets; a file is a two-byte conference count
 * followed by records, each with its flag bytes after it. Sources meant to fail go to
 * BuildFromSource directly and are checked for position, message words and the absence of bytes.
 * The tests share no state, so they can run in any order. Offsets and widths are literal numbers
 * here, so a change of the record layout has to be repeated in them.
 */
#include "qgset/build.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qgset/help.h"
#include "qgset/test_records.h"

namespace qg {
namespace {

using test::Bytes;
using test::BytesOf;
using test::GetText;

// Builds without a fallback kind, so the source must decide its own kind. A failed build is
// recorded with EXPECT because gtest's ASSERT macros need a function returning void; the caller
// therefore still gets whatever bytes there are and runs on.
Bytes Built(std::string_view source) {
  const BuildResult r = BuildFromSource(source);
  EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0].message);
  return BytesOf(r.bytes);
}

// A text field as stored: the length byte, the characters, zeros to the field's end.
void ExpectField(const Bytes& file, std::size_t at, std::size_t width, std::string_view text) {
  // A failure inside this helper is reported at the helper's own line, so the trace adds the
  // offset that tells one call from another.
  SCOPED_TRACE("field at " + std::to_string(at));
  // The width leaves out the length byte, so a field takes width + 1 bytes: one at 0 with width 78
  // ends where the next starts, at 79. A failure here leaves only this helper, and the calling
  // test goes on.
  ASSERT_LE(at + 1 + width, file.size());
  EXPECT_EQ(file[at], text.size());
  // Runs over the full width, not just the text, so that leftover bytes after a short value are
  // caught.
  for (std::size_t i = 0; i < width; ++i) {
    // The cast matters for characters above 127: where char is signed, '\xC4' would otherwise
    // compare as a negative number and never equal the byte 196.
    EXPECT_EQ(file[at + 1 + i], i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0) << i;
  }
}

// Checks the half-open range from `from` up to but not including `to`. It does no bounds check, so
// a caller has to assert the file's size first.
void ExpectZeros(const Bytes& file, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) EXPECT_EQ(file[i], 0) << "byte " << i;
}

// The help's example question set: every key of a question given.
TEST(BuildTest, QuestionFieldsLandAtTheirOffsets) {
  // The values expected below are those of the help's example, so an edit to that example must be
  // carried over here.
  const Bytes file = Built(ExampleQuestionSet());
  // Header 9, one record of 548 bytes and ceil(9 / 8) = 2 flag bytes.
  ASSERT_EQ(file.size(), 2u + 548 + 2);
  // The conference count is stored low byte first, so 9 gives 9, 0.
  EXPECT_EQ(file[0], 9);
  EXPECT_EQ(file[1], 0);
  // Start of the first record, just past the header; the offsets added to it are relative to the
  // record.
  const std::size_t r = 2;
  ExpectField(file, r + 0, 78, "C:\\PCB\\GEN\\RULES");
  ExpectField(file, r + 79, 78, "About you");
  ExpectField(file, r + 158, 78, "Your phone number?");
  ExpectField(file, r + 237, 2, "7");
  ExpectField(file, r + 240, 2, "13");
  ExpectField(file, r + 243, 2, "D");
  ExpectField(file, r + 246, 70, "");
  ExpectField(file, r + 317, 1, "Y");
  ExpectField(file, r + 319, 4, "+10");
  ExpectField(file, r + 324, 4, "~");
  ExpectField(file, r + 329, 5, "~");
  ExpectField(file, r + 335, 5, "~");
  ExpectField(file, r + 341, 4, "+30");
  ExpectField(file, r + 346, 4, "~");
  ExpectField(file, r + 351, 1, "Y");
  ExpectField(file, r + 353, 13, "OTHER");
  ExpectField(file, r + 367, 1, "Y");
  ExpectField(file, r + 369, 1, "Y");
  ExpectField(file, r + 371, 1, "Y");
  ExpectField(file, r + 373, 3, "ANS");
  ExpectField(file, r + 377, 40, "C:\\ANS\\SURVEY.ANS");
  // The last text field starts at 377 and takes 1 + 40 bytes, so the zeros begin at 418.
  ExpectZeros(file, r + 418, r + 548);  // unused, and the old in-memory reference
  // Conferences 1, 5 and 8: bits 1 and 5 of the first byte, bit 0 of the second.
  EXPECT_EQ(file[r + 548], 0x22);
  EXPECT_EQ(file[r + 549], 0x01);
}

// The first question has no keys at all. Its defaults are not uniform: some fields become "~",
// some a zero-length text, the two lengths "0", and the type and flags "N".
TEST(BuildTest, AbsentQuestionKeysTakeTheirDefaults) {
  const Bytes file = Built("[[question]]\n[[question]]\ntext = \"Second\"\n");
  ASSERT_EQ(file.size(), 2u + 2 * 548);  // no conferences: no flag bytes
  EXPECT_EQ(file[0], 0);
  EXPECT_EQ(file[1], 0);
  const std::size_t r = 2;
  ExpectField(file, r + 0, 78, "~");
  ExpectField(file, r + 79, 78, "~");
  ExpectField(file, r + 158, 78, "~");
  ExpectField(file, r + 237, 2, "0");
  ExpectField(file, r + 240, 2, "0");
  ExpectField(file, r + 243, 2, "N");
  ExpectField(file, r + 246, 70, "");
  for (std::size_t flag : {317u, 351u, 367u, 369u, 371u}) ExpectField(file, r + flag, 1, "N");
  // The six upgrade values as offset and width. Each starts right after the one before: 319 + 1 +
  // 4 = 324.
  for (auto [offset, width] : std::vector<std::pair<std::size_t, std::size_t>>{
           {319, 4}, {324, 4}, {329, 5}, {335, 5}, {341, 4}, {346, 4}}) {
    ExpectField(file, r + offset, width, "~");
  }
  ExpectField(file, r + 353, 13, "");
  ExpectField(file, r + 373, 3, "");
  ExpectField(file, r + 377, 40, "~");
  // With no flag bytes the second record starts exactly 548 bytes after the first.
  ExpectField(file, 2 + 548 + 158, 78, "Second");  // records in source order
}

TEST(BuildTest, ChoiceFieldsLandAtTheirOffsets) {
  const Bytes file = Built(R"(conferences = 3
[[choice]]
text = "RED"
upgrade = true
values = ["+5", "~", "12345", "~", "~", "-1"]
branch = "REDSET"
return = false
conference_flags = [2]

[[choice]]
text = "~"
)");
  // Three conferences need ceil(3 / 8) = 1 flag byte, so each choice takes 253 + 1 = 254 bytes.
  ASSERT_EQ(file.size(), 2u + 2 * (253 + 1));
  EXPECT_EQ(file[0], 3);
  const std::size_t r = 2;
  ExpectField(file, r + 0, 70, "RED");
  ExpectField(file, r + 71, 1, "Y");
  ExpectField(file, r + 73, 4, "+5");
  ExpectField(file, r + 78, 4, "~");
  ExpectField(file, r + 83, 5, "12345");
  ExpectField(file, r + 89, 5, "~");
  ExpectField(file, r + 95, 4, "~");
  ExpectField(file, r + 100, 4, "-1");
  // One key fills two fields: naming a branch sets this flag to "Y" and puts the name in the field
  // at 107.
  ExpectField(file, r + 105, 1, "Y");
  ExpectField(file, r + 107, 13, "REDSET");
  ExpectField(file, r + 121, 1, "N");
  ExpectZeros(file, r + 123, r + 253);
  EXPECT_EQ(file[r + 253], 0x04);  // conference 2
  // The second choice gives only its text, which a choice must have, so the checks from here on
  // show defaults.
  const std::size_t second = 2 + 254;
  ExpectField(file, second + 0, 70, "~");
  ExpectField(file, second + 71, 1, "N");
  ExpectField(file, second + 105, 1, "N");
  ExpectField(file, second + 107, 13, "");
  EXPECT_EQ(file[second + 253], 0);
}

TEST(BuildTest, StoredFormsOfValues) {
  // In UTF-8 these are 78 * 3 = 234 bytes of source, yet they fit a field of width 78, because the
  // limit applies to the stored characters.
  std::string boxes;  // 78 line-drawing characters in UTF-8; U+2500 is byte 196
  for (int i = 0; i < 78; ++i) boxes += "\u2500";
  struct Case {
    std::string line;    // one key of a question
    std::size_t offset;  // of the field it fills
    std::size_t width;
    std::string stored;
  };
  // An integer is stored as its decimal digits, while a string keeps its spelling, leading zero
  // included. The expected text holding a zero byte is given an explicit length, since a plain
  // literal would end at that byte.
  const std::vector<Case> cases = {
      {"min = 0", 237, 2, "0"},
      {"min = 99", 237, 2, "99"},
      {"min = \"07\"", 237, 2, "07"},  // a string is stored as written
      {"min = \"\"", 237, 2, ""},
      {"max = \"1a\"", 240, 2, "1a"},
      {"type = \"U1\"", 243, 2, "U1"},
      {"type = \"?\"", 243, 2, "?"},
      {"type = \"Z9\"", 243, 2, "Z9"},
      {"text = \"\"", 158, 78, ""},  // empty and "~" stay apart
      {"answer_kind = \"CDF\"", 373, 3, "CDF"},
      {"answer_kind = \"\"", 373, 3, ""},
      {"branch = \"\"", 351, 1, "Y"},  // a branch to an empty name is still a branch
      {"branch = false", 351, 1, "N"},
      {"comment = \"caf\u00e9 \u2554\u2550\u2557 \u00bd\"", 79, 78,
       "caf\x82 \xC9\xCD\xBB \xAB"},  // code page 437 bytes
      {"comment = \"\u263a\u2302\\u0000\\u001b\"", 79, 78,
       std::string("\x01\x7F\x00\x1B", 4)},  // pictures of control bytes, and escapes
      {"comment = \"\u00a0\u03b2\"", 79, 78, "\xFF\xE1"},
      {"parameter = 'C:\\LISTS\\A.LST'", 246, 70, "C:\\LISTS\\A.LST"},
      {"text = \"" + std::string(78, 'x') + "\"", 158, 78, std::string(78, 'x')},
      {"comment = \"" + boxes + "\"", 79, 78, std::string(78, '\xC4')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each line gets a question of its own with no conferences, so the record always starts at 2
    // and the file is always 550 bytes long.
    const Bytes file = Built("[[question]]\n" + c.line + "\n");
    ASSERT_EQ(file.size(), 2u + 548);
    ExpectField(file, 2 + c.offset, c.width, c.stored);
  }
}

// The second question checks that `branch = false` stores "N" together with an empty target, and
// that the first question's name does not carry over.
TEST(BuildTest, BranchTargetGoesWithItsFlag) {
  const Bytes file = Built("[[question]]\nbranch = \"B\"\n[[question]]\nbranch = false\n");
  ExpectField(file, 2 + 353, 13, "B");
  ExpectField(file, 2 + 548 + 351, 1, "N");
  ExpectField(file, 2 + 548 + 353, 13, "");
}

TEST(BuildTest, FlagBitsBeyondTheCount) {
  // Nine conferences take two flag bytes, or bits 0 to 15. Bits 9 to 15 belong to no conference
  // but are still stored, and this second key is how a source sets them.
  const Bytes file = Built(
      "conferences = 9\n[[question]]\nconference_flags = [0, 8]\n"
      "conference_flags_beyond_count = [9, 15]\n");
  EXPECT_EQ(file[2 + 548], 0x01);
  // Conference 8 is bit 0 of the second byte, bit 9 is its bit 1 and bit 15 its bit 7, giving
  // 0x83.
  EXPECT_EQ(file[2 + 549], 0x01 | 0x02 | 0x80);
}

TEST(BuildTest, KindOfASourceWithoutRecords) {
  struct Case {
    std::string source;
    std::optional<RecordKind> fallback;
    std::optional<RecordKind> kind;
  };
  // Shows the precedence: a kind key or a record table wins over the fallback, which counts only
  // when the source has neither.
  const std::vector<Case> cases = {
      {"kind = \"question\"\nconferences = 4\n", std::nullopt, RecordKind::kQuestion},
      {"kind = \"choice\"\n", RecordKind::kQuestion, RecordKind::kChoice},
      {"conferences = 4\n", RecordKind::kChoice, RecordKind::kChoice},
      {"[[choice]]\ntext = \"A\"\n", RecordKind::kQuestion, RecordKind::kChoice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const BuildResult r = BuildFromSource(c.source, c.fallback);
    // gtest evaluates the streamed message only on failure, and then errors has at least one
    // entry, so errors[0] exists.
    ASSERT_TRUE(r.ok()) << r.errors[0].message;
    EXPECT_EQ(r.kind, c.kind);
  }
  // 260 is 0x0104, which needs both header bytes and so shows their order.
  const BuildResult header = BuildFromSource("kind = \"question\"\nconferences = 260\n");
  EXPECT_EQ(BytesOf(header.bytes), (Bytes{0x04, 0x01}));  // only the header, little-endian
}

struct ErrorCase {
  const char* what;
  std::string source;
  // Lines and columns count from 1. The place is the key for an unknown key, the value for a bad
  // value, and the element itself for a bad array element.
  std::size_t line;
  std::size_t column;
  std::vector<std::string> words;  // each must occur in the message
};

TEST(BuildTest, ErrorsNameTheirPlace) {
  // One character over the limit of 78. The other over-long texts also exceed their limit by one,
  // such as 71 for 70 and 41 for 40.
  const std::string longText(79, 'a');
  const std::vector<ErrorCase> cases = {
      {"syntax", "conferences = 9\n[[question]]\nmin = = 3\n", 3, 7, {}},
      {"unknown key", "[[question]]\ntext = \"x\"\ncolour = \"red\"\n", 3, 1, {"colour"}},
      {"unknown top-level key", "title = \"x\"\n[[question]]\n", 1, 1, {"title"}},
      {"question key in a choice",
       "[[choice]]\ntext = \"A\"\n  display = \"X\"\n",
       3,
       3,
       {"display", "[[choice]]"}},
      {"wrong type of a length", "[[question]]\nmin = true\n", 2, 7, {"min", "boolean"}},
      {"wrong type of a flag", "[[question]]\nupgrade = \"Y\"\n", 2, 11, {"upgrade", "string"}},
      {"wrong type of a text", "[[question]]\ntext = 5\n", 2, 8, {"text", "integer"}},
      {"wrong type of conferences", "conferences = \"9\"\n[[question]]\n", 1, 15, {"conferences"}},
      {"records not tables", "question = 3\n", 1, 12, {"question"}},
      {"display too long",
       "[[question]]\ndisplay = \"" + longText + "\"\n",
       2,
       11,
       {"display", "78"}},
      {"comment too long",
       "[[question]]\ncomment = \"" + longText + "\"\n",
       2,
       11,
       {"comment", "78"}},
      {"text too long", "[[question]]\ntext = \"" + longText + "\"\n", 2, 8, {"text", "78"}},
      {"parameter too long",
       "[[question]]\nparameter = \"" + std::string(71, 'p') + "\"\n",
       2,
       13,
       {"parameter", "70"}},
      {"min too long", "[[question]]\nmin = \"123\"\n", 2, 7, {"min", "2"}},
      {"max too large", "[[question]]\nmax = 100\n", 2, 7, {"max", "99"}},
      {"negative min", "[[question]]\nmin = -1\n", 2, 7, {"min"}},
      {"type too long", "[[question]]\ntype = \"B12\"\n", 2, 8, {"type", "2"}},
      {"branch too long", "[[question]]\nbranch = \"ABCDEFGHIJKLMN\"\n", 2, 10, {"branch", "13"}},
      {"answer file too long",
       "[[question]]\nanswer_file = \"" + std::string(41, 'f') + "\"\n",
       2,
       15,
       {"answer_file", "40"}},
      {"answer kind too long",
       "[[question]]\nanswer_kind = \"ANSI\"\n",
       2,
       15,
       {"answer_kind", "3"}},
      {"choice text too long",
       "[[choice]]\ntext = \"" + std::string(71, 'c') + "\"\n",
       2,
       8,
       {"text", "70"}},
      {"upgrade value too long",
       "[[question]]\nvalues = [\"1\", \"2\", \"123456\", \"4\", \"5\", \"6\"]\n",
       2,
       21,
       {"value 3", "5"}},
      {"type letter outside the table", "[[question]]\ntype = \"Q\"\n", 2, 8, {"type", "\"Q\""}},
      {"lower-case type letter", "[[question]]\ntype = \"b\"\n", 2, 8, {"type"}},
      {"empty type", "[[question]]\ntype = \"\"\n", 2, 8, {"type"}},
      {"no digit after the letter", "[[question]]\ntype = \"BX\"\n", 2, 8, {"type", "digit"}},
      {"answer kind outside ANS and CDF",
       "[[question]]\nanswer_kind = \"ans\"\n",
       2,
       15,
       {"answer_kind"}},
      {"conference not below the count",
       "conferences = 9\n[[question]]\nconference_flags = [1, 9]\n",
       3,
       24,
       {"conference 9", "9"}},
      {"conference without conferences",
       "[[question]]\nconference_flags = [0]\n",
       2,
       21,
       {"conference 0"}},
      {"negative conference",
       "conferences = 9\n[[question]]\nconference_flags = [-2]\n",
       3,
       21,
       {"-2"}},
      {"bit beyond the flag bytes",
       "conferences = 9\n[[question]]\nconference_flags_beyond_count = [16]\n",
       3,
       34,
       {"16", "9 to 15"}},
      {"no bits beyond a count of whole bytes",
       "conferences = 16\n[[question]]\nconference_flags_beyond_count = [16]\n",
       3,
       34,
       {"leaves no bits"}},
      {"bit below the count in the beyond list",
       "conferences = 9\n[[question]]\nconference_flags_beyond_count = [3]\n",
       3,
       34,
       {"3"}},
      {"five values",
       "[[question]]\nvalues = [\"~\", \"~\", \"~\", \"~\", \"~\"]\n",
       2,
       10,
       {"values", "six"}},
      {"seven values",
       "[[choice]]\ntext = \"A\"\nvalues = [\"~\", \"~\", \"~\", \"~\", \"~\", \"~\", \"~\"]\n",
       3,
       10,
       {"values", "six"}},
      {"value not a string",
       "[[question]]\nvalues = [\"~\", \"~\", 3, \"~\", \"~\", \"~\"]\n",
       2,
       21,
       {"value 3"}},
      {"both kinds",
       "[[question]]\ntext = \"Q\"\n\n[[choice]]\ntext = \"A\"\n",
       4,
       1,
       {"[[choice]]", "[[question]]"}},
      {"both kinds, choices first",
       "[[choice]]\ntext = \"A\"\n[[question]]\n",
       3,
       1,
       {"[[question]]"}},
      {"choice without text", "[[choice]]\nupgrade = true\n", 1, 1, {"text"}},
      {"branch true", "[[question]]\nbranch = true\n", 2, 10, {"branch"}},
      {"conferences too large", "conferences = 65536\n[[question]]\n", 1, 15, {"65536"}},
      {"kind against the tables", "kind = \"choice\"\n[[question]]\n", 1, 8, {"kind"}},
      {"unknown kind", "kind = \"menu\"\n", 1, 8, {"kind"}},
      {"no records, no kind", "conferences = 3\n", 1, 1, {"kind"}},
      {"character without a form",
       "[[question]]\ncomment = \"snow \u2603 man\"\n",
       2,
       17,
       {"comment", "U+2603"}},
      {"character without a form after an escape",
       "[[question]]\ncomment = \"\\u00e9 \u2603\"\n",
       2,
       19,
       {"U+2603"}},
      {"escaped character without a form",
       "[[question]]\ntext = \"ab\\u4e2d\"\n",
       2,
       11,
       {"U+4E2D"}},
      {"character without a form on a later line of a multi-line text",
       "[[question]]\ntext = \"\"\"\nfirst \\\n   \u00e9\u20ac\"\"\"\n",
       4,
       5,
       {"U+20AC"}},
      {"character without a form in a literal string",
       "[[question]]\ntext = 'x\u201cy'\n",
       2,
       10,
       {"U+201C"}},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    const BuildResult r = BuildFromSource(c.source);
    // Has to come before the count check, whose message reads errors[0] and errors[1]: once the
    // list is known not to be empty, a count other than 1 means at least two entries.
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.bytes.empty());
    ASSERT_EQ(r.errors.size(), 1u) << r.errors[0].message << " / " << r.errors[1].message;
    EXPECT_EQ(r.errors[0].at.line, c.line) << r.errors[0].message;
    EXPECT_EQ(r.errors[0].at.column, c.column) << r.errors[0].message;
    // The message need only contain these words, so its wording can change freely around them. The
    // syntax case lists none and checks just the place.
    for (const std::string& word : c.words) {
      EXPECT_NE(r.errors[0].message.find(word), std::string::npos)
          << "\"" << word << "\" not in: " << r.errors[0].message;
    }
  }
}

TEST(BuildTest, EveryErrorIsReportedInSourceOrder) {
  const BuildResult r = BuildFromSource(R"([[question]]
upgrade = 1
text = "ok"
min = "abc"

[[question]]
wrong = true
)");
  // An error must not stop the checking: the two in the first question and the one in the second
  // are all expected. ASSERT keeps the indexing below within the list.
  ASSERT_EQ(r.errors.size(), 3u);
  EXPECT_EQ(r.errors[0].at, (SourcePosition{2, 11}));
  EXPECT_EQ(r.errors[1].at, (SourcePosition{4, 7}));
  EXPECT_EQ(r.errors[2].at, (SourcePosition{7, 1}));
  EXPECT_TRUE(r.bytes.empty());
}

}  // namespace
}  // namespace qg
