// Display files: the variant chosen for the caller, the line treatment, the help topics.

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/input_rig.h"
#include "terminal/display_files.h"

namespace qg {
namespace {

using inputrig::LineTraffic;
using inputrig::ScriptedLineDevice;
using inputrig::ScriptedWaiter;
using test::ScratchWorkDir;

const std::string E = "\x1b[";

class FileHost final : public HostHooks {
 public:
  void CheckCarrier() override {
    if (line && !line->CarrierPresent() && flags) flags->logoffRequested = true;
  }
  void CheckTimeLimit() override { ++pageChecks; }  // every page check begins with it
  void ShowAndLog(std::string_view text, bool show) override {
    logged.push_back(std::string(text) + (show ? " (shown)" : ""));
  }
  std::string LanguageExt() override { return languageExt; }
  std::string FileAccessListPath() override { return "C:\\PCB\\ACCESS.LST"; }

  SerialLine* line = nullptr;
  DoorFlags* flags = nullptr;
  int pageChecks = 0;
  std::vector<std::string> logged;
  std::string languageExt = "    ";
};

class FileSysop final : public SysopHooks {
 public:
  void DrawStatus(int mode) override { statusDraws.push_back(mode); }
  bool FileAccessAllowed(std::string_view file, std::string_view list) override {
    asked.push_back(std::string(file) + "|" + std::string(list));
    return allowed;
  }
  std::vector<int> statusDraws;
  std::vector<std::string> asked;
  bool allowed = true;
};

struct FileRig {
  explicit FileRig(LineSettings lineSettings = inputrig::RemoteLine())
      : traffic(std::make_shared<LineTraffic>()),
        line(lineSettings, std::make_unique<ScriptedLineDevice>(traffic)),
        console(clock),
        output(state, line, console, host, sysop),
        display(output, params, source, clock),
        files(clock),
        fatal(files, params, clock, flags),
        waiter(clock, traffic),
        input(display, fatal, files, flags, settings, transfer, clock, waiter),
        displayFiles(display, input, files, flags, settings) {
    line.OpenPort();
    console.InitConsole(ConsoleOptions::HeadlessKeepingCells());
    host.line = &line;
    host.flags = &flags;
    settings.keyboardTimeoutMinutes = 5;  // a script that runs dry ends the call
  }

  void Write(const std::string& name, const std::string& contents) { dir.Write(name, contents); }
  void Type(std::string_view bytes) {
    traffic->incoming.insert(traffic->incoming.end(), bytes.begin(), bytes.end());
  }
  std::string Caller() {
    line.WaitSent();
    std::string out = traffic->sent;
    traffic->sent.clear();
    return out;
  }

  ScratchWorkDir dir{"display"};
  ManualClock clock{{1992, 12, 31, 12, 0, 0, 0}};
  TerminalState state;
  std::shared_ptr<LineTraffic> traffic;
  SerialLine line;
  Console console;
  FileHost host;
  FileSysop sysop;
  Output output;
  MessageParams params;
  MacroSource source;
  Display display;
  FileLayer files;
  DoorFlags flags;
  FatalPath fatal;
  InputSettings settings;
  TransferTable transfer;
  ScriptedWaiter waiter;
  Input input;
  DisplayFiles displayFiles;
};

// ---- the file chosen ----

struct CandidateCase {
  const char* what;
  std::string name;
  bool ansiColor;
  std::string language;
  std::int16_t security;
  std::vector<std::string> expected;
};

TEST(DisplayFileCandidates, SuffixesInTheirOrderEachWithItsSecurityVariantFirst) {
  const std::vector<CandidateCase> cases = {
      {"colour without a language",
       "C:\\GEN\\NEWS",
       true,
       "",
       20,
       {"C:\\GEN\\020SG", "C:\\GEN\\NEWSG", "C:\\GEN\\020SG", "C:\\GEN\\NEWSG", "C:\\GEN\\020S",
        "C:\\GEN\\NEWS", "C:\\GEN\\020S", "C:\\GEN\\NEWS"}},
      {"a language without colour",
       "NEWS",
       false,
       ".FRE",
       5,
       {"005S.FRE", "NEWS.FRE", "005S", "NEWS"}},
      {"colour and a language",
       "C:\\BULL1",
       true,
       ".FRE",
       255,
       {"C:\\255L1G.FRE", "C:\\BULL1G.FRE", "C:\\255L1G", "C:\\BULL1G", "C:\\255L1.FRE",
        "C:\\BULL1.FRE", "C:\\255L1", "C:\\BULL1"}},
      {"a short base name has no variant", "ABC", false, "", 20, {"ABC", "ABC"}},
      {"four characters need a G suffix to be long enough",
       "ABCD",
       true,
       "",
       7,
       {"007DG", "ABCDG", "007DG", "ABCDG", "007D", "ABCD", "007D", "ABCD"}},
      {"a digit third has no variant", "AB1DEF", false, "", 20, {"AB1DEF", "AB1DEF"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DisplayFileCandidates(c.name, c.ansiColor, c.language, c.security), c.expected);
  }
}

TEST(SecurityVariant, SplitsTheNameAsDosDoes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\GEN\\NEWSLETTER.TXT", "C:\\GEN\\020SLETT.TXT"},  // base 8, extension 4 with dot
      {"NEWS.LONGEXT", "020S.LON"},
      {"/srv/x.y/NEWS", "/srv/x.y/020S"},
      {"D:NEWS", "D:020S"},
      {"NE-WS", ""},  // "-" is below "9"
  };
  for (const auto& [name, variant] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SecurityVariant(name, 20, 3), variant);
  }
}

struct ChoiceCase {
  const char* what;
  std::vector<std::string> files;  // each file holds its own name
  bool ansiColor;
  std::string language;
  std::int16_t security;
  std::string shown;  // the file whose contents reach the caller; empty: nothing
};

TEST(ShowFile, ShowsTheFirstVariantThatExists) {
  const std::vector<ChoiceCase> cases = {
      {"the colour variant with colour", {"NEWS", "NEWSG"}, true, "    ", 0, "NEWSG"},
      {"the plain file without colour", {"NEWS", "NEWSG"}, false, "    ", 0, "NEWS"},
      {"never the colour variant without colour", {"NEWSG"}, false, "    ", 0, ""},
      {"the security variant first", {"NEWS", "020S"}, false, "    ", 20, "020S"},
      {"another level's variant is not taken", {"NEWS", "020S"}, false, "    ", 30, "NEWS"},
      {"the language", {"NEWS", "NEWS.FRE"}, false, ".FRE", 0, "NEWS.FRE"},
      {"colour before language", {"NEWSG", "NEWS.FRE"}, true, ".FRE", 0, "NEWSG"},
      {"none at all", {}, true, "    ", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileRig r;
    for (const std::string& f : c.files) r.Write(f, f + "\n");
    r.state.ansiColor = c.ansiColor;
    r.host.languageExt = c.language;
    r.settings.currentSecurity = c.security;
    r.displayFiles.ShowFile("NEWS");
    std::string expected;
    if (!c.shown.empty()) expected = (c.ansiColor ? E + "0m" : "") + c.shown + "\r\n";
    EXPECT_EQ(r.Caller(), expected);
  }
}

// ---- the lines ----

struct LinesCase {
  const char* what;
  std::string contents;
  DisplayMode mode;
  bool ansiColor;
  std::string expected;
};

TEST(ShowFile, LinesReachTheCallerAsTheirModeSays) {
  const std::vector<LinesCase> cases = {
      {"carriage returns are dropped", "a\r\nb\r\n", DisplayMode::Ordinary, false, "a\r\nb\r\n"},
      {"a last line without a line end", "a\nb", DisplayMode::Ordinary, false, "a\r\nb"},
      {"nothing after Ctrl-Z",
       "a\nb\x1A"
       "c\nd\n",
       DisplayMode::Ordinary, false, "a\r\nb"},
      {"macros are expanded", "$YES$\n", DisplayMode::Ordinary, false, "YES\r\n"},
      {"macros after a sign", "@NUMCALLS@ @@NUMCALLS@ $$NO$\n", DisplayMode::Ordinary, false,
       "-1 @-1 $NO\r\n"},
      {"a macro of its own sign", "a@NUMCALLS@b\n", DisplayMode::Ordinary, false, "a-1b\r\n"},
      {"a no-macros block", "$NOMACS$\n$YES$\n$NOMACS$\n$YES$\n", DisplayMode::Ordinary, false,
       "\r\n$YES$\r\n\r\nYES\r\n"},
      {"colour codes inside a no-macros block", "$NOMACS$\n@X1F$YES$\n$NOMACS$\n",
       DisplayMode::Ordinary, true, E + "0m\r\n" + E + "0;1;44m$YES$\r\n\r\n"},
      {"colour codes without colour", "a@X1Fb\n", DisplayMode::Ordinary, false, "ab\r\n"},
      {"closing screen: a first ';' becomes a blank", ";x $YES$\n;\n", DisplayMode::Closing, false,
       " x YES\r\n \r\n"},
      {"closing screen: the no-macros line is shown", "$NOMACS$\n", DisplayMode::Closing, false,
       "$NOMACS$\r\n"},
      {"a file turning itself into help", "$HELPFILE$\n:TOPIC\ntext\n", DisplayMode::Ordinary,
       false, "\r\n\r\ntext\r\n"},
      {"an empty file", "", DisplayMode::Ordinary, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileRig r;
    r.Write("SCREEN", c.contents);
    r.state.ansiColor = c.ansiColor;
    r.displayFiles.ShowFile("SCREEN", c.mode);
    EXPECT_EQ(r.Caller(), c.expected);
  }
}

// A colour code is converted as soon as its fourth character joins the line, whatever came
// between and wherever the file's reading or the line's pieces cut it.
TEST(ShowFile, ColourCodesAreConvertedAsTheirCharactersArrive) {
  const std::string blue = E + "0;1;44m";
  // Lines up to the byte before the end of the first read: the next code's "@" is the last
  // byte of a read, its "X" the first of the next.
  std::string lines;
  std::string shownLines;
  while (lines.size() + 100 < DisplayFiles::kBufferSize - 1) {
    lines += std::string(99, 'a') + "\n";
    shownLines += std::string(99, 'a') + "\r\n";
  }
  const std::string rest(DisplayFiles::kBufferSize - 1 - lines.size(), 'b');
  const auto repeated = [](const std::string& piece, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += piece;
    return all;
  };
  lines += rest;
  shownLines += rest;
  const std::vector<LinesCase> cases = {
      {"a code between characters", "a@X1Fb\n", DisplayMode::Ordinary, true,
       E + "0ma" + blue + "b\r\n"},
      {"a carriage return inside a code", "@X\r1Fb\n", DisplayMode::Ordinary, true,
       E + "0m" + blue + "b\r\n"},
      {"a sign before a code", "@@X1F\n", DisplayMode::Ordinary, true, E + "0m@" + blue + "\r\n"},
      {"signs that begin no code", "a@b c@ d@X1F@\xdb\n", DisplayMode::Ordinary, true,
       E + "0ma@b c@ d" + blue + "@\xdb\r\n"},
      {"a carriage return after a code's sign", "a@\rX1Fb\n", DisplayMode::Ordinary, true,
       E + "0ma" + blue + "b\r\n"},
      {"a code whose characters are a code's beginning", "@X@X1F\n", DisplayMode::Ordinary, true,
       E + "0m1F\r\n"},
      {"an unfinished code at the line end", "ab@X1\n", DisplayMode::Ordinary, true,
       E + "0mab\r\n"},
      {"a code cut by the line's first piece", std::string(198, 'x') + "@X1Fb\n",
       DisplayMode::Ordinary, true, E + "0m" + std::string(198, 'x') + "Fb\r\n"},
      {"a code right before the first piece ends", std::string(197, 'x') + "@X1Fb\n",
       DisplayMode::Ordinary, true, E + "0m" + std::string(197, 'x') + blue + "b\r\n"},
      {"a code cut by the file's reading", lines + "@X1Fc\n", DisplayMode::Ordinary, true,
       E + "0m" + shownLines.substr(0, shownLines.size() - rest.size()) + rest + blue + "c\r\n"},
      {"a sign and a code cut by the file's reading",
       lines.substr(0, lines.size() - 1) + "@@X1Fc\n", DisplayMode::Ordinary, true,
       E + "0m" + shownLines.substr(0, shownLines.size() - 1) + "@" + blue + "c\r\n"},
      {"signs before a code and after it", "@@@X1F@@ \n", DisplayMode::Ordinary, true,
       E + "0m@@" + blue + "@@ \r\n"},
      {"carriage returns between runs and codes", "ab\rcd\r\r@X1Fe\r\n", DisplayMode::Ordinary,
       true, E + "0mabcd" + blue + "e\r\n"},
      {"a code of other characters goes", "a@XZZb@XG1c\n", DisplayMode::Ordinary, true,
       E + "0mabc\r\n"},
      {"the remembered colour comes back", "a@X00b@XFFc\n", DisplayMode::Ordinary, true,
       E + "0mab" + E + "0mc\r\n"},
      {"a sign at the line end", "ab@\ncd@\r\n", DisplayMode::Ordinary, true,
       E + "0mab@\r\ncd@\r\n"},
      {"a code cut by a full line's piece", std::string(200, 'x') + "@X1Fb\n",
       DisplayMode::Ordinary, true, E + "0m" + std::string(200, 'x') + "@X1Fb\r\n"},
      // 18 codes and their letters fill a piece but 3 bytes, then the 19th code is cut by it.
      {"codes filling the line", repeated("@X1Fab", 40) + "\n", DisplayMode::Ordinary, true,
       E + "0m" + repeated(blue + "ab", 18) + "Fab" + repeated(blue + "ab", 18) +
           repeated(blue + "ab", 3) + "\r\n"},
  };
  // Read in runs and whole codes, and read a byte at a time: the same bytes.
  for (const bool byteByByte : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (byteByByte ? ", byte by byte" : ""));
      FileRig r;
      r.displayFiles.ReadByteByByte(byteByByte);
      r.settings.pageLength = 0;
      r.Write("SCREEN", c.contents);
      r.state.ansiColor = c.ansiColor;
      r.displayFiles.ShowFile("SCREEN", c.mode);
      EXPECT_EQ(r.Caller(), c.expected);
    }
  }
}

// A file read a byte at a time and read in blocks: what the caller and the local screen get.
struct Shown {
  std::string caller;
  std::string screen;  // every row's text and each cell's attribute
  bool operator==(const Shown&) const = default;
};

Shown ShowBothWays(const std::string& contents, bool byteByByte, bool lean) {
  LineSettings settings = inputrig::RemoteLine();
  settings.lean = lean;
  FileRig r(settings);
  r.displayFiles.ReadByteByByte(byteByByte);
  r.settings.pageLength = 0;
  r.Write("SCREEN", contents);
  r.state.ansiColor = true;
  r.displayFiles.ShowFile("SCREEN", DisplayMode::Ordinary);
  Shown shown{r.Caller(), {}};
  const VirtualScreen& screen = r.console.Screen();
  for (int row = 1; row <= screen.Rows(); ++row) {
    shown.screen += screen.RowText(row) + '\n';
    for (int col = 1; col <= VirtualScreen::kColumns; ++col) {
      shown.screen += static_cast<char>(screen.At(col, row).attr);
    }
  }
  return shown;
}

// Codes, signs, carriage returns and macros at each place of a block of sixteen: a line's
// pieces begin anywhere in the blocks that the reading looks at together, and a long line
// follows so that the reading has room to spare.
TEST(ShowFile, CodesAndSignsAreReadAlikeAtEveryPlaceOfABlock) {
  const std::string blue = E + "0;1;44m";
  struct Piece {
    const char* what;
    std::string text;
    std::string shown;
  };
  const std::vector<Piece> pieces = {
      {"a code", "@X1Fb", blue + "b"},
      {"a sign before a code", "@@X1F", "@" + blue},
      {"two codes", "@X1F@X1Fc", blue + blue + "c"},
      {"a carriage return", "x\ry", "xy"},
      {"a carriage return inside a code", "@X\r1Fb", blue + "b"},
      {"a carriage return after a code's sign", "@\rX1Fb", blue + "b"},
      {"a code that goes", "@XZZb", "b"},
      {"a code that goes between a sign and a code's rest", "@@XZZX1Fb", blue + "b"},
      {"the remembered colour between a sign and a code's rest", "@@X00X1Fb", blue + "b"},
      {"codes that go between a sign and a code's rest", "@@XZZX@XZZab", "ZZab"},
      {"the remembered colour", "@X00b@XFFc", "b" + E + "0mc"},
      {"signs that begin nothing", "@ $ @@ $$ 5$ user@host", "@ $ @@ $$ 5$ user@host"},
      {"a macro", "$YES$", "YES"},
      {"a macro after a code", "@X1F$YES$", blue + "YES"},
      {"a macro after a sign", "a@$YES$", "a@YES"},
      {"a macro of its own sign", "@NUMCALLS@", "-1"},
      {"a carriage return after a macro's sign", "$\rYES$", "YES"},
      {"a carriage return after a macro's second character", "$Y\rES$", "YES"},
      {"a carriage return later in a macro", "$YE\rS$", "YES"},
      {"a code that goes after a macro's sign", "$@XZZYES$", "YES"},
      {"a code that goes inside a macro", "$Y@XZZES$", "YES"},
      {"a code that stays after a macro's sign", "$@X1FYES$", "$" + blue + "YES$"},
      {"a sign and a sign before a macro's name", "$@@YES$", "$@@YES$"},
  };
  const std::string after(70, 'z');
  for (std::size_t offset = 0; offset < 20; ++offset) {
    for (const Piece& piece : pieces) {
      const std::string lead(offset, 'a');
      // The file's first byte is read alone, so the piece is on the second line.
      const std::string contents =
          after + "\n" + lead + piece.text + "\n" + after + "\r\n" + after + "\n";
      const std::string expected =
          E + "0m" + after + "\r\n" + lead + piece.shown + "\r\n" + after + "\r\n" + after + "\r\n";
      for (const bool byteByByte : {false, true}) {
        SCOPED_TRACE(std::string(piece.what) + " after " + std::to_string(offset) +
                     (byteByByte ? ", byte by byte" : ""));
        EXPECT_EQ(ShowBothWays(contents, byteByByte, false).caller, expected);
      }
    }
  }
}

// A display file's own escapes and controls, each after a colour the lean line holds back, at
// each place of a block of sixteen: read in blocks, the line hands on where they stand, and the
// caller (lean line) and the local screen get what they get when the file is read a byte at a
// time and the line looks for them itself. A place left out would send the held colour before
// the control instead of after it.
TEST(ShowFile, ControlsAreHandedOnWhereTheyStandAtEveryPlaceOfABlock) {
  const std::vector<std::string> pieces = {
      "@X1F\x1b[1;33mb",
      "@X1F\x07"
      "b\x07",
      "@X1F\bb",
      "@X1F\x0c"
      "b",
      "@X1F\x9b"
      "31mb",
      std::string("@X1F\x90\x98\x9d\x9e\x9f"
                  "b"),
      "@X1F\tb\x01\x85@X2E\x1b[0mc",
      "@X1F\x1b[2J@X1F\x1b[2Jb",
      "\x1b[@X1Fmb@X2Ec",
      "@X1F\x1b\r[1mb",
      "@\x1b[0mb$\x1b[5m@X1F@\x07",
      "@X1F\x1b[?25h\x1b"
      "7@X2E\x1b"
      "8b",
      std::string(18, '\x07') + "@X1F" + std::string(17, '\x1b') + "[0mb",
      "@X1F$\x1b[0mYES$b",
      // More codes than a line marks: the escapes of the last ones stand unmarked.
      [] {
        std::string codes;
        for (int i = 0; i < 33; ++i) codes += "@X07";
        return codes + "b";
      }(),
  };
  const std::string after(70, 'z');
  for (const std::string& piece : pieces) {
    for (std::size_t offset = 0; offset < 20; ++offset) {
      // The file's first byte is read alone, so the piece is on the second line.
      const std::string contents =
          after + "\n" + std::string(offset, 'a') + piece + "\n" + after + "\r\n" + after + "\n";
      SCOPED_TRACE(testing::PrintToString(piece) + " after " + std::to_string(offset));
      EXPECT_EQ(ShowBothWays(contents, false, true), ShowBothWays(contents, true, true));
    }
  }
}

// A colour a line's macro produced is not sent back after a page pause within the display: the
// colour in force is forgotten before each line's page check, also when one line after the
// other is read in blocks.
TEST(ShowFile, APagePauseSendsNoColourOfTheLinesBack) {
  const std::string red = E + "0;1;31m";
  const std::string filler = std::string(70, 'z') + "\n";
  for (const bool byteByByte : {false, true}) {
    SCOPED_TRACE(byteByByte ? "byte by byte" : "in blocks");
    FileRig r;
    r.displayFiles.ReadByteByByte(byteByByte);
    r.settings.pageLength = 6;
    r.state.lineCount = 1;
    r.state.ansiColor = true;
    // The file's first byte is read alone, so the macro is on the second line.
    r.Write("RED", filler + "$RED$1\n2\n3\n4\n5\n6\n7\n" + filler + filler + filler);
    r.Type("\r");  // Enter at "More:" goes on
    r.displayFiles.ShowFile("RED");
    const std::string out = r.Caller();
    const std::size_t more = out.find("More:");
    ASSERT_NE(out.find(red + "1\r\n"), std::string::npos);
    ASSERT_NE(more, std::string::npos);
    EXPECT_NE(out.find("7\r\n", more), std::string::npos);
    EXPECT_EQ(out.find(red, more), std::string::npos);
  }
}

// Where the reading changes its way, at the read's end and where a line grows long, the file
// read in blocks reaches the caller (exact and lean) and the local screen as the file read a
// byte at a time does.
TEST(ShowFile, BlocksAreReadAsBytesAreAtTheReadsEndAndAtTheLongLinesCut) {
  const std::vector<std::string> pieces = {
      "@X1Fb@X2Ec", "@@X1F@ $", "x\r@X1F\r\n", "$YES$@X1F", "@X\r1F$\rNO$", "@XZZ$@XZZYES$",
  };
  // Whole lines up to a hundred bytes before the end of the first read.
  std::string lines;
  while (lines.size() + 200 < DisplayFiles::kBufferSize) lines += std::string(99, 'a') + "\n";
  const std::string after = "\n" + std::string(70, 'z') + "\n";
  for (const std::string& piece : pieces) {
    // The piece begins up to 40 bytes before the read's end, after a short line.
    for (std::size_t before = 1; before <= 40; ++before) {
      const std::string rest(DisplayFiles::kBufferSize - lines.size() - before, 'b');
      const std::string contents = lines + rest + piece + after;
      for (const bool lean : {false, true}) {
        SCOPED_TRACE(piece + ", " + std::to_string(before) + " before the read's end" +
                     (lean ? ", lean" : ""));
        EXPECT_EQ(ShowBothWays(contents, false, lean), ShowBothWays(contents, true, lean));
      }
    }
    // The piece begins where a line of plain bytes and codes has grown long.
    for (std::size_t lead = 110; lead <= 210; ++lead) {
      std::string line;
      while (line.size() + 6 <= lead) line += "@X1Fab";
      line += std::string(lead - line.size(), 'c');
      const std::string contents = line + piece + after + after;
      for (const bool lean : {false, true}) {
        SCOPED_TRACE(piece + " after " + std::to_string(lead) + (lean ? ", lean" : ""));
        EXPECT_EQ(ShowBothWays(contents, false, lean), ShowBothWays(contents, true, lean));
      }
    }
  }
}

// Each colour reaches the caller's lean line and the local screen where its code stood, also
// when a macro before it made the line shorter or longer.
TEST(ShowFile, EachColourTakesEffectWhereItsCodeStood) {
  struct ColourCase {
    const char* what;
    std::string contents;
    std::string lean;  // what the lean line sends
  };
  const std::vector<ColourCase> cases = {
      {"no macro", "@X1Fabcd@X2Eef\n", E + "0;1;44mabcd" + E + "33;42mef\r\n"},
      {"a macro that goes", "@X1Fab$NONSTOP$cd@X2Eef\n", E + "0;1;44mabcd" + E + "33;42mef\r\n"},
      {"a macro that grows", "@X1Fab$2$cd@X2Eef\n",
       E + "0;1;44mab0123456789cd" + E + "33;42mef\r\n"},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.what);
    LineSettings lean = inputrig::RemoteLine();
    lean.lean = true;
    FileRig r(lean);
    r.settings.pageLength = 0;
    r.params.p2 = "0123456789";
    r.Write("SCREEN", c.contents);
    r.state.ansiColor = true;
    r.displayFiles.ShowFile("SCREEN", DisplayMode::Ordinary);
    EXPECT_EQ(r.Caller(), c.lean);
    const VirtualScreen& screen = r.console.Screen();
    int row = 1;
    while (row < screen.Rows() && screen.RowText(row).find("ab") == std::string::npos) ++row;
    const std::string text = screen.RowText(row);
    const std::size_t e = text.find("ef");
    ASSERT_NE(e, std::string::npos);
    for (int col = 1; col <= static_cast<int>(e) + 2; ++col) {
      EXPECT_EQ(screen.At(col, row).attr, col <= static_cast<int>(e) ? 0x1F : 0x2E) << col;
    }
  }
}

TEST(ShowFile, WithoutPagePausesALongFileIsShownToItsEnd) {
  FileRig t;
  t.settings.pageLength = 0;  // no "More:" for this caller
  std::string file;
  for (int i = 1; i <= 1500; ++i) file += "line " + std::to_string(i) + "\r\n";
  t.Write("LONG", file);
  t.state.lineCount = 1;
  t.displayFiles.ShowFile("LONG", DisplayMode::Ordinary);
  const std::string shown = t.Caller();
  EXPECT_NE(shown.find("line 1500\r\n"), std::string::npos);
  EXPECT_EQ(shown.find("More:"), std::string::npos);
}

TEST(ShowFile, LongLineIsShownInPiecesWithAPageCheckBeforeEach) {
  FileRig r;
  r.Write("LONG", std::string(450, 'X') + "\n");
  r.displayFiles.ShowFile("LONG");
  EXPECT_EQ(r.Caller(), std::string(450, 'X') + "\r\n");
  // One check before the display, one before each of the pieces of 201, 201 and 48.
  EXPECT_EQ(r.host.pageChecks, 4);
}

TEST(ShowFile, StopAtAPieceDropsTheRestOfTheLine) {
  FileRig r;
  r.settings.pageLength = 6;
  r.state.lineCount = 1;
  r.Write("LONG", "1\n2\n3\n4\n5\n6\n" + std::string(450, 'X') + "\n7\n");
  r.Type("N\r");
  r.displayFiles.ShowFile("LONG");
  std::string out = r.Caller();
  EXPECT_EQ(out.substr(0, 18), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
  EXPECT_NE(out.find("More:"), std::string::npos);
  EXPECT_EQ(out.find('X'), std::string::npos);
  EXPECT_EQ(out.find('7'), std::string::npos);
  EXPECT_EQ(r.state.lineCount, 1000);
}

TEST(ShowFile, FinishesWithTheStatusLineAndClearsAPendingRedraw) {
  FileRig r;
  r.Write("A", "a\n");
  r.state.lineCount = 5;
  r.Type("\x0b");  // the caller's Ctrl-K, received while the line is sent
  r.displayFiles.ShowFile("A");
  EXPECT_EQ(r.sysop.statusDraws, std::vector<int>{0});
  EXPECT_EQ(r.state.lineCount, 1);
}

TEST(ShowFile, StoppedDisplayShowsNothing) {
  FileRig r;
  r.Write("A", "a\n");
  r.state.lineCount = 1000;  // the caller said N at "More:"
  r.displayFiles.ShowFile("A");
  EXPECT_EQ(r.Caller(), "");
  EXPECT_TRUE(r.sysop.statusDraws.empty());
}

// ---- the closing screen ----

// The screen shown while the door logs the caller off: the logoff is pending, so an ordinary
// display would not even start.
TEST(ShowFile, ClosingScreenRunsToItsEndWhileTheCallerIsLoggedOff) {
  FileRig r;
  r.flags.logoffRequested = true;
  r.settings.pageLength = 6;  // a page pause would come after six lines
  r.state.lineCount = 1;
  std::string file = ";Goodbye\n";
  std::string expected = " Goodbye\r\n";
  for (int i = 1; i <= 30; ++i) {
    file += "line " + std::to_string(i) + " $YES$\n";
    expected += "line " + std::to_string(i) + " YES\r\n";
  }
  r.Write("LOGOFF", file);
  r.displayFiles.ShowFile("LOGOFF", DisplayMode::Closing);
  EXPECT_EQ(r.Caller(), expected);
}

TEST(ShowFile, ClosingScreenEndsWhenTheCarrierIsLost) {
  FileRig r;
  r.flags.logoffRequested = true;
  std::string file;
  for (int i = 1; i <= 3000; ++i) file += "line " + std::to_string(i) + "\n";
  r.Write("LOGOFF", file);
  r.traffic->hangUpAfterSent = 4000;
  r.displayFiles.ShowFile("LOGOFF", DisplayMode::Closing);
  const std::string sent = r.Caller();
  EXPECT_LT(sent.size(), 8000u);
  // The local screen shows what the door went on to show: not the file's end.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(r.console.Screen().RowText(row).find("line 3000"), std::string::npos) << row;
  }
  EXPECT_NE(sent.find("line 1\r\n"), std::string::npos);
}

TEST(ShowFile, ClosingScreenIsNotShownWithoutACarrier) {
  FileRig r;
  r.flags.logoffRequested = true;
  r.traffic->hungUp = true;
  r.Write("LOGOFF", "Goodbye\n");
  r.displayFiles.ShowFile("LOGOFF", DisplayMode::Closing);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(r.console.Screen().RowText(row).find("Goodbye"), std::string::npos) << row;
  }
}

// ---- help files ----

const std::string kHelp =
    "General help\n"
    "~\n"
    ":MORE\n"
    "More help\n"
    "~\n"
    ":MORE NS\n"
    "Nonstop help\n"
    "~\n";

struct HelpCase {
  const char* what;
  std::string stacked;  // the words typed after "?"
  std::string typed;    // the caller's answers to the topic prompts
  std::string expected;
};

TEST(ShowHelp, TopicsAreFoundAndBrowsed) {
  const std::vector<HelpCase> cases = {
      {"no topic: the general help, then Topic:", "", "\r",
       "General help\r\nTopic: (Enter)=none? \r\n\r\n"},
      {"a topic and a subtopic", "", "more\rns\r\r",
       "General help\r\nTopic: (Enter)=none? more\r\n"
       "\r\nMore help\r\n[MORE] Subtopic: (Enter)=none? ns\r\n"
       "\r\nNonstop help\r\n[MORE NS] Subtopic: (Enter)=none? \r\n\r\n"},
      {"typed after the question mark", "MORE", "\r",
       "\r\nMore help\r\n[MORE] Subtopic: (Enter)=none? \r\n\r\n"},
      {"a topic that is not there", "", "xyz\r\r",
       "General help\r\nTopic: (Enter)=none? xyz\r\n"
       "Sorry, help topic not available.\r\n"
       "General help\r\nTopic: (Enter)=none? \r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileRig r;
    r.Write("PROMORE", kHelp);
    r.state.stackedAnswers = c.stacked;
    r.Type(c.typed);
    r.displayFiles.ShowHelp("PROMORE");
    EXPECT_EQ(r.Caller(), c.expected);
    EXPECT_FALSE(r.flags.logoffRequested);
  }
}

TEST(ShowHelp, DoubleTildeAsksForEnterAndStartsAgain) {
  FileRig r;
  r.Write("HELP", "Top\n~~\n");
  r.Type("\r");
  r.waiter.HangUpAt(60'000);  // the second round's prompt waits until the caller is gone
  r.displayFiles.ShowHelp("HELP");
  std::string out = r.Caller();
  const std::string round = "Top\r\n\r\nPress (Enter) to continue: ";
  ASSERT_EQ(out.substr(0, round.size()), round);
  EXPECT_NE(out.find("Top", round.size()), std::string::npos);
  EXPECT_TRUE(r.flags.logoffRequested);
}

TEST(ShowHelp, EndsWhenTheCallEndsEvenWithoutALineEnd) {
  alarm(20);  // a display that never ends fails here instead of hanging the suite
  FileRig r;
  r.Write("HELP", "~");  // no line end, so no page check comes between the rounds
  r.state.stackedAnswers = "GONE";
  r.displayFiles.ShowHelp("HELP");  // nobody answers: the keyboard time-out ends the call
  alarm(0);
  EXPECT_TRUE(r.flags.logoffRequested);
  // The missing topic starts the help again; the topic prompt then gets no answer.
  std::string out = r.Caller();
  ASSERT_NE(out.find("Sorry"), std::string::npos);
  EXPECT_EQ(out.find("Sorry"), out.rfind("Sorry"));
}

TEST(ShowHelp, QuestionMarkAtMoreShowsTheTopicAndAsksAgain) {
  FileRig r;
  r.Write("PROMORE", kHelp);
  r.settings.pageLength = 10;
  r.settings.modeChar = 'K';
  r.state.lineCount = 11;
  r.Type("? MORE\r\rY\r");
  EXPECT_FALSE(r.input.MorePrompt());
  std::string out = r.Caller();
  std::size_t help = out.find("More help\r\n[MORE] Subtopic:");
  ASSERT_NE(help, std::string::npos);
  EXPECT_EQ(out.find("General help"), std::string::npos);
  std::size_t first = out.find("More:");
  ASSERT_LT(first, help);
  EXPECT_NE(out.find("More:", help), std::string::npos);
}

// ---- requests ----

TEST(DisplayRequest, ShowsAnAllowedFileAndRejectsTheRest) {
  struct Case {
    const char* what;
    bool exists;
    bool allowed;
    std::string shown;
    std::vector<std::string> logged;
  };
  const std::vector<Case> cases = {
      {"allowed", true, true, "bulletin\r\n", {}},
      {"not allowed", true, false, "", {"Rejected DISP request: BULL (shown)"}},
      {"missing", false, true, "", {"Rejected DISP request: BULL (shown)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileRig r;
    if (c.exists) r.Write("BULL", "bulletin\n");
    r.sysop.allowed = c.allowed;
    r.displayFiles.DisplayRequest("BULL");
    EXPECT_EQ(r.Caller(), c.shown);
    EXPECT_EQ(r.host.logged, c.logged);
    if (c.exists) {
      EXPECT_EQ(r.sysop.asked, std::vector<std::string>{"BULL|C:\\PCB\\ACCESS.LST"});
    }
  }
}

}  // namespace
}  // namespace qg
