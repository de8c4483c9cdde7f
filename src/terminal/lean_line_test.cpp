// The lean line's filter: which bytes of the door's output reach the caller. Expected outputs
// are written out by hand from what an ANSI terminal does with each byte.

#include "terminal/lean_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/control_places.h"
#include "terminal/macros.h"

namespace qg {
namespace {

struct FilterCase {
  const char* name;
  std::vector<std::string> texts;  // sent one after the other
  std::string expected;            // what the caller receives
};

void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << c.name;
}

class LeanFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(LeanFilter, SendsOnlyWhatChangesTheScreen) {
  LeanLine lean;
  std::string out;
  for (const std::string& t : GetParam().texts) lean.Pass(t, out);
  EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeanFilter,
    ::testing::Values(
        FilterCase{
            "ARepeatedColourIsDropped", {"\x1b[0;1;33mA", "\x1b[0;1;33mB"}, "\x1b[0;1;33mAB"},
        FilterCase{"AColourReplacedBeforeAnythingIsDrawnNeverGoesOut",
                   {"\x1b[0;1;31m", "\x1b[0m", "\x1b[0;1;32mA"},
                   "\x1b[0;1;32mA"},
        FilterCase{"AnAddedColourGoesOutAlone",
                   {"\x1b[0;1;31mA", "\x1b[0;1;33;44mB"},
                   "\x1b[0;1;31mA\x1b[33;44mB"},
        FilterCase{"BoldSwitchedOffNeedsAReset",
                   {"\x1b[0;1;31mA", "\x1b[0;31mB"},
                   "\x1b[0;1;31mA\x1b[0;31mB"},
        FilterCase{"TheDefaultColoursComeBackByAReset",
                   {"\x1b[0;1;31mA", "\x1b[0;1mB", "\x1b[mC"},
                   "\x1b[0;1;31mA\x1b[0;1mB\x1b[0mC"},
        FilterCase{"ATypedKeyInTheColourInForceIsTheKeyAlone",
                   {"\x1b[0;37;40m", "s", "\x1b[0;37;40m", "p", "\x1b[0;37;40m", "r"},
                   "\x1b[0;37;40mspr"},
        FilterCase{"BellCarriageReturnAndBackspaceLeaveTheColourWaiting",
                   {"\x1b[0mA", "\x1b[0;1;31m", "\r\a\x08", "\x1b[0mB"},
                   "\x1b[0mA\r\a\x08"
                   "B"},
        FilterCase{
            "ALineFeedTakesTheColourAlong", {"\x1b[0mA", "\x1b[0;44m", "\n"}, "\x1b[0mA\x1b[44m\n"},
        FilterCase{"ACursorMoveLeavesTheColourWaiting",
                   {"\x1b[0;1;31m", "\x1b[5;10f", "\x1b[HA"},
                   "\x1b[5;10f\x1b[H\x1b[0;1;31mA"},
        FilterCase{"AnEraseTakesTheColourAlong",
                   {"\x1b[0mA", "\x1b[0;44m", "\x1b[K"},
                   "\x1b[0mA\x1b[44m\x1b[K"},
        FilterCase{"ARepeatedClearScreenIsDropped",
                   {"\x1b[0m\x1b[2J", "\x1b[0m", "\x1b[2J", "A"},
                   "\x1b[0m\x1b[2JA"},
        FilterCase{"TheFormFeedOfARepeatedClearStays",
                   {"\x1b[0m\x1b[2J\x0c", "\x1b[2J\x0c"},
                   "\x1b[0m\x1b[2J\x0c\x0c"},
        FilterCase{"AClearInAnotherColourStays",
                   {"\x1b[0m\x1b[2J", "\x1b[0;44m\x1b[2J"},
                   "\x1b[0m\x1b[2J\x1b[44m\x1b[2J"},
        FilterCase{"AClearAfterSomethingDrawnStays",
                   {"\x1b[0m\x1b[2J", "A", "\x1b[2J"},
                   "\x1b[0m\x1b[2JA\x1b[2J"},
        FilterCase{"AClearAfterACursorMoveStays",
                   {"\x1b[0m\x1b[2J", "\x1b[5;1H", "\x1b[2J"},
                   "\x1b[0m\x1b[2J\x1b[5;1H\x1b[2J"},
        FilterCase{"AClearWhileTheColourIsUnknownStays", {"\x1b[2J", "\x1b[2J"}, "\x1b[2J\x1b[2J"},
        FilterCase{"AnAttributeTheLineDoesNotKnowMakesTheNextCodeGoOut",
                   {"\x1b[0;1;31mA", "\x1b[4mB", "\x1b[0;1;31mC"},
                   "\x1b[0;1;31mA\x1b[4mB\x1b[0;1;31mC"},
        FilterCase{"ACodeWithoutAResetWhileTheColourIsUnknownGoesOutAsItIs",
                   {"\x1b[33mA", "\x1b[33mB"},
                   "\x1b[33mA\x1b[33mB"},
        FilterCase{"ARestoredCursorMakesTheColourUnknown",
                   {"\x1b[0;1;31mA\x1b[s", "\x1b[0;1;32mB\x1b[u", "\x1b[0;1;32mC"},
                   "\x1b[0;1;31mA\x1b[s\x1b[32mB\x1b[u\x1b[0;1;32mC"},
        FilterCase{"APrivateSequencePassesAndMakesTheColourUnknown",
                   {"\x1b[0;1;31mA", "\x1b[?25l", "\x1b[0;1;31mB"},
                   "\x1b[0;1;31mA\x1b[?25l\x1b[0;1;31mB"},
        FilterCase{"AnotherKindOfEscapePassesAndMakesTheColourUnknown",
                   {"\x1b[0mA", "\x1b(B", "\x1b[0mB"},
                   "\x1b[0mA\x1b(B\x1b[0mB"},
        FilterCase{"ASequenceSplitBetweenTextsIsReadWhole",
                   {"\x1b[0;1", ";31mA", "\x1b", "[0;1;31mB"},
                   "\x1b[0;1;31mAB"},
        FilterCase{"TheColourWaitingGoesOutBeforeASequenceThatIsNotRead",
                   {"\x1b[0mA", "\x1b[0;1;35m", "\x1b[6n"},
                   "\x1b[0mA\x1b[1;35m\x1b[6n"},
        FilterCase{"AnOverlongSequencePassesAsItIs",
                   {"\x1b[0mA", "\x1b[" + std::string(40, '1') + "mB", "\x1b[0mC"},
                   "\x1b[0mA\x1b[" + std::string(40, '1') + "mB\x1b[0mC"},
        FilterCase{"AParameterAbove255IsNotRead",
                   {"\x1b[0mA", "\x1b[300mB", "\x1b[0mC"},
                   "\x1b[0mA\x1b[300mB\x1b[0mC"},
        FilterCase{"ALetterThatSomeTerminalsReadAsASequenceMakesTheColourUnknown",
                   {"\x1b[0mA", "\x9b", "\x1b[0mB", "\x81\x1b[0mC"},
                   "\x1b[0mA\x9b\x1b[0mB\x81"
                   "C"},
        FilterCase{"EmptyParametersAreResets",
                   {"\x1b[0;1;31mA", "\x1b[;31mB"},
                   "\x1b[0;1;31mA\x1b[0;31mB"},
        FilterCase{"TheCodeToAColourDependsOnTheColourBefore",
                   {"\x1b[0;31mA", "\x1b[0;1;33mB", "\x1b[0;1;34mC", "\x1b[0;1;33mD", "\x1b[0;31mE",
                    "\x1b[0;1;33mF"},
                   "\x1b[0;31mA\x1b[1;33mB\x1b[34mC\x1b[33mD\x1b[0;31mE\x1b[1;33mF"},
        FilterCase{"NumbersWithLeadingZerosAreTheirValues",
                   {"\x1b[0mA", "\x1b[00;001;031;44mB"},
                   "\x1b[0mA\x1b[1;31;44mB"},
        // 30 characters between "[" and "m" are read; 31 are not.
        FilterCase{"ACodeAsLongAsIsReadIsRead",
                   {"\x1b[0mA", "\x1b[0;1;1;1;1;1;1;1;1;1;1;1;1;1;31mB"},
                   "\x1b[0mA\x1b[1;31mB"},
        FilterCase{"ALongerCodePassesAsItIs",
                   {"\x1b[0mA", "\x1b[00;1;1;1;1;1;1;1;1;1;1;1;1;1;31mB", "\x1b[0mC"},
                   "\x1b[0mA\x1b[00;1;1;1;1;1;1;1;1;1;1;1;1;1;31mB\x1b[0mC"}),
    test::CaseName());

// Characters to draw are passed eight at a time up to the first byte that is more than one:
// the same as sending the text a byte at a time, wherever that byte stands in the words, and
// whether the bytes before it are letters, PC block characters or controls that are drawn.
TEST(LeanLineRuns, EndAtTheFirstByteLookedAtWhereverItStands) {
  const std::string code = "\x1b[0;31m";
  const std::string lookedAt = std::string("\x1b\a\b\r\f\x90\x98\x9b\x9d\x9e\x9f", 11);
  const std::string drawn = std::string("\x85\t\n\x80\x9a\x01\xdb\xb0\x7f", 9);
  for (const char stop : lookedAt + drawn) {
    for (std::size_t before = 0; before <= 17; ++before) {
      for (std::size_t after = 0; after <= 9; ++after) {
        std::string text = code;
        for (std::size_t i = 0; i < before; ++i)
          text +=
              "ab\xdb"
              "cdefgh"[i % 9];
        text += stop;
        text += code;
        text += std::string(after, 'z');
        LeanLine whole;
        std::string wholeOut;
        whole.Pass(text, wholeOut);
        LeanLine bytes;
        std::string bytesOut;
        for (const char c : text) bytes.Pass(std::string_view(&c, 1), bytesOut);
        ASSERT_EQ(wholeOut, bytesOut) << "byte " << int(static_cast<unsigned char>(stop))
                                      << " after " << before << ", " << after << " after it";
      }
    }
  }
}

// Between two marked codes the line looks only for what a display file may put there (its own
// escapes and controls): a run ends at the next mark or at the first byte looked at before it,
// wherever the two stand in the blocks the run is judged in, and with few or many bytes after.
TEST(LeanLineMarks, ARunBetweenTwoMarksEndsAtTheMarkOrAtTheFirstByteLookedAt) {
  const std::string lookedAt = std::string("\x1b\a\b\r\f\x90\x98\x9b\x9d\x9e\x9f", 11);
  const std::string drawn = std::string("\x85\t\n\x80\x9a\x01\xdb\xb0\x7f", 9);
  const std::string first(AttributeEscape(0x1F));
  const std::string second(AttributeEscape(0x8C));
  auto letters = [](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
      s += "ab\xdb"
           "cdefgh"[i % 9];
    return s;
  };
  for (const char stop : lookedAt + drawn) {
    for (std::size_t before = 0; before <= 19; ++before) {
      for (const std::size_t between : {0, 1, 6, 17}) {
        for (const std::size_t after : {0, 1, 15, 16}) {
          const std::string head = first + letters(before) + stop + letters(between);
          const std::string text = head + second + std::string(after, 'z');
          const PenMark marks[] = {{0, static_cast<std::uint8_t>(first.size()), 0x1F},
                                   {static_cast<std::uint16_t>(head.size()),
                                    static_cast<std::uint8_t>(second.size()), 0x8C}};
          LeanLine marked;
          std::string markedOut;
          marked.Pass(text, marks, markedOut);
          marked.Pass("\x1b[0;1mz", markedOut);  // and what follows knows the same pen
          LeanLine bytes;
          std::string bytesOut;
          for (const char c : text) bytes.Pass(std::string_view(&c, 1), bytesOut);
          bytes.Pass("\x1b[0;1mz", bytesOut);
          ASSERT_EQ(markedOut, bytesOut)
              << "byte " << int(static_cast<unsigned char>(stop)) << " after " << before << ", "
              << between << " before the mark, " << after << " after it";
        }
      }
    }
  }
}

// A text whose controls' places are known (as a display file's line hands them on) goes out as
// it goes when the line looks for them itself: each byte that may be more than a character to
// draw, at every place between, before and after marked codes, in texts that end inside a
// sequence, with sequences holding marks, and with many controls together. A text is written
// with "\xFF" and an attribute for each marked code.
TEST(LeanLineControls, WithTheirPlacesKnownTheTextGoesAsWhenTheLineLooksForThem) {
  const std::string controls =
      std::string("\x1b\a\b\r\f\x90\x98\x9b\x9d\x9e\x9f\x85\t\n\x80\x01", 16);
  std::vector<std::vector<std::string>> calls;
  for (const char c : controls) {
    for (std::size_t before = 0; before <= 17; ++before) {
      const std::string lead = std::string(before, 'a');
      const std::string control(1, c);
      calls.push_back({"\xFF\x1F" + lead + control + "\xFF\x8C" + "x"});
      calls.push_back({"\xFF\x1F" + lead + "\xFF\x8C" + control + "x" + control});
      calls.push_back({control + lead + "\xFF\x2E" + lead + control + control + "\xFF\x1F"});
      calls.push_back({"\xFF\x1F" + lead + control + "[1;33" + lead, "m" + lead + "\xFF\x07y"});
    }
  }
  const std::vector<std::vector<std::string>> tricky = {
      {"\xFF\x1F\x1b[\xFF\x2Ez", "\xFF\x07y"},
      {"ab\x1b", "[0;32mc\xFF\x1F", "\x1b[1;5;31md\xFF\x4E"},
      {"\xFF\x1F\x1b[?25h\x1b"
       "7\xFF\x2E\x1b"
       "8x\x1b[u\xFF\x1Fy"},
      {"\xFF\x1F\x1b[2J\xFF\x1F\x1b[2J\x0c\x1b[2Jz"},
      {"\x1b[1;33mA\x1b[0m\x1b[5mB\xFF\x8C\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18mC"},
      {"\x1b\x1b\x1b[[\xFF\x1F\x9b"
       "31m\xFF\x2E\x07\x07\bq",
       "\x1b[", "31", "mr\xFF\x07"},
      {"\xFF\x1F", "\x1b", "[", "\xFF\x2E", "m"},
      // Texts without a mark or a control: after a held colour, inside an open sequence, empty.
      {"\xFF\x1F", "a", "bc", std::string(15, 'd'), std::string(16, 'e'), std::string(17, 'f'),
       std::string(78, 'g')},
      {"ab\x1b", "[0;32mc", "\xFF\x1F", "", "x\x1b[", "1", ";5", "m", "yz"},
      {"\xFF\x1F", "", "\x1b[0mx"},
  };
  calls.insert(calls.end(), tricky.begin(), tricky.end());
  for (const std::vector<std::string>& call : calls) {
    LeanLine known;
    LeanLine looking;
    std::string knownOut;
    std::string lookingOut;
    std::string shown;
    for (const std::string& written : call) {
      std::string text;
      std::vector<PenMark> marks;
      for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i] != '\xFF') {
          text += written[i];
          continue;
        }
        const auto attribute = static_cast<std::uint8_t>(written[++i]);
        const std::string_view code = AttributeEscape(attribute);
        marks.push_back({static_cast<std::uint16_t>(text.size()),
                         static_cast<std::uint8_t>(code.size()), attribute});
        text += code;
      }
      const std::vector<std::uint16_t> places = test::ControlPlacesOf(text, marks);
      known.Pass(text, marks, ControlPlaces::Known(places.data()), knownOut);
      looking.Pass(text, marks, lookingOut);
      shown += text + " | ";
    }
    known.Pass("\x1b[0;1mz", knownOut);  // and what follows knows the same pen
    looking.Pass("\x1b[0;1mz", lookingOut);
    ASSERT_EQ(knownOut, lookingOut) << shown;
  }
}

TEST(LeanLineEnd, TheColourLeftWaitingGoesOutWhenTheLineIsHandedBack) {
  LeanLine lean;
  std::string out;
  lean.Pass("\x1b[0mA\x1b[0;1;31m", out);
  lean.Settle(out);
  EXPECT_EQ(out, "\x1b[0mA\x1b[1;31m");
  std::string again;
  lean.Settle(again);
  EXPECT_EQ(again, "") << "once sent, the colour is in force";
}

TEST(LeanLineEnd, AnUnfinishedSequenceGoesOutAsItCameWhenTheLineIsHandedBack) {
  LeanLine lean;
  std::string out;
  lean.Pass("\x1b[0mA\x1b[0;1", out);
  lean.Settle(out);
  EXPECT_EQ(out, "\x1b[0mA\x1b[0;1");
}

TEST(LeanLineEnd, AfterLostBytesTheNextColourGoesOutWhole) {
  LeanLine lean;
  std::string out;
  lean.Pass("\x1b[0m\x1b[2JA\x1b[0;1;31mB", out);
  lean.Forget();
  out.clear();
  lean.Pass("\x1b[0;1;31mC\x1b[2J\x1b[2J", out);
  EXPECT_EQ(out, "\x1b[0;1;31mC\x1b[2J") << "the colour is sent again; only the second clear goes";
}

struct CodeCase {
  const char* name;
  std::vector<int> parameters;
  bool fromKnown;
  Pen from;
  std::string expected;  // ColourCodeBetween of the pen the parameters give
};

void PrintTo(const CodeCase& c, std::ostream* os) {
  *os << c.name;
}

class ColourCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ColourCode, IsTheShortestThatGetsThere) {
  const CodeCase& c = GetParam();
  const std::optional<Pen> from = c.fromKnown ? std::optional<Pen>(c.from) : std::nullopt;
  const std::optional<Pen> to = ApplyColourParameters(Pen{}, c.parameters);
  ASSERT_TRUE(to.has_value());
  EXPECT_EQ(ColourCodeBetween(from, *to), c.expected);
  // The code read back from the pen it came from gives the pen it was made for.
  std::vector<int> back;
  const std::string body = c.expected.substr(2, c.expected.size() - 3);
  for (std::size_t at = 0; at <= body.size();) {
    const std::size_t end = std::min(body.find(';', at), body.size());
    back.push_back(std::stoi(body.substr(at, end - at)));
    at = end + 1;
  }
  EXPECT_EQ(ApplyColourParameters(from, back), to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourCode,
    ::testing::Values(
        CodeCase{"FromUnknownAResetFirst", {1, 36, 44}, false, {}, "\x1b[0;1;36;44m"},
        CodeCase{"FromUnknownToDefault", {0}, false, {}, "\x1b[0m"},
        CodeCase{"OnlyTheForeground", {1, 33}, true, {1, -1, true, false}, "\x1b[33m"},
        CodeCase{"BlinkAdded", {1, 5, 31}, true, {1, -1, true, false}, "\x1b[5m"},
        CodeCase{"BoldOff", {31}, true, {1, -1, true, false}, "\x1b[0;31m"},
        CodeCase{"BackToTheDefaultBackground", {1, 31}, true, {1, 4, true, false}, "\x1b[0;1;31m"},
        CodeCase{
            "BlackIsAColourNotTheDefault", {30, 40}, true, {-1, -1, false, false}, "\x1b[30;40m"}),
    test::CaseName());

// A colour code the door marks with its attribute is taken as the pen its bytes would set:
// after any pen, after a sequence the line does not read, and inside an open sequence (where
// its bytes are the sequence's).
TEST(LeanLineMarks, AMarkedCodeDoesWhatItsBytesDo) {
  const std::vector<std::string> before = {"",           "\x1b[0mA",         "\x1b[0;1;5;31;46mA",
                                           "\x1b[?25hA", "A\x1b[",           "A\x1b",
                                           "A\x1b[2",    "\x1b[0;32mA\x1b[u"};
  for (const std::string& b : before) {
    for (unsigned a = 0; a < 256; ++a) {
      SCOPED_TRACE(testing::Message() << "after \"" << b << "\", attribute " << a);
      const std::string code(AttributeEscape(static_cast<std::uint8_t>(a)));
      const std::string text = b + code + "x" + code + "y";
      const PenMark marks[] = {
          {static_cast<std::uint16_t>(b.size()), static_cast<std::uint8_t>(code.size()),
           static_cast<std::uint8_t>(a)},
          {static_cast<std::uint16_t>(b.size() + code.size() + 1),
           static_cast<std::uint8_t>(code.size()), static_cast<std::uint8_t>(a)}};
      LeanLine read;
      LeanLine marked;
      std::string bytes;
      std::string pens;
      read.Pass(text, bytes);
      marked.Pass(text, marks, pens);
      read.Pass("\x1b[0;1mz", bytes);  // and what follows knows the same pen
      marked.Pass("\x1b[0;1mz", pens);
      EXPECT_EQ(pens, bytes);
    }
  }
}

}  // namespace
}  // namespace qg
