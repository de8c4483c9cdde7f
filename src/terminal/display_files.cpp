#include "terminal/display_files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <span>

#include "dosfile/door_flags.h"
#include "terminal/display.h"
#include "terminal/input.h"
#include "terminal/macros.h"
#include "terminal/output.h"
#include "terminal/pen_mark.h"
#include "terminal/serial_line.h"
#include "terminal/terminal_state.h"
#include "util/control_chars.h"
#include "util/scan.h"
#include "util/strings.h"
#include "util/text.h"

namespace qg {

namespace {

constexpr std::size_t kMaxName = 50;
constexpr std::size_t kMaxBaseName = 8;
constexpr std::size_t kMaxExtension = 4;
constexpr std::string_view kNoMacros = "$NOMACS$";
constexpr std::string_view kHelpFile = "$HELPFILE$";
constexpr std::string_view kNoAnswer = "\xE3";

// The bytes of a display file that are looked at one by one: line ends, Ctrl-Z, and the "@" of a
// colour code.
constexpr std::array<bool, 256> kLooked = [] {
  std::array<bool, 256> looked{};
  looked[kCr] = looked[kLf] = looked[kCtrlZ] = looked['@'] = true;
  return looked;
}();

// The two characters of a colour code looked up at once: high[b] | low[f] is the attribute when
// both are code characters other than "@" (which a display file's line looks at first), and
// from 0x100 on when either is not.
struct CodeHalves {
  std::array<std::uint16_t, 256> high{};
  std::array<std::uint16_t, 256> low{};
};
const CodeHalves kNoCodeHalves = [] {
  CodeHalves none;
  none.high.fill(0x100);
  none.low.fill(0x100);
  return none;
}();
const CodeHalves kCodeHalves = [] {
  CodeHalves halves;
  for (std::size_t c = 0; c < 256; ++c) {
    const unsigned value = kCodeValues[c];
    const bool code = value < 16 && c != '@';
    halves.high[c] = static_cast<std::uint16_t>(code ? value << 4 : 0x100);
    halves.low[c] = static_cast<std::uint16_t>(code ? value : 0x100);
  }
  return halves;
}();

std::string SecurityDigits(std::int16_t security) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", std::clamp<int>(security, 0, 999));
  return digits;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string SecurityVariant(std::string_view name, std::int16_t security, std::size_t minLength) {
  std::size_t slash = name.find_last_of("\\/:");
  std::string_view dir = slash == std::string_view::npos ? "" : name.substr(0, slash + 1);
  std::string_view rest = name.substr(dir.size());
  std::size_t dot = rest.find('.');
  std::string_view base = rest.substr(0, std::min(dot, kMaxBaseName));
  std::string_view ext = dot == std::string_view::npos ? "" : rest.substr(dot, kMaxExtension);
  if (base.size() <= minLength || static_cast<unsigned char>(base[2]) <= '9') return {};
  std::string variant(dir);
  variant += SecurityDigits(security);
  variant += base.substr(3);
  variant += ext;
  return Cut(variant, kMaxName);
}

std::vector<std::string> DisplayFileCandidates(std::string_view name, bool ansiColor,
                                               std::string_view language, std::int16_t security) {
  std::vector<std::string> suffixes;
  if (ansiColor) {
    suffixes.push_back("G" + std::string(language));
    suffixes.push_back("G");
  }
  suffixes.emplace_back(language);
  suffixes.emplace_back();

  std::vector<std::string> names;
  for (const std::string& suffix : suffixes) {
    std::string candidate = std::string(name) + suffix;
    std::size_t minLength = StartsWith(suffix, "G") ? 4 : 3;
    std::string variant = SecurityVariant(candidate, security, minLength);
    if (!variant.empty()) names.push_back(variant);
    names.push_back(candidate);
  }
  return names;
}

// The state of one display while it runs.
class DisplayFiles::Showing {
 public:
  Showing(DisplayFiles& owner, int handle, DisplayMode mode, MemoryBlock& buffer)
      : owner_(owner),
        display_(owner.display_),
        input_(owner.input_),
        files_(owner.files_),
        flags_(owner.flags_),
        state_(owner.display_.state()),
        handle_(handle),
        mode_(mode),
        buffer_(buffer) {}

  void Run() {
    if (mode_ == DisplayMode::Help && !state_.stackedAnswers.empty()) {
      showing_ = false;  // the words typed after "?" name the topic
      topic_ = Cut(state_.stackedAnswers.str(), kMaxTopicPath);
    }
    while (GoesOn()) {
      state_.currentColor.clear();  // a page pause here sends no colour back afterwards
      if (!owner_.byteByByte_ && AppendRunsAndCodes()) continue;
      int c = NextByte();
      if (c < 0 || c == kCtrlZ) {
        EndOfFile();
      } else if (c == kLf) {
        LineStep();
      } else if (c != kCr) {
        Append(static_cast<char>(c));
      }
    }
    FlushPiece();
  }

 private:
  // A help file can send the reading back to its top; once the call is ending nothing answers
  // its prompts, so the display ends too. The closing screen is shown while the call ends: only
  // the caller's line going stops it.
  bool GoesOn() const {
    return !ended_ && (mode_ == DisplayMode::Closing || !flags_.logoffRequested);
  }

  int NextByte() {
    if (at_ == filled_) {
      std::int32_t n = files_.dos_read(handle_, buffer_.data(), buffer_.size());
      if (n <= 0) return -1;
      at_ = 0;
      filled_ = static_cast<std::size_t>(n);
    }
    return buffer_.data()[at_++];
  }

  // What ended a taking: nothing (the rest is left to the next look), the line feed (the line
  // is stepped), a line grown too long by a code (it is checked), or a code that gave nothing
  // (what came before it may begin a code with what follows: the next look checks the line).
  enum class After { Nothing, LineEnd, TooLong, CodeGone };

  // Takes what needs no look of its own, one after the other: runs of plain bytes (up to the
  // next line end, Ctrl-Z or "@", and no further than the line has room for), the carriage
  // returns, which show nothing, the signs that begin no colour code, and colour codes whole in
  // the read block, each converted as its four characters one by one would be. Only while no
  // colour code can be completing at the line's end: nothing taken here can begin one (a run
  // holds no "@", a sign is taken with what shows it begins no code, a code becomes an escape).
  // The line is written where it stays until it is shown. At the line feed the line is stepped,
  // and the next one is taken in the same call, after what the loop in Run does before each look
  // (the display may have ended; the colour is forgotten before the next page check). A line
  // grown too long by a code is checked and shown in a piece or ends the display, and goes back
  // to the loop, as does anything else. False when nothing was taken.
  bool AppendRunsAndCodes() {
    const char* const block = reinterpret_cast<const char*>(buffer_.data());
    bool took = false;
    while (at_ != filled_ && !CodeMayComplete()) {
      const char* in = block + at_;
      const char* const end = block + filled_;
      const std::size_t base = lineSize_;
      char* const first = line_.data() + base;
      char* out = first;
      // Up to here the line has room; a code may write its escape's block beyond.
      char* const full = first + (base < kLongLine ? kLongLine - base : 0);
      After after = TakeBlocks(in, end, out, full, base);
      if (after == After::Nothing) {
        const char* const careful = in;
        after = TakeCarefully(in, end, out, first, full, base);
        // What is taken one stop at a time has its signs looked for by the whole line's search,
        // and its controls by those who follow the line.
        if (in != careful) signsKnown_ = controlsKnown_ = false;
      }
      lineSize_ = static_cast<std::size_t>(out - line_.data());
      took = took || in != block + at_;
      at_ = static_cast<std::size_t>(in - block);
      if (after == After::TooLong) CheckLineLength();
      if (after != After::LineEnd) break;
      LineStep();
      if (!GoesOn()) break;
      state_.currentColor.clear();
    }
    return took;
  }

  // Takes whole blocks of sixteen while the read block and the line have room to spare for all
  // that a block's stops can make of it: each block is copied to the line once, and its stops,
  // found together, are handled in place, the rest of the block copied again after each that
  // changes its length (a carriage return, a colour code). Each "$" or "@" put on the line that
  // may begin a macro's name is noted where it stands, and so is each byte that may be more than
  // a character to draw (a display file's own escapes and controls). It ends at the line feed
  // (taken) or at anything that needs the careful look (left at in). Made inside its one caller: a
  // plain line's reading is short, and a call of its own would cost it much of that.
  [[gnu::always_inline]] After TakeBlocks(const char*& in, const char* end, char*& out, char* full,
                                          std::size_t base) {
    const char* block = in;
    // Where the byte read at block + k goes: dst + k, until a carriage return or a code in the
    // block moves what follows.
    char* dst = out;
    // The place on the line of a byte put at p is p - origin.
    const std::uintptr_t origin = reinterpret_cast<std::uintptr_t>(out) - base;
    PenMark* mark = marks_.data() + markCount_;
    PenMark* const marksEnd = marks_.data() + marks_.size();
    std::uint16_t* sign = signs_.data() + signCount_;
    std::uint16_t* const signsEnd = signs_.data() + signs_.size();
    std::uint16_t* control = controls_.data() + controlCount_;
    std::uint16_t* const controlsEnd = controls_.data() + controls_.size() - 1;  // room for kEnd
    // Without colour no code is a common one.
    const CodeHalves& halves = state_.ansiColor ? kCodeHalves : kNoCodeHalves;
    const NameBeginnings& names = names_;
    const auto place = [origin](const char* p) {
      return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p) - origin);
    };
    After after = After::Nothing;
    bool taking = true;
    while (taking && end - block >= kReadAhead && full - dst >= kLineAhead) {
      // A "$" before a carriage return may come to stand before a name's character.
      // Line ends and Ctrl-Z are among the bytes that may be more than a character to draw.
      unsigned stops = MaybeControlOrMask16(block, '@') |
                       SignsBefore16(block, '$', kAfterSignFirst, kAfterSignLast, kCr);
      Copy16(dst, block);
      std::size_t step = 16;  // to the next block: further when a code ends in it
      while (stops != 0) {
        const unsigned k = static_cast<unsigned>(std::countr_zero(stops));
        stops &= stops - 1;
        const char* const at = block + k;
        char* const put = dst + k;
        if (*at == '@' && at[1] == 'X') {
          const unsigned attribute = halves.high[static_cast<unsigned char>(at[2])] |
                                     halves.low[static_cast<unsigned char>(at[3])];
          std::size_t length;
          if (attribute - 1 < 0xFE) {
            // The common code, neither 00 nor FF: its escape, marked with its attribute. Its
            // own characters hold no stop.
            const EscapeText& escape = kAttributeEscapes[attribute];
            std::memcpy(put, &escape, sizeof escape);
            length = escape.length;
            if (mark != marksEnd) {
              *mark++ = {place(put), static_cast<std::uint8_t>(length),
                         static_cast<std::uint8_t>(attribute)};
            } else {
              controlsKnown_ = false;  // the escape's ESC stands unmarked
            }
          } else if (Looked(at[2]) || Looked(at[3])) {
            block = at;
            dst = put;
            taking = false;
            break;
          } else {
            markCount_ = static_cast<std::size_t>(mark - marks_.data());
            length = PutColourCode(std::string_view(at, 4), put, place(put));
            mark = marks_.data() + markCount_;
            stops &= ~0u << (k + 4);  // a "$" among its characters goes with it
            if (length == 0) {
              block = at + 4;
              dst = put;
              after = After::CodeGone;
              taking = false;
              break;
            }
          }
          dst += static_cast<std::ptrdiff_t>(length) - 4;
          if (k > 12) step = k + 4;
          Copy16(put + length, at + 4);
        } else if (*at == '@') {
          if (at[1] != '@' && Looked(at[1])) {
            block = at;  // a sign before a line end or Ctrl-Z
            dst = put;
            taking = false;
            break;
          }
          // A sign that begins no code stays as it is ("@@": the second is looked at in turn).
          if (MayBeginName(names, at)) NoteSign(sign, signsEnd, place(put));
        } else if (*at == '$') {
          if (MayBeginName(names, at)) NoteSign(sign, signsEnd, place(put));
        } else if (*at == kCr && at[1] != kLf) {
          --dst;
          Copy16(put, at + 1);
        } else if (*at == kCr) {
          block = at + 2;  // the line's end, the carriage return shown by the line step
          dst = put;
          after = After::LineEnd;
          taking = false;
          break;
        } else if (*at != kLf && *at != kCtrlZ) {
          NoteControl(control, controlsEnd, place(put));
        } else {
          // The line feed ends the line and shows nothing; Ctrl-Z is left to the end's look.
          const bool lineFeed = *at == kLf;
          block = lineFeed ? at + 1 : at;
          dst = put;
          after = lineFeed ? After::LineEnd : After::Nothing;
          taking = false;
          break;
        }
      }
      if (taking) {
        block += step;
        dst += step;
      }
    }
    in = block;
    out = dst;
    markCount_ = static_cast<std::size_t>(mark - marks_.data());
    signCount_ = static_cast<std::size_t>(sign - signs_.data());
    controlCount_ = static_cast<std::size_t>(control - controls_.data());
    return after;
  }

  // Notes a byte that may be more than a character to draw at place at of the line.
  void NoteControl(std::uint16_t*& control, const std::uint16_t* controlsEnd, std::uint16_t at) {
    if (control != controlsEnd) {
      *control++ = at;
    } else {
      controlsKnown_ = false;
    }
  }

  // Notes a sign that may begin a macro's name at place at of the line.
  void NoteSign(std::uint16_t*& sign, const std::uint16_t* signsEnd, std::uint16_t at) {
    if (sign != signsEnd) {
      *sign++ = at;
    } else {
      signsKnown_ = false;
    }
  }

  // Whether the sign at at, as the line will hold it, may begin a macro's name: a carriage
  // return after it is dropped, and a sign after it may begin a code that gives nothing.
  static bool MayBeginName(const NameBeginnings& names, const char* at) {
    if (at[1] == kCr) return true;
    if (at[1] == '@' && at[2] == 'X') return true;
    return names.Has(at[0], at[1], at[2]);
  }

  // Takes one stop at a time, with the line's room and the read block's end looked at each time.
  After TakeCarefully(const char*& in, const char* end, char*& out, char* first, char* full,
                      std::size_t base) {
    for (;;) {
      const std::size_t run =
          CopyUntilAny(in, std::min<std::size_t>(end - in, full - out), out, kCr, kLf, kCtrlZ, '@');
      in += run;
      out += run;
      if (in == end) return After::Nothing;
      if (*in != '@') {
        if (*in == kCr) {
          ++in;
          continue;
        }
        if (*in == kLf) {
          ++in;
          return After::LineEnd;
        }
        return After::Nothing;  // Ctrl-Z, or a plain byte with no room for it
      }
      if (end - in < 2) return After::Nothing;
      const std::size_t room = static_cast<std::size_t>(full - out);
      const char next = in[1];
      if (next == '@') {
        // A sign followed by a sign begins no code; the second is looked at in its turn.
        if (room < 1) return After::Nothing;
        *out++ = '@';
        ++in;
        continue;
      }
      if (next != 'X') {
        // "user@host", "@ $": both go on the line as they are.
        if (Looked(next) || room < 2) return After::Nothing;
        out[0] = '@';
        out[1] = next;
        out += 2;
        in += 2;
        continue;
      }
      if (end - in < 4 || Looked(in[2]) || Looked(in[3]) || room < 3) return After::Nothing;
      const std::size_t length =
          PutColourCode(std::string_view(in, 4), out, base + static_cast<std::size_t>(out - first));
      out += length;
      in += 4;
      if (out > full) return After::TooLong;
      if (length == 0) return After::CodeGone;
    }
  }

  static void Copy16(char* to, const char* from) { std::memcpy(to, from, 16); }

  static bool Looked(char c) { return kLooked[static_cast<unsigned char>(c)]; }

  // A colour code's escape put at out, which is at place at of the line, and marked with its
  // attribute for those who follow the caller's colour; how many bytes the escape has. The
  // escape's whole block of sixteen is written.
  std::size_t PutColourCode(std::string_view code, char* out, std::size_t at) {
    std::uint8_t attribute = 0;
    const std::size_t length = display_.ColorCodeText(code, attribute).size();
    if (length == 0) return 0;
    if (markCount_ < marks_.size()) {
      marks_[markCount_++] = {static_cast<std::uint16_t>(at), static_cast<std::uint8_t>(length),
                              attribute};
    } else {
      controlsKnown_ = false;  // the escape's ESC stands unmarked
    }
    std::memcpy(out, &kAttributeEscapes[attribute], sizeof(EscapeText));
    return length;
  }

  void ClearLine() {
    lineSize_ = 0;
    markCount_ = 0;
    signCount_ = 0;
    signsKnown_ = true;
    controlCount_ = 0;
    controlsKnown_ = true;
  }

  // What a block's taking may read beyond its start: the block, a colour code crossing its end,
  // and the copy of sixteen after that code.
  static constexpr std::ptrdiff_t kReadAhead = 48;
  // The room on the line a block's taking needs, so that no room is looked at within a block: a
  // block makes at most 63 bytes of the line (four codes, each eleven bytes longer as its
  // escape, the last ending in the next block, and three plain bytes before them), and what is
  // written beyond the line's end (a copy of sixteen) stays within the taken block.
  static constexpr std::ptrdiff_t kLineAhead = 64;

  // The line ends in "@", "@X" or "@X" and one character: a colour code that the next
  // characters complete may begin there.
  bool CodeMayComplete() const {
    const std::size_t n = lineSize_;
    const char* end = line_.data() + n;
    return (n >= 1 && end[-1] == '@') || (n >= 2 && end[-2] == '@' && end[-1] == 'X') ||
           (n >= 3 && end[-3] == '@' && end[-2] == 'X');
  }

  void Rewind() {
    files_.dos_lseek(handle_, 0, kSeekStart);
    at_ = filled_ = 0;
  }

  // A help topic that is not there: the help starts again from the top.
  void EndOfFile() {
    FlushPiece();
    if (mode_ == DisplayMode::Help && !showing_ && !ended_) {
      display_.ShowRawLine("Sorry, help topic not available.");
      Rewind();
      topic_.clear();
      showing_ = true;
      return;
    }
    ended_ = true;
  }

  // A line holds at most kLongLine bytes when a byte is added (a longer one has been shown in a
  // piece), and the code the byte completes grows it by at most an escape.
  void Append(char c) {
    line_[lineSize_++] = c;
    signsKnown_ = controlsKnown_ = false;
    const std::size_t n = lineSize_;
    if (n >= 4 && line_[n - 4] == '@' && line_[n - 3] == 'X') {
      const std::string_view escape = display_.ColorCodeText(Line().substr(n - 4));
      std::copy(escape.begin(), escape.end(), line_.data() + n - 4);
      lineSize_ = n - 4 + escape.size();
    }
    CheckLineLength();
  }

  void CheckLineLength() {
    if (lineSize_ > kLongLine) {
      if (owner_.DisplayStops(mode_)) {
        ended_ = true;
        ClearLine();
      } else {
        FlushPiece();  // a long line is shown in pieces
      }
    }
  }

  void LineStep() {
    if (owner_.DisplayStops(mode_)) {
      ended_ = true;
      ClearLine();
    }
    if (mode_ == DisplayMode::Closing) {
      if (lineSize_ > 0 && line_[0] == ';') line_[0] = ' ';
      display_.Show(Line());
      ClearLine();
      display_.NewLine();
      return;
    }
    Flush();
    if (showing_) display_.NewLine();
  }

  void FlushPiece() {
    if (lineSize_ > 0) Flush();
  }

  void Flush() {
    std::string_view line = Line();
    // A macro that replaced something moved the codes: the line's bytes are read again.
    if (macrosOn_ && ExpandLineMacros()) {
      line = expanded_;
      markCount_ = 0;
      controlsKnown_ = false;
    }
    if (line == kNoMacros) {
      macrosOn_ = !macrosOn_;
    } else if (line == kHelpFile) {
      mode_ = DisplayMode::Help;
    } else if (mode_ == DisplayMode::Help) {
      HelpStep(line);
    } else {
      display_.output().SendOut(line, PenMarks(marks_.data(), markCount_), Controls());
    }
    ClearLine();
  }

  std::string_view Line() const { return {line_.data(), lineSize_}; }

  ControlPlaces Controls() {
    if (!controlsKnown_) return {};
    controls_[controlCount_] = ControlPlaces::kEnd;
    return ControlPlaces::Known(controls_.data());
  }

  // A line whose signs that may begin a name were all noted is looked at only there, and is left
  // as it is when there are none; any other line is searched whole. What a macro made of it is
  // in expanded_.
  bool ExpandLineMacros() {
    if (signsKnown_ && signCount_ == 0 && lineSize_ <= kMaxText) return false;
    expanded_.assign(line_.data(), lineSize_);
    if (!signsKnown_) return display_.ExpandMacros(expanded_);
    return display_.ExpandMacros(expanded_, std::span(signs_.data(), signCount_));
  }

  void HelpStep(std::string_view line) {
    if (!showing_) {
      if (StartsWith(line, ":") && line.substr(1, topic_.size()) == topic_) {
        showing_ = true;
        topic_ = Cut(line.substr(1), kMaxTopicPath);
      }
      return;
    }
    if (StartsWith(line, "~~")) {
      input_.PressEnter();
      topic_.clear();
      Rewind();
    } else if (StartsWith(line, "~")) {
      AskTopic();
    } else if (!StartsWith(line, ":")) {
      display_.output().SendOut(line);
    }
  }

  void AskTopic() {
    input_.AskOptional(topic_.empty() ? std::string("Topic:") : "[" + topic_ + "] Subtopic:");
    std::string answer = state_.stackedAnswers.str();
    // No answer, or none will come (the line editor's 227): the help is over.
    if (answer.empty() || answer == kNoAnswer) {
      ended_ = true;
      return;
    }
    UpperCase(answer);
    if (!topic_.empty()) topic_ += ' ';
    topic_ = Cut(topic_ + answer, kMaxTopicPath);
    state_.stackedAnswers.clear();
    showing_ = false;
    Rewind();
  }

  DisplayFiles& owner_;
  Display& display_;
  Input& input_;
  FileLayer& files_;
  const DoorFlags& flags_;
  TerminalState& state_;
  int handle_;
  DisplayMode mode_;
  MemoryBlock& buffer_;
  std::size_t at_ = 0;
  std::size_t filled_ = 0;
  // The line as it is read, in place (the readings write straight into it): room for a whole
  // line, an escape's block beyond it, and a copy of sixteen beyond that.
  std::array<char, kLongLine + 2 * sizeof(EscapeText)> line_;
  std::size_t lineSize_ = 0;
  // The line as a macro changed it, while it is shown.
  std::string expanded_;
  // The colour codes on the line, as long as they stay where they were put.
  std::array<PenMark, 32> marks_{};
  std::size_t markCount_ = 0;
  // Where the line's signs stand that may begin a macro's name, while signsKnown_: only the
  // taking by blocks notes them, and anything else put on the line makes them unknown.
  std::array<std::uint16_t, kLongLine + sizeof(EscapeText)> signs_;
  std::size_t signCount_ = 0;
  bool signsKnown_ = true;
  // Where the line's bytes stand that may be more than a character to draw, outside its marks,
  // while controlsKnown_: only the taking by blocks notes them.
  std::array<std::uint16_t, kLongLine + sizeof(EscapeText)> controls_;
  std::size_t controlCount_ = 0;
  bool controlsKnown_ = true;
  const NameBeginnings& names_ = MacroNameBeginnings();
  bool macrosOn_ = true;
  bool showing_ = true;
  bool ended_ = false;
  std::string topic_;
};

DisplayFiles::DisplayFiles(Display& display, Input& input, FileLayer& files, const DoorFlags& flags,
                           const InputSettings& settings)
    : display_(display), input_(input), files_(files), flags_(flags), settings_(settings) {
  input_.SetDisplayFiles([this](std::string_view name) { ShowHelp(name); },
                         [this](std::string_view name) { DisplayRequest(name); });
}

DisplayFiles::~DisplayFiles() {
  input_.SetDisplayFiles(nullptr, nullptr);
}

std::string DisplayFiles::ChooseFile(std::string_view name) {
  std::string language = Trimmed(display_.output().host().LanguageExt());
  for (const std::string& candidate : DisplayFileCandidates(name, display_.state().ansiColor,
                                                            language, settings_.currentSecurity)) {
    if (files_.dos_exists(candidate)) return candidate;
  }
  return {};
}

bool DisplayFiles::DisplayStops(DisplayMode mode) {
  if (mode != DisplayMode::Closing) return input_.MorePrompt();
  Output& out = display_.output();
  return !out.host().LocalMode() && !out.line().CarrierPresent();
}

void DisplayFiles::ShowFile(std::string_view name, DisplayMode mode) {
  name = name.substr(0, kMaxName);
  if (DisplayStops(mode) || name.empty()) return;
  std::string file = ChooseFile(name);
  if (file.empty()) return;
  int handle = files_.dos_open(file, kOpenRead);
  if (handle < 0) return;
  display_.DefaultColor();

  std::size_t size =
      std::min(kBufferSize, static_cast<std::size_t>(std::max(0, files_.dos_maxavail() / 4)));
  if (size < 1) {
    display_.output().host().ShowAndLog("Can't allocate DISPLAY_FILE buffer!", true);
    files_.dos_close(handle);
    return;
  }
  MemoryBlock buffer;
  files_.dos_getmem(buffer, size);
  struct Closer {
    FileLayer& files;
    int handle;
    MemoryBlock& buffer;
    ~Closer() {
      files.dos_close(handle);
      files.dos_freemem(buffer);
    }
  } closer{files_, handle, buffer};

  {
    // A display file goes to the caller in large writes, not line by line.
    CollectedOutput collected(display_.output().line());
    Showing(*this, handle, mode, buffer).Run();
  }

  display_.output().sysop().DrawStatus(0);
  if (display_.state().lineCount >= TerminalState::kRedrawPending) display_.state().lineCount = 1;
}

void DisplayFiles::DisplayRequest(std::string_view name) {
  name = name.substr(0, kMaxName);
  HostHooks& host = display_.output().host();
  if (files_.dos_exists(name) &&
      display_.output().sysop().FileAccessAllowed(name, host.FileAccessListPath())) {
    ShowFile(name, DisplayMode::Ordinary);
    return;
  }
  host.ShowAndLog("Rejected DISP request: " + std::string(name), true);
}

}  // namespace qg
