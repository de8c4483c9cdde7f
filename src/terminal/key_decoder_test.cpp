/*
 * Feeds byte strings to a fresh KeyDecoder and compares the queued codes with those expected. Most
 * cases are rows of one table, run as a parameterized suite; two further tests look at the
 * decoder's state in the middle of a sequence and at AltScanCode called directly. No clock takes
 * part: a call of Expire plays the pause after the last byte.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace qg {
namespace {

struct KeyCase {
  const char* name;
  std::string bytes;
  // A lone ESC shows the difference: 27 when true, no code at all when false, as it still waits in
  // the decoder.
  bool expireAtEnd;  // no more bytes come after these
  std::vector<int> codes;
};

// Joined at run time because a \x escape takes in every hex digit after it: "\x1bb" in one literal
// would not be ESC and b.
const std::string E = "\x1b";

// Shift-F10 is number 21 with modifier 2: 59 + 5 + (21 - 17) = 68, then 68 - 59 + 84 = 93. The
// bytes C3 A9 give 3 * 64 + 41 = 233, an accented e, which is 130 in code page 437.
const std::vector<KeyCase> kCases = {
    {"PlainLetter", "a", false, {'a'}},
    {"EnterIsCr", "\r", false, {13}},
    {"DeleteIsPcBackspace", "\x7f", false, {8}},
    {"CtrlKPassesThrough", "\x0b", false, {11}},
    {"F1Ss3", E + "OP", false, {0, 59}},
    {"F4Ss3", E + "OS", false, {0, 62}},
    {"F1Vt220", E + "[11~", false, {0, 59}},
    {"F5", E + "[15~", false, {0, 63}},
    {"F6", E + "[17~", false, {0, 64}},
    {"F10", E + "[21~", false, {0, 68}},
    {"F1LinuxConsole", E + "[[A", false, {0, 59}},
    {"F5LinuxConsole", E + "[[E", false, {0, 63}},
    {"ShiftF1", E + "[1;2P", false, {0, 84}},
    {"ShiftF3OlderForm", E + "O2R", false, {0, 86}},
    {"ShiftF5", E + "[15;2~", false, {0, 88}},
    {"ShiftF10", E + "[21;2~", false, {0, 93}},
    {"Home", E + "[H", false, {0, 71}},
    {"HomeVt220", E + "[1~", false, {0, 71}},
    {"HomeSs3", E + "OH", false, {0, 71}},
    {"Up", E + "[A", false, {0, 72}},
    {"UpApplicationMode", E + "OA", false, {0, 72}},
    {"CtrlUpIsUp", E + "[1;5A", false, {0, 72}},
    {"PageUp", E + "[5~", false, {0, 73}},
    {"Down", E + "[B", false, {0, 80}},
    {"PageDown", E + "[6~", false, {0, 81}},
    {"Left", E + "[D", false, {0, 75}},
    {"Right", E + "[C", false, {0, 77}},
    {"AltB", E + "b", false, {0, 48}},
    {"AltF", E + "f", false, {0, 33}},
    {"AltI", E + "i", false, {0, 23}},
    {"AltM", E + "m", false, {0, 50}},
    {"AltN", E + "n", false, {0, 49}},
    {"AltP", E + "p", false, {0, 25}},
    {"AltXUpperCase", E + "X", false, {0, 45}},
    {"KeysInARow", "a" + E + "[Ab", false, {'a', 0, 72, 'b'}},
    {"LoneEscAfterPause", E, true, {27}},
    {"LoneEscIncompleteWithoutPause", E, false, {}},
    {"EscBracketTypedAlone", E + "[", true, {27, '['}},
    {"EscThenPunctuation", E + ".", false, {27, '.'}},
    {"DoubleEscThenAlt", E + E + "x", false, {27, 0, 45}},
    {"UnknownSequenceDropped", E + "[Z" + "q", false, {'q'}},
    {"Utf8Accent", "\xc3\xa9", false, {130}},
    {"Utf8BoxCharacter", "\xe2\x94\x82", false, {179}},
    {"Utf8OutsideSetDropped",
     "\xe2\x82\xac"
     "a",
     false,
     {'a'}},
    {"Utf8FourByteDropped",
     "\xf0\x9f\x98\x80"
     "a",
     false,
     {'a'}},
    {"Utf8HalfCharacterDropped", "\xc3", true, {}},
    {"Utf8BrokenByNewKey",
     "\xc3"
     "a",
     false,
     {'a'}},
};

class KeyDecoderTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoderTable, DecodesToPcCodes) {
  const KeyCase& c = GetParam();
  KeyDecoder decoder;
  for (char b : c.bytes) decoder.Feed(static_cast<std::uint8_t>(b));
  if (c.expireAtEnd) decoder.Expire();
  std::vector<int> got;
  while (decoder.HasCode()) got.push_back(decoder.TakeCode());
  // The queue was drained, so a surplus code fails the case just as a missing one does.
  EXPECT_EQ(got, c.codes);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderTable, testing::ValuesIn(kCases), test::CaseName());

TEST(KeyDecoder, PendingUntilSequenceCompletes) {
  KeyDecoder decoder;
  decoder.Feed(27);
  decoder.Feed('[');
  decoder.Feed('2');
  // ESC [ 2 may still become Insert or a function key, so no code may come out yet.
  EXPECT_TRUE(decoder.Pending());
  EXPECT_FALSE(decoder.HasCode());
  decoder.Feed('1');
  decoder.Feed('~');
  EXPECT_FALSE(decoder.Pending());
  ASSERT_TRUE(decoder.HasCode());
  EXPECT_EQ(decoder.TakeCode(), 0);
  EXPECT_EQ(decoder.TakeCode(), 68);
}

// The ends of each letter row catch a shifted start or a missing letter; '0' follows '9' (128),
// and '-' has no code.
TEST(KeyDecoder, AltScanCodesOfEveryRow) {
  const std::pair<char, int> cases[] = {{'q', 16}, {'p', 25},  {'a', 30},  {'l', 38}, {'z', 44},
                                        {'m', 50}, {'1', 120}, {'0', 129}, {'-', 0}};
  for (auto [c, code] : cases) EXPECT_EQ(AltScanCode(c), code) << c;
}

}  // namespace
}  // namespace qg
