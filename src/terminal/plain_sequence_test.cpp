// The plain control sequence read whole: which bytes make one, and what its fields hold.

#include "terminal/plain_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace qg {
namespace {

// Checks ReadPlainSequence against a table: each row holds the input bytes and the result they
// must give. A row with plain false stops at the return value, so its other fields keep their
// defaults. For the other rows the length, letter, field values, digit bits and the large flag are
// all compared.
struct ReadCase {
  const char* name;
  std::string bytes;
  bool plain;
  std::size_t length = 0;  // ESC up to and including the letter
  char letter = 0;
  std::vector<std::uint32_t> values = {};
  std::uint32_t withDigits = 0;
  bool large = false;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of ReadCase.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string E = "\x1b";

// The A after some letters must stay unread: ESC [0;1;44m is 9 bytes, and the length is 9 although
// a tenth follows. Bit i of withDigits belongs to field i, so in "[;5H" the empty field 0 leaves
// 0b10.
const std::vector<ReadCase> kCases = {
    {"AColourCode", E + "[0;1;44mA", true, 9, 'm', {0, 1, 44}, 0b111},
    {"NoFields", E + "[mA", true, 3, 'm', {}, 0},
    {"AnEmptyFieldIsZeroWithoutDigits", E + "[;5H", true, 5, 'H', {0, 5}, 0b10},
    {"ATrailingSemicolonMakesAnEmptyField", E + "[1;m", true, 5, 'm', {1, 0}, 0b01},
    {"A256IsLarge", E + "[256m", true, 6, 'm', {256}, 0b1, true},
    {"LeadingZerosAreNotLarge", E + "[00000255m", true, 11, 'm', {255}, 0b1},
    // 2^32 + 5 wraps to 5, and was large on the way.
    {"AHugeNumberWrapsAndIsLarge", E + "[4294967301m", true, 13, 'm', {5}, 0b1, true},
    // 2^32 wraps to 0.
    {"ANumberWrappingToZeroIsLarge", E + "[4294967296m", true, 13, 'm', {0}, 0b1, true},
    {"ThirtyBytesOfParameters", E + "[" + std::string(29, '0') + "1K", true, 33, 'K', {1}, 0b1},
    {"ThirtyOneBytesAreTooLong", E + "[" + std::string(30, '0') + "1K", false},
    {"CutBeforeTheLetter", E + "[1;31", false},
    {"OnlyTheEscape", E, false},
    {"APrivateMark", E + "[?25h", false},
    {"AColon", E + "[38:5:1m", false},
    {"AnIntermediate", E + "[1 q", false},
    {"AFinalThatIsNoLetter", E + "[5~", false},
    {"AnotherKindOfEscape", E + "(B", false},
    {"NoEscapeFirst", "[0m", false},
};

class PlainSequenceRead : public testing::TestWithParam<ReadCase> {};

TEST_P(PlainSequenceRead, TakesTheSequenceWholeOrNotAtAll) {
  const ReadCase& c = GetParam();
  PlainSequence seq;
  ASSERT_EQ(ReadPlainSequence(c.bytes, seq), c.plain);
  // After a refusal seq is undefined, as fields read before the bad byte may already be stored.
  if (!c.plain) return;
  EXPECT_EQ(seq.length, c.length);
  EXPECT_EQ(seq.letter, c.letter);
  // Only the first seq.fields entries were written; the rest of the array is uninitialised.
  EXPECT_EQ(std::vector<std::uint32_t>(seq.values, seq.values + seq.fields), c.values);
  EXPECT_EQ(seq.withDigits, c.withDigits);
  EXPECT_EQ(seq.large, c.large);
}

INSTANTIATE_TEST_SUITE_P(Bytes, PlainSequenceRead, testing::ValuesIn(kCases), test::CaseName());

}  // namespace
}  // namespace qg
