/*
 * Writes a small but complete bulletin board into a directory: the board's own data and user
 * files, and the door's directory with its configuration, question sets, lists and display texts.
 * The contents are constants here; text passes through DosLines, user records are filled in field
 * by field, and the question sets are built from TOML by the same function that "qgset build"
 * uses. WriteDemoBoard sends everything through a BoardWriter, which collects problems and carries
 * on instead of stopping at the first. The files refer to each other by name, from the
 * configuration to SURVEY and from there to COLOURS, HOBBIES and EXTRA, so a rename has to be made
 * in each place.
 */
#include "qgset/demo_board.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "dosfile/dos_errors.h"
#include "dosfile/shared_files.h"
#include "host/user_record.h"
#include "qgset/build.h"

namespace qg {
namespace {

namespace fs = std::filesystem;

// Text files of a DOS board end their lines in CR LF.
std::string DosLines(const std::vector<std::string_view>& lines) {
  std::string text;
  for (std::string_view line : lines) {
    // The last line gets its CR LF too, and an empty entry becomes a blank line.
    text += line;
    text += "\r\n";
  }
  return text;
}

// PCBOARD.DAT by line position; the lines the door reads get their values, the others stay
// empty.
std::string BoardDat() {
  std::vector<std::string> lines(120);
  // Takes line numbers counted from 1, so at(29, ...) fills lines[28]. The index is not checked: n
  // has to stay within 1 to 120.
  auto at = [&](int n, std::string_view value) { lines[static_cast<std::size_t>(n - 1)] = value; };
  // The door wants "14" at characters 21 and 22 and finds the version by "14.1".
  at(1, "*** PCBoard Version 14.1 ***");
  at(2, "SYSOP");
  at(5, "-1");  // a local call is shown in colour
  at(29, DemoBoardNames::kUsersFile);
  at(30, "C:\\PCB\\MAIN\\CALLER");
  at(52, "NONE");
  for (int n : {57, 61, 71, 78, 81, 82, 90, 112, 116}) at(n, " 0");
  at(89, "10");
  at(91, "1");
  at(93, "30");
  at(94, "QuizGate Demo BBS");
  at(96, ".ZIP");
  at(108, "8");
  at(110, "37;40");
  at(111, "0");
  at(113, "04:00");
  at(114, "5");
  at(119, "0");
  std::string text;
  // Empty lines are written as well; leaving one out would move every later setting to a wrong
  // line number.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The views point at string literals, which live as long as the program, so the table owns
// nothing.
struct DemoCaller {
  std::string_view name;
  std::string_view city;
  std::string_view phone;
  std::uint8_t security;
  std::string_view expires;
};

// The sysop's record plays a newcomer: at level 10, within the maximum upgrade level, so that a
// local call goes through the whole questionnaire and the upgrade.
constexpr DemoCaller kCallers[] = {
    {"SYSOP", "DEMO CITY, DC", "555-0100", 10, "000000"},
    {"ALICE NEWCOMER", "SPRINGFIELD, IL", "555-0111", 10, "000000"},
    {"BOB MEMBER", "PORTLAND, OR", "555-0122", 30, "991231"},
    {"CAROL COSYSOP", "AUSTIN, TX", "555-0133", 100, "000000"},
};

// The file is the records one after another, with no header or separator, in the order of
// kCallers: caller n, counted from 0, starts at byte n * UserRecord::kSize.
std::string UsersFile() {
  std::string bytes;
  for (const DemoCaller& c : kCallers) {
    // A new record for each caller, so that no field carries over from the one before.
    UserRecord r;
    r.Set(UserRecord::kName, c.name);
    r.Set(UserRecord::kCity, c.city);
    r.Set(UserRecord::kPassword, "DEMO");
    r.Set(UserRecord::kDataPhone, c.phone);
    r.Set(UserRecord::kHomePhone, c.phone);
    r.Set(UserRecord::kLastDateOn, "940101");
    r.Set(UserRecord::kLastTimeOn, "12:00");
    r.Set(UserRecord::kExpertMode, 'N');
    r.Set(UserRecord::kLastDirScanDate, "940101");
    r.Set(UserRecord::kSecurityLevel, c.security);
    r.Set(UserRecord::kTimesOn, 1);
    r.Set(UserRecord::kPageLength, 23);
    r.Set(UserRecord::kComment1, "");
    r.Set(UserRecord::kComment2, "");
    r.Set(UserRecord::kExpirationDate, c.expires);
    r.Set(UserRecord::kExpiredSecurityLevel, 10);
    // Each conference is one bit, and conference 0 is the lowest bit of the first byte.
    r.Bytes(UserRecord::kRegisteredConfs)[0] = 1;  // conference 0, the main board
    r.Bytes(UserRecord::kSelectedConfs)[0] = 1;
    // Appended with an explicit length, because a record is binary and may contain zero bytes.
    bytes.append(reinterpret_cast<const char*>(r.data()), UserRecord::kSize);
  }
  return bytes;
}

// The 24 positional lines of the door's configuration.
std::string DoorConfigFile() {
  return DosLines({
      " ",                                                           // 1 serial driver: BIOS
      "QuizGate Demo BBS",                                           // 2 the board's name
      " ",                                                           // 3
      "2",                                                           // 4 stamp comment 2
      " ",                                                           // 5 title screen shown
      "C:\\QUIZ\\INTRO",                                             // 6 intro display file
      "C:\\QUIZ\\THANKS",                                            // 7 closing display file
      DemoBoardNames::kUpgradeLog,                                   // 8 upgrade log
      "SURVEY",                                                      // 9 first question set
      "10",                                                          // 10 maximum upgrade level
      "Would you like to answer a few questions and be upgraded? ",  // 11
      " ",                                                           // 12 confirmation shown
      "Y",                                                           // 13
      "You are already registered, @FIRST@.  Thank you.",            // 14
      "Y",                                                           // 15 comments logged
      "Y",                                                           // 16
      "Y",                                                           // 17
      "N",                                                           // 18
      "20",                                                          // 19 security level
      "60",                                                          // 20 time limit
      "1024",                                                        // 21 download K a day
      "~",                                                           // 22 extra download K
      "30",                                                          // 23 registered 30 days
      "10",                                                          // 24 level after expiry
  });
}

// The raw string lets quotes and backslashes through unchanged, and TOML's single quotes then keep
// the backslashes of the DOS paths. The text starts right after the opening parenthesis, so the
// line numbers in build errors are those of the written SURVEY.toml. The parameter and branch
// names have no extension: COLOURS stands for COLOURS.MNU, HOBBIES for HOBBIES.LST and EXTRA for
// EXTRA.DTA.
constexpr std::string_view kSurveySource =
    R"(# The first question set of the demo board: qgset build SURVEY.toml writes SURVEY.DTA.
conferences = 8

[[question]]
display = 'C:\QUIZ\RULES'
comment = "A few questions about you"
text = "Your city and state?"
min = 3
max = 24
type = "B"
record_question = true
record_answer = true
answer_file = 'C:\QUIZ\ANSWERS\SURVEY.ANS'
answer_kind = "ANS"

[[question]]
text = "Your voice phone number?"
min = 7
max = 13
type = "D"
record_question = true
record_answer = true

# The choices of COLOURS.MNU decide; red earns more minutes and conference 3.
[[question]]
text = "Your favourite colour: red, green or blue?"
min = 3
max = 10
type = "M"
parameter = "COLOURS"
record_question = true
record_answer = true

# An answer found in HOBBIES.LST earns 512 K of extra downloads.
[[question]]
text = "Your hobby (reading, chess, music, hiking, radio)?"
min = 3
max = 30
type = "L"
parameter = "HOBBIES"
upgrade = true
values = ["~", "~", "~", "+512", "~", "~"]
record_question = true
record_answer = true

# "Y" calls the set EXTRA and comes back to the next question.
[[question]]
comment = "Supporters get more time and a year's registration"
text = "Would you like to support the board (Y/N)?"
min = 1
max = 1
type = "W"
parameter = "Y"
branch = "EXTRA"
return = true
record_question = true
record_answer = true

# The answer also goes into the first comment of the caller's record.
[[question]]
text = "Anything you would like to tell the sysop?"
min = 1
max = 30
type = "N1"
record_question = true
record_answer = true
)";

constexpr std::string_view kExtraSource =
    R"(# The set that SURVEY calls for supporters: qgset build EXTRA.toml writes EXTRA.DTA.
conferences = 8

# A verified VISA or Mastercard number replaces the configured upgrade and registers the
# caller in conferences 1 and 2.
[[question]]
comment = "Thank you for your support"
text = "Your card number (VISA or Mastercard)?"
min = 13
max = 19
type = "V"
parameter = "VM"
upgrade = true
values = ["30", "90", "2048", "~", "365", "20"]
conference_flags = [1, 2]
record_question = true
record_answer = true
answer_file = 'C:\QUIZ\ANSWERS\EXTRA.CDF'
answer_kind = "CDF"

[[question]]
text = "The name on the card?"
min = 3
max = 25
type = "B"
record_question = false
record_answer = true
)";

// The +15 stands in the second place, that of the minutes. The survey accepts colour answers of 3
// to 10 characters, so RED just reaches the minimum; a longer or shorter choice would need those
// limits changed.
constexpr std::string_view kColoursSource =
    R"(# The choices of the colour question: qgset build COLOURS.toml writes COLOURS.MNU.
# Answers are compared in upper case, so the texts are written in upper case.
conferences = 8

[[choice]]
text = "RED"
upgrade = true
values = ["~", "+15", "~", "~", "~", "~"]
conference_flags = [3]

[[choice]]
text = "GREEN"

[[choice]]
text = "BLUE"

[[choice]]
text = "~"
)";

// The same five hobbies that the survey's question offers in lower case; a change to one list
// belongs in the other too.
const std::vector<std::string_view> kHobbies = {"READING", "CHESS", "MUSIC", "HIKING", "RADIO"};

// Numbers the sysop has been told are cancelled; written with blanks or dashes as they come.
const std::vector<std::string_view> kCancelledCards = {"5105-1051-0510-5100",
                                                       "4000 1234 5678 9010"};

// Shown by the survey's first question, whose display key names this file.
const std::vector<std::string_view> kRules = {
    "A few rules of the demo board:",
    "  1. Answers go to the sysop and into the upgrade log.",
    "  2. A card number is checked, never charged: try 4539 1488 0343 6467.",
    "",
};

// In PCBoard's colour codes @X is followed by two hexadecimal digits, background and foreground.
// The code takes exactly two, so "@X0AA few" is colour 0A and then the words "A few". Coloured
// passages end with @X07, which keeps a colour from running on into the next text.
const std::vector<std::string_view> kIntroColour = {
    "@X1F                      Welcome to QuizGate Demo BBS                      @X07",
    "",
    "@X0EHello @FIRST@@X07, this board was made by @X0Bqgset demo@X07.",
    "@X0AA few questions follow; when you are done your access is upgraded.@X07",
    "",
};
// The same wording without colour codes. The configuration names only this plain file, INTRO; the
// coloured one is stored beside it as INTROG.
const std::vector<std::string_view> kIntroPlain = {
    "                      Welcome to QuizGate Demo BBS",
    "",
    "Hello @FIRST@, this board was made by qgset demo.",
    "A few questions follow; when you are done your access is upgraded.",
    "",
};
const std::vector<std::string_view> kThanksColour = {
    "",
    "@X0BThank you, @FIRST@.@X07 Your upgrade is the one the last screen showed;",
    "it is yours when you return to the board.",
    "",
};
const std::vector<std::string_view> kThanksPlain = {
    "",
    "Thank you, @FIRST@. Your upgrade is the one the last screen showed;",
    "it is yours when you return to the board.",
    "",
};

// Keeps its own copy of the root but only a reference to the problem list, which therefore has to
// outlive the writer.
class BoardWriter {
 public:
  BoardWriter(const fs::path& root, std::vector<std::string>& problems)
      : root_(root), problems_(problems) {}

  void Directory(const fs::path& relative) {
    std::error_code ec;
    // Creates missing parents too, so "PCB/MAIN" also makes PCB, and accepts directories that are
    // already there. The error_code form reports a failure instead of throwing.
    fs::create_directories(root_ / relative, ec);
    if (ec) problems_.push_back((root_ / relative).string() + ": " + ec.message());
  }

  // Replaces a file that already exists, so running the demo again on the same directory restores
  // its original contents.
  void File(const fs::path& relative, std::string_view bytes) {
    int dosError = 0;
    const fs::path path = root_ / relative;
    if (!ReplaceWhole(path.string(), bytes, &dosError))
      problems_.push_back(path.string() + ": cannot write: " + DosErrorText(dosError));
  }

  // The source beside the file built from it.
  void Built(const fs::path& source, std::string_view text, const fs::path& output) {
    // The source is written before it is built, so that it is there to look at if the build
    // reports an error in it.
    File(source, text);
    const BuildResult built = BuildFromSource(text);
    for (const SourceError& e : built.errors)
      problems_.push_back(source.string() + ":" + std::to_string(e.at.line) + ": " + e.message);
    // After a failed build no output is written; the problems added above make WriteDemoBoard
    // answer false.
    if (built.ok()) File(output, built.bytes);
  }

 private:
  fs::path root_;
  std::vector<std::string>& problems_;
};

}  // namespace

bool WriteDemoBoard(const std::string& dir, std::vector<std::string>& problems) {
  // The caller's list may already hold entries, so success means that it has not grown: 2 before
  // and 2 after is true, 2 before and 3 after is false.
  const std::size_t before = problems.size();
  BoardWriter w(dir, problems);
  // Has to be a relative path, because joining an absolute one to the root would discard the root.
  const fs::path quiz(DemoBoardNames::kDoorDir);
  // Directories come first, since writing a file does not create the ones it lies in.
  w.Directory("PCB/MAIN");
  w.Directory(quiz / "ANSWERS");
  w.File("PCB/PCBOARD.DAT", BoardDat());
  w.File("PCB/MAIN/USERS", UsersFile());
  // RunDemo prints DemoBoardNames::kConfigFile in its sample commands, so that constant has to
  // name this file.
  w.File(quiz / "QUIZGATE.CFG", DoorConfigFile());
  w.Built(quiz / "SURVEY.toml", kSurveySource, quiz / "SURVEY.DTA");
  w.Built(quiz / "EXTRA.toml", kExtraSource, quiz / "EXTRA.DTA");
  w.Built(quiz / "COLOURS.toml", kColoursSource, quiz / "COLOURS.MNU");
  w.File(quiz / "HOBBIES.LST", DosLines(kHobbies));
  w.File(quiz / "CARD.CAN", DosLines(kCancelledCards));
  w.File(quiz / "RULES", DosLines(kRules));
  w.File(quiz / "INTRO", DosLines(kIntroPlain));
  w.File(quiz / "INTROG", DosLines(kIntroColour));
  w.File(quiz / "THANKS", DosLines(kThanksPlain));
  w.File(quiz / "THANKSG", DosLines(kThanksColour));
  return problems.size() == before;
}

}  // namespace qg
