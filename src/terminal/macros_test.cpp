// The display language: texts in, the bytes the caller receives out.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/display_rig.h"

namespace qg {
namespace {

using testing::DisplayRig;

const std::string E = "\x1b[";  // the start of every escape sequence

// 1 500 000 as a Microsoft Binary Format double: 0.1011 0111 0001 1011 x 2^21, exponent
// 128 + 21 in the last byte, the mantissa's leading 1 replaced by the sign bit.
const std::string kMbf1500000 = std::string("\0\0\0\0\0\x1B\x37\x95", 8);
// 2048 bytes: 0.1 x 2^12.
const std::string kMbf2048 = std::string("\0\0\0\0\0\0\0\x8C", 8);

// One row of the table: the text shown, whether the caller has colour, and the exact bytes
// expected, with colour escapes and control bytes spelled out. The setUp function fills the rig's
// sources or message parameters before the text is shown.
struct MacroCase {
  const char* what;
  std::string text;
  bool ansiColor;
  std::string expected;
  // Left null by rows that need nothing beyond the rig's defaults. The loop tests it before the
  // call, since calling an empty std::function throws.
  std::function<void(DisplayRig&)> setUp = nullptr;
};

// Sets the value behind @USER@. Rows use it for plain names and also for values that themselves
// hold macro names, to see what happens to text that a replacement brings in.
void Name(DisplayRig& r, std::string name) {
  r.source.values[Macro::FullName] = std::move(name);
}

// Rows without a setUp depend on what a new DisplayRig holds: its clock gives 12-31-92 13:05, the
// caller is not a member of conference 0, and the highest conference is below 3. Changing those
// defaults changes what these rows expect.
std::vector<MacroCase> MacroCases() {
  return {
      {"lower-case names are not macros", "Hi @user@!", true, "Hi @user@!",
       [](DisplayRig& r) { Name(r, "JOHN DOE"); }},
      {"a text without $ or @ is unchanged", "plain text", false, "plain text"},
      {"words with separators", "$5W$ of $6W$", false, "65,535 of 1,000",
       [](DisplayRig& r) {
         // The highest 16-bit value, expected as 65,535 and not -1: the word parameters are shown
         // unsigned, while the long in the next row keeps its sign.
         r.params.p5W = 65535;
         r.params.p6W = 1000;
       }},
      {"a long with separators", "[$7L$]", false, "[-1,234,567]",
       [](DisplayRig& r) { r.params.p7L = -1234567; }},
      {"a single rounded with separators", "$8S$", false, "12,345",
       [](DisplayRig& r) {
         // 12345 = 0.11000000111001 x 2^14
         r.params.p8S[0] = 0x00;
         // The exponent byte is last: 0x8E is 128 + 14. Above the mantissa's lower bytes, 0x40 has
         // its top bit clear for a positive number; putting the leading 1 back there gives 0xC0,
         // so the mantissa is C0 E4 00, and its first 14 bits, 11000000111001, are 12345.
         r.params.p8S[1] = 0xE4;
         r.params.p8S[2] = 0x40;
         r.params.p8S[3] = 0x8E;
       }},
      {"a text parameter is never scanned", "$3$ and @USER@", false, "@USER@ x and JOHN",
       [](DisplayRig& r) {
         // Text parameters are replaced after the macros of the table. The @USER@ written in the
         // text has become JOHN by then, while the one that arrives inside this value comes too
         // late and stays as it is.
         r.params.p3 = "@USER@ x";
         Name(r, "JOHN");
       }},
      {"the three text parameters", "$2$/$3$/$4$", false, "A/B/C",
       [](DisplayRig& r) {
         r.params.p2 = "A";
         r.params.p3 = "B";
         r.params.p4 = "C";
       }},
      {"a text parameter's value naming a later one gets its value", "[$2$]", false, "[<B>]",
       [](DisplayRig& r) {
         // The parameters are replaced in the order 2, 3, 4, so "[$2$]" first becomes "[<$3$>]"
         // and the step for $3$ then finds the name that this value brought in.
         r.params.p2 = "<$3$>";
         r.params.p3 = "B";
       }},
      {"a text parameter's value naming an earlier one keeps it", "$3$", false, "x$2$",
       [](DisplayRig& r) {
         // The reverse of the row before: the step for $2$ finds nothing in "$3$" and is over when
         // this value brings its name in, so "A" does not appear.
         r.params.p2 = "A";
         r.params.p3 = "x$2$";
       }},
      {"@X1F bright white on blue", "@X1F", true, E + "0;1;44m"},
      {"@X07 grey on black", "@X07", true, E + "0m"},
      {"@X0E yellow on black", "@X0E", true, E + "0;1;33m"},
      {"@X8F bright white blinking on black", "@X8F", true, E + "0;1;5m"},
      {"@X4A bright green on red", "@X4A", true, E + "0;1;32;41m"},
      {"a lower-case code character gives nothing", "a@X1fb", true, "ab"},
      {"a code cut short by the text's end gives nothing", "ab@X1", true, "ab"},
      {"colour codes give nothing without colour", "1@X1F2@X073@X0E4@X8F", false, "1234"},
      {"every occurrence of a code", "a@X1Fb@X1Fc", true, "a" + E + "0;1;44mb" + E + "0;1;44mc"},
      {"colour macros", "$RED$r$GREEN$$YELLOW$$BLUE$$MAGENTA$$CYAN$$WHITE$$GRAY$g", true,
       E + "0;1;31mr" + E + "0;1;32m" + E + "0;1;33m" + E + "0;1;34m" + E + "0;1;35m" + E +
           "0;1;36m" + E + "0;1;37m" + E + "0mg"},
      {"colour macros give nothing without colour", "$RED$r$DEFAULT$", false, "r"},
      {"the board's default colour", "$DEFAULT$", true, E + "0;1;37;44m",
       [](DisplayRig& r) { r.source.defaultCode = "0;1;37;44"; }},
      {"clear screen without colour", "@CLS@x", false, E + "2J" + E + "H\fx"},
      {"clear to end of line", "a$CLREOL$b", false, "a" + E + "Kb"},
      {"non-stop shows nothing", "a$NONSTOP$b", false, "ab"},
      {"unlimited download", "@BYTELIMIT@", false, "Unlimited",
       [](DisplayRig& r) { r.source.values[Macro::DownloadLimitK] = "32767"; }},
      {"download limit in K", "@BYTELIMIT@", false, "2,048k",
       [](DisplayRig& r) { r.source.values[Macro::DownloadLimitK] = "2048"; }},
      {"K left follow an unlimited limit", "@BYTESLEFT@", false, "Unlimited",
       [](DisplayRig& r) {
         // A limit of 32767 means unlimited and takes precedence over the K left, so the 100 set
         // below must not show up in the result.
         r.source.values[Macro::DownloadLimitK] = "32767";
         r.source.values[Macro::DownloadKLeft] = "100";
       }},
      {"K left", "@BYTESLEFT@", false, "1,500k",
       [](DisplayRig& r) {
         // With a limit other than 32767 the K left is what is shown, here 1500 with a separator
         // and "k".
         r.source.values[Macro::DownloadLimitK] = "2048";
         r.source.values[Macro::DownloadKLeft] = "1500";
       }},
      {"a stored date", "@EXPDATE@", false, "12-31-92",
       [](DisplayRig& r) { r.source.values[Macro::ExpirationDate] = "921231"; }},
      {"last date on", "@LASTDATEON@", false, "01-02-93",
       [](DisplayRig& r) { r.source.values[Macro::LastDateOn] = "930102"; }},
      {"byte counts in K", "@DLBYTES@ @UPBYTES@", false, "1,464k 2k",
       [](DisplayRig& r) {
         // 1 500 000 / 1024 is 1464.8 and only the whole part is kept, hence 1,464k; the 2048
         // bytes of the upload count give exactly 2k.
         r.source.values[Macro::TotalDownloadBytes] = kMbf1500000;
         r.source.values[Macro::TotalUploadBytes] = kMbf2048;
       }},
      {"a zero byte count", "@DAYBYTES@", false, "0k",
       [](DisplayRig& r) { r.source.values[Macro::DailyDownloadBytes] = std::string(8, '\0'); }},
      {"numbers with separators", "@TIMELEFT@ @SECURITY@ @NUMTIMESON@ $CONF$", false,
       "1,234,567 -100 -1,000 7",
       [](DisplayRig& r) {
         // The source hands numbers over as decimal text and the separators are put in during
         // expansion. The sign does not count as a digit: -100 gets no comma, -1000 becomes
         // -1,000.
         r.source.values[Macro::MinutesLeft] = "1234567";
         r.source.values[Macro::CurrentSecurity] = "-100";
         r.source.values[Macro::TimesOn] = "-1000";
         r.source.values[Macro::ConferenceShown] = "7";
       }},
      {"trimmed texts", "[$C$][@CITY@][$SYSOP$][@BPS@]", false, "[9600][DALLAS TX][SYS][9600]",
       [](DisplayRig& r) {
         // Blanks and tabs at the end of these values are dropped, but the blank inside "DALLAS
         // TX" stays. The brackets in the text make any blank left over visible.
         r.source.values[Macro::ConnectSpeed] = "9600 ";
         r.source.values[Macro::City] = "DALLAS TX\t  ";
         r.source.values[Macro::SysopName] = "SYS   ";
       }},
      {"texts as stored", "[@LASTTIMEON@][@EVENT@][$PLAY$]", false, "[13:45][ 01:30][/srv/qg ]",
       [](DisplayRig& r) {
         // Unlike the trimmed values above, these go in unchanged: the blank before 01:30 and the
         // one after /srv/qg both have to survive.
         r.source.values[Macro::LastTimeOn] = "13:45";
         r.source.values[Macro::EventTime] = " 01:30";
         r.source.values[Macro::StartDir] = "/srv/qg ";
       }},
      {"the door name file", "$@$", false, "@C:\\QG\\$DOOR.NAM",
       [](DisplayRig& r) { r.source.values[Macro::HomeDir] = "C:\\QG"; }},
      {"fixed values", "@NUMCALLS@ $LASTMSGNO$ $MSGCOUNT$ $YES$ $NO$ [@INCONF@] $CONFNUM$", false,
       "-1 0 0 YES NO [] 0"},
      {"today's date and time", "@SYSDATE@ @SYSTIME@", false, "12-31-92 13:05"},
      {"a member of conference 0", "$IFMEMBER-0$x", false, "YESx",
       [](DisplayRig& r) { r.source.members = {0}; }},
      {"not a member of conference 0", "$IFMEMBER-0$x", false, "NO x"},
      {"a conference above the highest looks again at 0", "$IFMEMBER-3$xy", false, "YESy",
       [](DisplayRig& r) { r.source.members = {0}; }},
      {"the conference test within the highest", "$IFMEMBER-12$x $IFMEMBER-3$y", false, "YESx NO y",
       [](DisplayRig& r) {
         // Raised so that conferences 12 and 3 are both within range and are tested as themselves,
         // without falling back to conference 0. A negative answer is "NO" and a blank, as long as
         // "YES", which gives "NO y".
         r.source.highest = 20;
         r.source.members = {12};
       }},
      {"eleven occurrences are all replaced",
       "@USER@,@USER@,@USER@,@USER@,@USER@,@USER@,"
       "@USER@,@USER@,@USER@,@USER@,@USER@",
       false, "AL,AL,AL,AL,AL,AL,AL,AL,AL,AL,AL", [](DisplayRig& r) { Name(r, "AL"); }},
      {"a value naming an earlier macro is expanded too", "@USER@", false, "DALLAS",
       [](DisplayRig& r) {
         // This takes two steps: @USER@ becomes @CITY@, whose place in the table has already been
         // passed, so the table must be gone through again for DALLAS to appear. Text parameters
         // get no such second look.
         Name(r, "@CITY@");
         r.source.values[Macro::City] = "DALLAS";
       }},
      {"a value naming a colour macro", "@USER@", true, E + "0;1;31mJO",
       [](DisplayRig& r) { Name(r, "$RED$JO"); }},
      {"a macro without a source stays literally", "$SYSOP$ and @USER@", false, "$SYSOP$ and JOHN",
       [](DisplayRig& r) { Name(r, "JOHN"); }},
      {"a brace text is kept while capturing with a language", "{$RED$x", true, "{$RED$x",
       [](DisplayRig& r) {
         // Both conditions are needed to keep a text that begins with "{". The two rows after this
         // one each set just one of them and expect $RED$ to be expanded.
         r.host.captureOpen = true;
         r.host.languageExt = ".FRE";
       }},
      {"a brace text is expanded without a language", "{$RED$x", true, "{" + E + "0;1;31mx",
       [](DisplayRig& r) { r.host.captureOpen = true; }},
      {"a brace text is expanded without capture", "{$RED$x", true, "{" + E + "0;1;31mx",
       [](DisplayRig& r) { r.host.languageExt = ".FRE"; }},
  };
}

// Runs each row on a new rig, so remembered colours, line counts and sources cannot carry over
// from one row to the next.
TEST(ExpandMacros, TextsBecomeTheBytesTheCallerReceives) {
  for (const MacroCase& c : MacroCases()) {
    SCOPED_TRACE(c.what);
    DisplayRig r;
    r.state.ansiColor = c.ansiColor;
    if (c.setUp) c.setUp(r);
    r.display.Show(c.text);
    // caller() holds what was sent, including anything the macros sent while the text was being
    // expanded, so the order of the bytes is checked too.
    EXPECT_EQ(r.caller(), c.expected);
  }
}

TEST(ExpandMacros, ResultsAreCutAt255) {
  DisplayRig r;
  Name(r, "ABCDEFGHIJ");
  // 249 characters and a name of ten make 259, four over the limit, so only the first six letters
  // of the name remain.
  std::string text = std::string(249, 'a') + "@USER@";
  r.display.ExpandMacros(text);
  EXPECT_EQ(text, std::string(249, 'a') + "ABCDEF");

  r.state.ansiColor = true;
  std::string reds;
  for (int i = 0; i < 51; ++i) reds += "$RED$";  // 255 characters, nine bytes each expanded
  r.display.ExpandMacros(reds);
  std::string red = E + "0;1;31m";
  std::string expected;
  // Each replacement grows the line by four and the cut drops the tail, so the 28th escape
  // leaves only "$RE" of the next name: too short to be replaced.
  for (int i = 0; i < 28; ++i) expected += red;
  // 28 escapes of nine bytes fill 252 of the 255 characters, which leaves room for three
  // characters of the next name.
  expected += "$RE";
  EXPECT_EQ(reds, expected);
}

// The counter's value before and after expansion. Both are signed, because $NONSTOP$ sets a
// negative count.
struct LineCountCase {
  const char* what;
  std::string text;
  std::int16_t before;
  std::int16_t after;
};

// The texts are expanded and not shown, so a change of the counter can come only from the macro
// itself and not from output.
TEST(ExpandMacros, ControlMacrosSetTheLineCounter) {
  const std::vector<LineCountCase> cases = {
      {"clear screen restarts the count", "x@CLS@", 17, 1},
      {"non-stop", "$NONSTOP$", 5, -30000},
      {"more: past the page length", "@MORE@", 3, 24},
      {"plain text leaves it", "$YES$", 5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayRig r;
    r.state.lineCount = c.before;
    std::string text = c.text;
    r.display.ExpandMacros(text);
    EXPECT_EQ(r.state.lineCount, c.after);
  }
}

TEST(ExpandMacros, MoreClearsTheCursorMovedFlag) {
  DisplayRig r;
  // Set beforehand, so that the false found afterwards is the work of @MORE@ and not just the
  // initial state.
  r.console.Device().cursorMoved = true;
  std::string text = "@MORE@";
  r.display.ExpandMacros(text);
  EXPECT_FALSE(r.console.Device().cursorMoved);
  EXPECT_EQ(text, "");
}

// The prompt runs during expansion, before "Hello" has been sent, so it comes first in the output
// although the macro stands later in the text. Both occurrences vanish, yet the prompt is given
// once.
TEST(ExpandMacros, WaitPromptsBeforeTheTextIsShown) {
  DisplayRig r;
  int prompts = 0;
  r.display.SetWaitPrompt([&] {
    ++prompts;
    // The prompt writes to the same caller output as the text, which is what lets the last check
    // compare their order.
    r.display.ShowRaw("Press (Enter) to continue:");
  });
  r.display.Show("Hello@WAIT@ there@WAIT@");
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(r.caller(), "Press (Enter) to continue:Hello there");
}

// Same rule as for @WAIT@: one bell for two occurrences, sent ahead of the whole text and not at
// the places where the macros stood.
TEST(ExpandMacros, BeepTwiceRingsOnceBeforeTheText) {
  DisplayRig r;
  r.display.Show("a@BEEP@b@BEEP@c");
  EXPECT_EQ(r.caller(), "\aabc");
}

// Twelve occurrences must all be removed in the pass that acts. Any left over for a later pass
// would ask for the prompt again, and the count would be above 1.
TEST(ExpandMacros, ActionsActOncePerPassEvenBeyondTenOccurrences) {
  DisplayRig r;
  int prompts = 0;
  r.display.SetWaitPrompt([&] { ++prompts; });
  std::string text;
  for (int i = 0; i < 12; ++i) text += "@WAIT@";
  text += "x";
  r.display.Show(text);
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(r.caller(), "x");
}

TEST(ExpandMacros, ColourMacrosSetTheCurrentColourWithoutBeingShown) {
  DisplayRig r;
  r.state.ansiColor = true;
  // $RED$ comes before $GREEN$ in the table, so green is the colour left.
  std::string text = "$GREEN$a$RED$";
  // Expansion alone already sets currentColor through the action, while nothing reaches the
  // caller. The order in the table decides which colour remains, not the order in the text.
  r.display.ExpandMacros(text);
  EXPECT_EQ(r.state.currentColor.str(), E + "0;1;32m");
  EXPECT_EQ(r.caller(), "");

  // With colour off the macro still acts: its escape is empty, and that empty text replaces the
  // green left by the first half.
  r.state.ansiColor = false;
  text = "$GREEN$";
  r.display.ExpandMacros(text);
  EXPECT_EQ(r.state.currentColor.str(), "");
}

TEST(ExpandMacros, SavedColourComesBackWithXff) {
  DisplayRig r;
  r.state.ansiColor = true;
  r.console.SetTextAttribute(0x1E);  // yellow on blue
  r.display.Show("@X00a");
  // Changed between the two texts, so that an @XFF reading the current attribute would give grey
  // on black. Yellow on blue shows that the attribute remembered by @X00 outlasts the text that
  // held it.
  r.console.SetTextAttribute(0x07);
  r.display.Show("@X07b@XFF");
  EXPECT_EQ(r.caller(), "a" + E + "0mb" + E + "0;1;33;44m");
}

// Here both special codes stand in one text. @X00 has to read the screen's attribute while the
// text is expanded, so that @XFF can already give it before the "x" is shown.
TEST(ExpandMacros, SavedColourIsTakenDuringTheExpansion) {
  DisplayRig r;
  r.state.ansiColor = true;
  r.console.SetTextAttribute(0x4F);  // bright white on red
  r.display.Show("@X00x@XFF");
  EXPECT_EQ(r.caller(), "x" + E + "0;1;41m");
}

// The names a text holds, as expansion finds them, against a search of the text for each name
// in turn: names that overlap or share their beginning, a value's sign beside a name, signs at
// the end, signs on either side of a block of sixteen bytes, PC and control bytes.
TEST(MacroNamesIn, FindsWhatASearchForEachNameFinds) {
  const std::string sixteen = "0123456789abcdef";
  // These include near misses such as "$PRICE" and an unfinished "$CONFNUM". The text with control
  // bytes is given its length of 21, because it holds a zero byte at which a plain literal would
  // end.
  const std::vector<std::string> texts = {
      "",
      "$",
      "@",
      "$$",
      "@@X",
      "@X",
      "$YES$NO$",
      "$C$CONF$CONFNUM$CYAN$CLREOL$",
      "$CONFNUM",
      "$2$3$4$",
      "$$2$$",
      "$@$@X1F@@USER@",
      "@USER@FIRST@CITY@",
      "$IFMEMBER-12X$IFMEMBER",
      "@@@@@@@@@@@@@@@@@@@@BEEP@",
      "$5.00 a month, $PRICE, user@host.com, 10$ or 20$, $5W$",
      sixteen.substr(0, 15) + "$NO$" + sixteen.substr(0, 14) + "@BPS@" + sixteen + "$RED",
      sixteen + "$" + sixteen + "@" + "$B$" + sixteen.substr(0, 13) + "@X",
      std::string("\xdb$\xb0@\x1b[0m$YES$\0@CLS@\xff$", 21),
      "@CLS@CLS@MORE@WAIT@@WAIT@",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::vector<std::string_view> searched;
    for (std::string_view name : MacroNames()) {
      // The plain search finds names that share a sign, such as $YES$ and $NO$ in "$YES$NO$".
      // Going through MacroNames() in order puts the result in the order MacroNamesIn promises.
      // The views kept here outlive the vector they came from, so the names' characters must not
      // belong to that vector.
      if (text.find(name) != std::string::npos) searched.push_back(name);
    }
    EXPECT_EQ(MacroNamesIn(text), searched);
    // Looked for only at the places of the signs: the same names.
    std::vector<std::uint16_t> signs;
    // Collects every sign in ascending order, whether or not a name begins there. Places are 16
    // bits wide, so this suits only texts shorter than 65,536 characters.
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '$' || text[i] == '@') signs.push_back(static_cast<std::uint16_t>(i));
    }
    EXPECT_EQ(MacroNamesIn(text, signs), searched);
  }
  // A name whose sign's place is not given is not found; places without a sign or past the
  // text's end are passed over.
  const std::vector<std::uint16_t> second = {0, 1, 4, 8, 200};
  // Only place 4 is given, so $YES$ at place 0 goes unreported although the text holds it.
  EXPECT_EQ(MacroNamesIn("$YES$NO$", std::span(second).subspan(2, 1)),
            (std::vector<std::string_view>{"$NO$"}));
  EXPECT_EQ(MacroNamesIn("$YES$NO$", second), (std::vector<std::string_view>{"$YES$", "$NO$"}));
  // Place 0 is the "x"; the sign at place 1 is not given, so nothing is found.
  EXPECT_EQ(MacroNamesIn("x$YES$", std::span(second).first(1)), std::vector<std::string_view>{});
  // Each name is found on its own, at the start, at the end and after a block of sixteen.
  for (std::string_view name : MacroNames()) {
    for (const std::string& text : {std::string(name), "x" + std::string(name) + "x",
                                    sixteen + std::string(name), std::string(name) + sixteen}) {
      const std::vector<std::string_view> found = MacroNamesIn(text);
      // Checks only that the name is among those found, not that it is alone, as a text may hold
      // further names.
      EXPECT_NE(std::find(found.begin(), found.end(), name), found.end()) << text;
    }
  }
  // The search looks for the table's names and the text parameters.
  EXPECT_EQ(MacroNamesIn("$YES$NO$@X1F$2$"),
            (std::vector<std::string_view>{"$YES$", "$NO$", "@X", "$2$"}));
}

// A sign and the two characters after it may begin a name when they are a name's first three, or
// its first two and a carriage return or "@"; any third follows a name of two characters.
TEST(NameBeginnings, AreEveryNamesFirstThreeCharacters) {
  const NameBeginnings& beginnings = MacroNameBeginnings();
  for (std::string_view name : MacroNames()) {
    SCOPED_TRACE(name);
    // A name of two characters has no third of its own; since any character may follow it, a blank
    // serves here.
    const char third = name.size() > 2 ? name[2] : ' ';
    EXPECT_TRUE(beginnings.Has(name[0], name[1], third));
    EXPECT_TRUE(beginnings.Has(name[0], name[1], '\r'));
    EXPECT_TRUE(beginnings.Has(name[0], name[1], '@'));
  }
  // Of these only "$YE", the start of $YES$, and "@XX", where the two-character @X takes any
  // third, may begin a name. "$$ " and "$ 5" fail because their second character lies below '0',
  // and "$y$" because it lies above 'Z'; "#YE" has no sign.
  for (const char* text : {"$5.", "$PR", "@@ ", "@ho", "$$ ", "$ 5", "@XX", "$YE", "#YE", "$y$"}) {
    SCOPED_TRACE(text);
    const bool name = std::string_view(text) == "$YE";
    const bool twoOnly = std::string_view(text).substr(0, 2) == "@X";
    EXPECT_EQ(beginnings.Has(text[0], text[1], text[2]), name || twoOnly);
  }
}

// In @XA9 the background A is the blink bit (5) plus green (42), and the foreground 9 is the
// bright bit (1) plus blue (34). Grey foreground and black background add no number, as the
// leading 0 already resets to them, so @X7F has no 37. @X00 is treated here as an ordinary black
// on black; its special meaning belongs to MacroExpander. The character "/" comes just before '0',
// and a code that is too short gives nothing.
TEST(ColorCodeEscape, CodeCharactersOutsideTheRangeGiveNothing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"@X00", E + "0;30m"},
      {"@XF0", E + "0;30;5;47m"},
      {"@X7F", E + "0;1;47m"},
      {"@X1f", ""},
      {"@Xg1", ""},
      {"@X/1", ""},
      {"@X", ""},
      {"@XA9", E + "0;1;34;5;42m"},
  };
  for (const auto& [code, escape] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(ColorCodeEscape(code), escape);
  }
}

}  // namespace
}  // namespace qg
