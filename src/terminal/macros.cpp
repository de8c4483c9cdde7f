#include "terminal/macros.h"

#include <array>
#include <bit>
#include <charconv>

#include "util/control_chars.h"
#include "util/dates.h"
#include "util/numbers.h"
#include "util/scan.h"
#include "util/strings.h"
#include "util/text.h"

namespace qg {

namespace {

constexpr int kMaxRestarts = 20;
constexpr std::size_t kMaxValue = 128;
constexpr std::int32_t kUnlimitedK = 32767;
constexpr std::string_view kIfMember = "$IFMEMBER-";

// What a table entry is replaced by.
enum class Kind {
  Word5,         // $5W$
  Word6,         // $6W$
  Long7,         // $7L$
  Single8,       // $8S$
  Trimmed,       // a source text with trailing blanks and control characters removed
  AsStored,      // a source text as it is
  Separators,    // a source number with thousands separators
  KBytes,        // a source byte count shown in K
  RecordDate,    // a source YYMMDD date shown as MM-DD-YY
  DoorNameFile,  // "@" homeDir "\$DOOR.NAM"
  ByteLimit,     // @BYTELIMIT@
  BytesLeft,     // @BYTESLEFT@
  Fixed,         // a constant text
  SystemDate,    // @SYSDATE@
  SystemTime,    // @SYSTIME@
  Color,         // ColorCode of the entry's index
  ClearScreen,   // @CLS@
  ClearToEol,    // $CLREOL$
  NonStop,       // $NONSTOP$
  More,          // @MORE@
  Wait,          // @WAIT@
  BeepNow,       // @BEEP@
  IfMember,      // $IFMEMBER-n
  ColorCodes,    // @X
};

bool IsAction(Kind k) {
  return k == Kind::ClearScreen || k == Kind::ClearToEol || k == Kind::NonStop || k == Kind::More ||
         k == Kind::Wait || k == Kind::BeepNow;
}

// A code character's value: 0-9 and A-F give 0-15; anything else falls outside.
constexpr int CodeValue(char c) {
  int v = static_cast<unsigned char>(c) - 48;
  if (v > 9) v -= 7;
  return v;
}

constexpr std::array<std::string_view, 16> kForeground = {
    ";30",   ";34",   ";32",   ";36",   ";31",   ";35",   ";33",   "",
    ";1;30", ";1;34", ";1;32", ";1;36", ";1;31", ";1;35", ";1;33", ";1"};
constexpr std::array<std::string_view, 16> kBackground = {
    "",   ";44",   ";42",   ";46",   ";41",   ";45",   ";43",   ";47",
    ";5", ";5;44", ";5;42", ";5;46", ";5;41", ";5;45", ";5;43", ";5;47"};

constexpr EscapeText BuildEscape(int background, int foreground) {
  EscapeText e;
  auto add = [&e](std::string_view piece) {
    for (char c : piece) e.bytes[e.length++] = c;
  };
  // ESC [ 0, the foreground's and the background's codes, m.
  add({"\x1b[0", 3});
  add(kForeground[static_cast<std::size_t>(foreground)]);
  add(kBackground[static_cast<std::size_t>(background)]);
  add("m");
  return e;
}

std::string_view EscapeOf(int background, int foreground) {
  return AttributeEscape(static_cast<std::uint8_t>(background * 16 + foreground));
}

std::int32_t NumberOf(std::string_view text) {
  std::string t = Trimmed(text);
  std::int32_t n = 0;
  std::from_chars(t.data(), t.data() + t.size(), n);
  return n;
}

// Removes every occurrence of name (action macros act once per pass).
void RemoveAll(std::string& line, std::string_view name) {
  for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name)) {
    line.erase(at, name.size());
  }
}

}  // namespace

struct MacroExpander::Entry {
  std::string_view name;
  Kind kind;
  Macro macro = Macro::ConnectSpeed;  // the source field, for the kinds that read one
  int index = 0;                      // colour index, or the position in the table
  std::string_view fixed = {};
};

namespace {

using Entry = MacroExpander::Entry;

// The main pass's table, in the order the expander tries it (the order matters: it decides
// which value is met first, and which replacements restart the pass).
constexpr std::size_t kMainNames = 67;

const std::array<Entry, kMainNames>& MainTable() {
  static const std::array<Entry, kMainNames> table = {{
      {"$5W$", Kind::Word5},
      {"$6W$", Kind::Word6},
      {"$7L$", Kind::Long7},
      {"$8S$", Kind::Single8},
      {"$C$", Kind::Trimmed, Macro::ConnectSpeed},
      {"$B$", Kind::Trimmed, Macro::DteSpeed},
      {"$N$", Kind::Separators, Macro::ComPort},
      {"$R$", Kind::AsStored, Macro::ResponseFile},
      {"$@$", Kind::DoorNameFile, Macro::HomeDir},
      {"$FIRST$", Kind::AsStored, Macro::FirstName},
      {"$SCRATCH$", Kind::AsStored, Macro::ScratchFile},
      {"$MAIL$", Kind::AsStored, Macro::MailFile},
      {"$SYSOP$", Kind::Trimmed, Macro::SysopName},
      {"$NAME$", Kind::AsStored, Macro::FullName},
      {"$CONF$", Kind::Separators, Macro::ConferenceShown},
      {"$TIME$", Kind::Separators, Macro::MinutesLeft},
      {"$NODE$", Kind::Trimmed, Macro::NodeNumber},
      {"$CONFNUM$", Kind::Fixed, {}, 0, "0"},
      {"@BOARDNAME@", Kind::Trimmed, Macro::BoardName},
      {"@BYTELIMIT@", Kind::ByteLimit, Macro::DownloadLimitK},
      {"@BYTESLEFT@", Kind::BytesLeft, Macro::DownloadKLeft},
      {"@CITY@", Kind::Trimmed, Macro::City},
      {"@DATAPHONE@", Kind::Trimmed, Macro::DataPhone},
      {"@DAYBYTES@", Kind::KBytes, Macro::DailyDownloadBytes},
      {"@DLBYTES@", Kind::KBytes, Macro::TotalDownloadBytes},
      {"@DLFILES@", Kind::Separators, Macro::Downloads},
      {"@EXPDATE@", Kind::RecordDate, Macro::ExpirationDate},
      {"@FIRST@", Kind::AsStored, Macro::FirstName},
      {"@HOMEPHONE@", Kind::Trimmed, Macro::HomePhone},
      {"@INCONF@", Kind::Fixed, {}, 0, ""},
      {"@LASTDATEON@", Kind::RecordDate, Macro::LastDateOn},
      {"@LASTTIMEON@", Kind::AsStored, Macro::LastTimeOn},
      {"@NUMCALLS@", Kind::Fixed, {}, 0, "-1"},
      {"@NUMTIMESON@", Kind::Separators, Macro::TimesOn},
      {"@SECURITY@", Kind::Separators, Macro::CurrentSecurity},
      {"@SYSDATE@", Kind::SystemDate},
      {"@SYSTIME@", Kind::SystemTime},
      {"@TIMELEFT@", Kind::Separators, Macro::MinutesLeft},
      {"@TIMELIMIT@", Kind::Separators, Macro::TimeLimit},
      {"@TIMEUSED@", Kind::Separators, Macro::MinutesUsed},
      {"@UPBYTES@", Kind::KBytes, Macro::TotalUploadBytes},
      {"@UPFILES@", Kind::Separators, Macro::Uploads},
      {"@USER@", Kind::AsStored, Macro::FullName},
      {"$LASTMSGNO$", Kind::Fixed, {}, 0, "0"},
      {"$MSGCOUNT$", Kind::Fixed, {}, 0, "0"},
      {"$YES$", Kind::Fixed, {}, 0, "YES"},
      {"$NO$", Kind::Fixed, {}, 0, "NO"},
      {"@EVENT@", Kind::AsStored, Macro::EventTime},
      {"$RED$", Kind::Color, {}, 1},
      {"$GREEN$", Kind::Color, {}, 2},
      {"$YELLOW$", Kind::Color, {}, 3},
      {"$BLUE$", Kind::Color, {}, 4},
      {"$MAGENTA$", Kind::Color, {}, 5},
      {"$CYAN$", Kind::Color, {}, 6},
      {"$WHITE$", Kind::Color, {}, 7},
      {"$GRAY$", Kind::Color, {}, 8},
      {"$DEFAULT$", Kind::Color, {}, 0},
      {"@CLS@", Kind::ClearScreen},
      {"$CLREOL$", Kind::ClearToEol},
      {"$NONSTOP$", Kind::NonStop},
      {"@MORE@", Kind::More},
      {"@WAIT@", Kind::Wait},
      {kIfMember, Kind::IfMember},
      {"$PLAY$", Kind::AsStored, Macro::StartDir},
      {"@X", Kind::ColorCodes},
      {"@BEEP@", Kind::BeepNow},
      {"@BPS@", Kind::Trimmed, Macro::ConnectSpeed},
  }};
  return table;
}

// The text parameters, replaced after the main pass.
constexpr std::array<std::string_view, 3> kTextParameters = {"$2$", "$3$", "$4$"};
constexpr std::size_t kNames = kMainNames + kTextParameters.size();

// A set of the names of the table (by their place in it) and of the text parameters after them.
class NameSet {
 public:
  void Add(std::size_t i) { words_[i / 64] |= std::uint64_t{1} << (i % 64); }
  bool Empty() const {
    for (std::uint64_t w : words_) {
      if (w != 0) return false;
    }
    return true;
  }
  bool Has(std::size_t i) const { return (words_[i / 64] >> (i % 64)) & 1u; }
  // The first name from place i on; kNames when there is none.
  std::size_t FirstFrom(std::size_t i) const {
    for (std::size_t w = i / 64; w < words_.size(); ++w) {
      std::uint64_t bits = words_[w];
      if (w == i / 64) bits &= ~std::uint64_t{0} << (i % 64);
      if (bits != 0) return w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    }
    return kNames;
  }

 private:
  std::array<std::uint64_t, (kNames + 63) / 64> words_{};
};

// The names of the table, by the sign they begin with and the character after it: the names a
// line holds are found in one pass over its signs, and a display file full of prices and
// addresses costs one look at each sign.
class NameIndex {
 public:
  NameIndex() {
    for (std::size_t i = 0; i < kNames; ++i) {
      Bucket& bucket = buckets_[Place(NameAt(i)[0], NameAt(i)[1])];
      bucket.texts[bucket.count] = NameAt(i);
      bucket.names[bucket.count++] = static_cast<std::uint8_t>(i);
    }
  }

  static std::string_view NameAt(std::size_t i) {
    const auto& table = MainTable();
    return i < table.size() ? table[i].name : kTextParameters[i - table.size()];
  }

  // Whether the text at p continues as name does from its place from on.
  static bool SameFrom(const char* p, std::string_view name, std::size_t from) {
    for (std::size_t i = from; i < name.size(); ++i) {
      if (p[i] != name[i]) return false;
    }
    return true;
  }

  // Every name that occurs in the text.
  NameSet Found(std::string_view text) const {
    NameSet found;
    ForEachOfEitherBefore(text.data(), Signable(text), '$', '@', kAfterSignFirst, kAfterSignLast,
                          [&](std::size_t at) { AddNamesAt(text, at, found); });
    return found;
  }

  // Every name that begins at one of the places signs of the text; the others are not looked at.
  NameSet FoundAt(std::string_view text, std::span<const std::uint16_t> signs) const {
    NameSet found;
    const std::size_t n = Signable(text);
    for (const std::uint16_t at : signs) {
      if (at < n && (text[at] == '$' || text[at] == '@')) AddNamesAt(text, at, found);
    }
    return found;
  }

 private:
  // The most names of the table that share their first two characters ($C$, $CONF$, $CONFNUM$,
  // $CYAN$, $CLREOL$).
  static constexpr std::size_t kMostAlike = 6;
  struct Bucket {
    std::uint8_t count = 0;
    std::array<std::uint8_t, kMostAlike> names{};
    std::array<std::string_view, kMostAlike> texts{};
  };
  // How many of the text's bytes may begin a name: a name has two characters at least, so a sign
  // in the last byte begins none.
  static std::size_t Signable(std::string_view text) { return text.empty() ? 0 : text.size() - 1; }

  // Adds the names that begin at the sign at place at (followed by a byte of the text).
  void AddNamesAt(std::string_view text, std::size_t at, NameSet& found) const {
    const char* p = text.data();
    const Bucket& bucket = buckets_[Place(p[at], p[at + 1])];
    for (std::size_t k = 0; k < bucket.count; ++k) {
      const std::string_view name = bucket.texts[k];
      // Both first characters are the bucket's; the rest is compared when it fits (names are
      // short, and most differ at their third character).
      if (name.size() <= text.size() - at && SameFrom(p + at, name, 2)) found.Add(bucket.names[k]);
    }
  }

  static std::size_t Place(char sign, char next) {
    return (sign == '@' ? 256u : 0u) + static_cast<unsigned char>(next);
  }
  std::array<Bucket, 512> buckets_{};
};

const NameIndex& Names() {
  static const NameIndex index;
  return index;
}

}  // namespace

constexpr std::array<EscapeText, 256> kAttributeEscapes = [] {
  std::array<EscapeText, 256> all{};
  for (int b = 0; b < 16; ++b)
    for (int f = 0; f < 16; ++f) all[static_cast<std::size_t>(b * 16 + f)] = BuildEscape(b, f);
  return all;
}();

constexpr std::array<std::uint8_t, 256> kCodeValues = [] {
  std::array<std::uint8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    const int v = CodeValue(static_cast<char>(c));
    values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(v >= 0 && v <= 15 ? v : 16);
  }
  return values;
}();

std::vector<std::string_view> MacroNames() {
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < kNames; ++i) names.push_back(NameIndex::NameAt(i));
  return names;
}

NameBeginnings::NameBeginnings() {
  const auto add = [this](std::string_view name, unsigned char third) {
    const unsigned s = static_cast<unsigned char>(name[1] - kAfterSignFirst);
    thirds_[name[0] == '@'][s][third / 64] |= std::uint64_t{1} << (third % 64);
  };
  for (std::size_t i = 0; i < kNames; ++i) {
    const std::string_view name = NameIndex::NameAt(i);
    if (name.size() == 2) {
      for (unsigned third = 0; third < 256; ++third) add(name, static_cast<unsigned char>(third));
      continue;
    }
    add(name, static_cast<unsigned char>(name[2]));
    add(name, static_cast<unsigned char>(kCr));
    add(name, '@');
  }
}

const NameBeginnings& MacroNameBeginnings() {
  static const NameBeginnings beginnings;
  return beginnings;
}

namespace {

std::vector<std::string_view> NamesOf(const NameSet& found) {
  std::vector<std::string_view> names;
  for (std::size_t i = found.FirstFrom(0); i < kNames; i = found.FirstFrom(i + 1)) {
    names.push_back(NameIndex::NameAt(i));
  }
  return names;
}

}  // namespace

std::vector<std::string_view> MacroNamesIn(std::string_view text) {
  return NamesOf(Names().Found(text));
}

std::vector<std::string_view> MacroNamesIn(std::string_view text,
                                           std::span<const std::uint16_t> signs) {
  return NamesOf(Names().FoundAt(text, signs));
}

std::string_view ColorCodeEscape(std::string_view code) {
  if (code.size() < 4) return {};
  int background = CodeValue(code[2]);
  int foreground = CodeValue(code[3]);
  if (background < 0 || background > 15 || foreground < 0 || foreground > 15) return {};
  return EscapeOf(background, foreground);
}

std::string NumberWithSeparators(std::int32_t n) {
  return GroupThousands(std::to_string(n));
}

std::string ByteCountText(const std::uint8_t mbf[8]) {
  std::int32_t k = MbfDoubleToLong(mbf) / 1024;
  return GroupThousands(Cut(std::to_string(k) + "k", 8));
}

std::string RecordDateText(std::string_view yymmdd) {
  std::string d(yymmdd.substr(0, 6));
  d.resize(6, ' ');
  return d.substr(2, 2) + "-" + d.substr(4, 2) + "-" + d.substr(0, 2);
}

MacroExpander::MacroExpander(TerminalState& state, const MessageParams& params,
                             const MacroSource& source, const Clock& clock, MacroActions& actions)
    : state_(state), params_(params), source_(source), clock_(clock), actions_(actions) {}

bool MacroExpander::ExpandMacros(std::string& text) {
  return Expand(text, std::nullopt);
}

bool MacroExpander::ExpandMacros(std::string& text, std::span<const std::uint16_t> signs) {
  return Expand(text, signs);
}

bool MacroExpander::Expand(std::string& text, std::optional<std::span<const std::uint16_t>> signs) {
  if (text.size() > kMaxText) text.resize(kMaxText);
  // Most lines of a display file hold no name, and are left as they are after one look at
  // their signs.
  const NameIndex& names = Names();
  NameSet found = signs ? names.FoundAt(text, *signs) : names.Found(text);
  if (found.Empty()) return false;
  if (actions_.KeepBraceTexts() && text.front() == '{') return false;

  std::string& line = text;  // expanded in place
  int restarts = 1;
  bool replaced = false;
  const auto& table = MainTable();
  // Each name of the table in turn that the line holds, as a search for every name would find.
  for (std::size_t i = found.FirstFrom(0); i < table.size(); i = found.FirstFrom(i + 1)) {
    // An entry that replaced nothing left the line as it was, and the names it holds.
    if (!ReplaceEntry(line, table[i])) continue;
    replaced = true;
    found = names.Found(line);
    if (i >= 1 && restarts < kMaxRestarts) {
      ++restarts;
      i = static_cast<std::size_t>(-1);  // the pass starts again at the first entry
    }
  }
  // The text parameters go in last and are never scanned, so a file name stays as it is.
  const std::string_view values[] = {params_.p2, params_.p3, params_.p4};
  for (std::size_t k = 0; k < kTextParameters.size(); ++k) {
    if (!found.Has(table.size() + k)) continue;
    if (ReplaceAll(line, kTextParameters[k], values[k]) > 0) {
      found = names.Found(line);
      replaced = true;
    }
  }
  if (line.size() > kMaxText) line.resize(kMaxText);
  return replaced;
}

// Puts the entry's value in place; false when nothing was replaced (a value whose source was
// never set stays in the text and does not restart the pass).
bool MacroExpander::ReplaceEntry(std::string& line, const Entry& entry) {
  if (IsAction(entry.kind)) return ReplaceAction(line, entry);
  if (entry.kind == Kind::ColorCodes) return ReplaceColorCodes(line);
  if (entry.kind == Kind::IfMember) return ReplaceIfMember(line);
  std::optional<std::string> value = Replacement(entry);
  if (!value) return false;
  ReplaceAll(line, entry.name, Cut(*value, kMaxValue));
  return true;
}

bool MacroExpander::ReplaceAction(std::string& line, const Entry& entry) {
  std::string value;
  switch (entry.kind) {
    case Kind::ClearScreen:
      // The home as for ClearScreen; the form feed clears a terminal without ANSI, after the
      // codes it would otherwise show.
      value = {kEsc, '[', '2', 'J', kEsc, '[', 'H', '\f'};
      state_.lineCount = 1;
      break;
    case Kind::ClearToEol:
      value = {kEsc, '[', 'K'};
      break;
    case Kind::NonStop:
      state_.lineCount = -30000;
      break;
    case Kind::More:
      actions_.ClearCursorMoved();
      state_.lineCount = static_cast<std::int16_t>(source_.PageLength() + 1);
      break;
    case Kind::Wait:
      actions_.WaitForEnter();
      break;
    case Kind::BeepNow:
      actions_.Beep();
      break;
    default:
      break;
  }
  ReplaceAll(line, entry.name, value);
  RemoveAll(line, entry.name);
  return true;
}

bool MacroExpander::ReplaceColorCodes(std::string& line) {
  for (std::size_t at = line.find("@X"); at != std::string::npos; at = line.find("@X")) {
    std::string code = line.substr(at, 4);
    std::string_view escape = ColorCodeText(code);
    if (ReplaceAll(line, code, escape) == 0) break;
  }
  return true;
}

std::string_view MacroExpander::ColorCodeText(std::string_view code) {
  std::uint8_t attribute = 0;
  return ColorCodeText(code, attribute);
}

// Only "0" has the value 0 and only "F" the value 15, so @X00 and @XFF are the codes whose
// values are both 0 or both 15.
std::string_view MacroExpander::AnyColorCodeText(std::string_view code, std::uint8_t& attribute) {
  const bool whole = code.size() == 4 && code[0] == '@' && code[1] == 'X';
  const int background = code.size() >= 4 ? CodeValue(code[2]) : -1;
  const int foreground = code.size() >= 4 ? CodeValue(code[3]) : -1;
  if (whole && background == 0 && foreground == 0) {
    state_.savedAttribute = actions_.LocalAttribute();
    return {};
  }
  if (!state_.ansiColor) return {};
  if (whole && background == 15 && foreground == 15) {
    attribute = state_.savedAttribute;
    return AttributeEscape(attribute);
  }
  if (background < 0 || background > 15 || foreground < 0 || foreground > 15) return {};
  attribute = static_cast<std::uint8_t>(background << 4 | foreground);
  return AttributeEscape(attribute);
}

// $IFMEMBER- is followed by a conference number and one closing character, all removed. Only
// the occurrence found is answered; a later one keeps its own digits for the next pass.
bool MacroExpander::ReplaceIfMember(std::string& line) {
  std::size_t at = line.find(kIfMember);
  std::size_t after = at + kIfMember.size();
  std::int32_t conference = 0;
  while (after < line.size() && line[after] >= '0' && line[after] <= '9') {
    if (conference < 100000) conference = conference * 10 + (line[after] - '0');
    line.erase(after, 1);
  }
  if (after < line.size()) line.erase(after, 1);
  if (conference > source_.HighestConference()) return true;  // the next pass looks again
  line.replace(at, kIfMember.size(), source_.IsMember(conference) ? "YES" : "NO ");
  line = Cut(line, kMaxText);
  return true;
}

std::optional<std::string> MacroExpander::SourceValue(Macro m) const {
  return source_.Value(m);
}

std::optional<std::string> MacroExpander::Replacement(const Entry& entry) {
  switch (entry.kind) {
    case Kind::Word5:
      return GroupThousands(WordText(params_.p5W));
    case Kind::Word6:
      return GroupThousands(WordText(params_.p6W));
    case Kind::Long7:
      return GroupThousands(LongText(params_.p7L));
    case Kind::Single8:
      return GroupThousands(MbfSingleText(params_.p8S));
    case Kind::Fixed:
      return std::string(entry.fixed);
    case Kind::SystemDate:
      return DateText(clock_);
    case Kind::SystemTime:
      return TimeText(clock_);
    case Kind::Color:
      return actions_.ColorCode(entry.index);
    default:
      break;
  }
  std::optional<std::string> value = SourceValue(entry.macro);
  if (!value) return std::nullopt;
  switch (entry.kind) {
    case Kind::Trimmed:
      return TrimmedRight(*value);
    case Kind::Separators:
      return NumberWithSeparators(NumberOf(*value));
    case Kind::KBytes: {
      std::uint8_t mbf[8] = {};
      for (std::size_t i = 0; i < 8 && i < value->size(); ++i) {
        mbf[i] = static_cast<std::uint8_t>((*value)[i]);
      }
      return ByteCountText(mbf);
    }
    case Kind::RecordDate:
      return RecordDateText(*value);
    case Kind::DoorNameFile:
      return "@" + *value + "\\$DOOR.NAM";
    case Kind::ByteLimit:
      if (NumberOf(*value) == kUnlimitedK) return "Unlimited";
      return GroupThousands(std::to_string(NumberOf(*value)) + "k");
    case Kind::BytesLeft: {
      std::optional<std::string> limit = SourceValue(Macro::DownloadLimitK);
      if (!limit) return std::nullopt;
      if (NumberOf(*limit) == kUnlimitedK) return "Unlimited";
      return GroupThousands(std::to_string(NumberOf(*value)) + "k");
    }
    default:
      return *value;
  }
}

}  // namespace qg
