#include "terminal/output.h"

#include <string>

#include "terminal/console.h"
#include "terminal/key_codes.h"
#include "terminal/serial_line.h"
#include "terminal/terminal_state.h"
#include "util/control_chars.h"
#include "util/text.h"

namespace qg {

namespace {

// The last value of the counting range: one more would read as "the caller stopped the display".
// While the line collects output (a display file shown), the keyboard is read at most this
// often; a key still reaches the door long before a person notices.
constexpr std::int64_t kLocalKeyLookMs = 5;

}  // namespace

Output::Output(TerminalState& state, SerialLine& line, Console& console, HostHooks& host,
               SysopHooks& sysop)
    : state_(state), line_(line), console_(console), host_(host), sysop_(sysop) {
  line_.onCancel = [this] { CancelOutput(); };
}

Output::~Output() {
  line_.onCancel = nullptr;
}

// A key the sysop types while output flows is waiting to be taken. A full typeAhead leaves
// further keys waiting in the keyboard, so none is lost.
[[gnu::always_inline]] inline bool Output::LocalKeyWaiting() {
  if (state_.typeAhead.size() >= decltype(state_.typeAhead)::kCapacity) return false;
  return line_.collecting() ? console_.KeyPressedEvery(kLocalKeyLookMs) : console_.KeyPressed();
}

[[gnu::always_inline]] inline void Output::TakeLocalKey() {
  if (!LocalKeyWaiting()) return;
  std::uint8_t key = console_.ReadKey();
  switch (key) {
    case kExtendedKey:
      // The sysop's key may show, wait or hand the terminal over: the caller has what was
      // sent before it.
      line_.FlushOutput();
      sysop_.SysopKey(console_.ReadKey());
      break;
    case kCtrlK:
      CancelOutput();
      break;
    case kNoKey:
      break;
    default:
      state_.typeAhead += static_cast<char>(key);
      break;
  }
}

// What comes before every text: the line "^K" of a cancel, then a look at the sysop's keys.
[[gnu::always_inline]] inline void Output::BeginText() {
  if (state_.lineCount > TerminalState::kCancelPending) {
    state_.lineCount = TerminalState::kRedrawPending;
    ShowCancelMark();
  }
  TakeLocalKey();
}

void Output::SendOut(std::string_view text, PenMarks marks, ControlPlaces controls) {
  BeginText();
  RouteText(text, marks, controls);
}

// A text to everyone it is for, once what comes before it is done.
[[gnu::always_inline]] inline void Output::RouteText(std::string_view text, PenMarks marks,
                                                     ControlPlaces controls) {
  if (text.empty()) return;
  std::string_view out = text.substr(0, kMaxText);
  marks = MarksWithin(marks, out.size());
  if (out.size() < text.size()) controls = {};  // a mark cut off leaves its bytes unmarked
  if (!host_.LocalMode()) line_.SendText(out, marks, controls);
  if (!captureHeld_ && host_.CaptureOpen()) host_.WriteCapture(out);
  if (sysop_.PrintTheCall()) host_.PrintText(out);
  // The caller has had the bell; only the local screen stays silent.
  if (out.front() == kBel && !host_.CallerAlarmOn()) {
    out.remove_prefix(1);
    marks = {};  // their offsets no longer fit
    controls = {};
  }
  KeepCurrentLine(out);
  if (host_.DisplayOn()) console_.Write(out, marks, controls);
}

// CR and LF, each a text of its own: before each the cancel mark and the look at the sysop's
// keys. When nothing can come between them, both go to everyone at once: no key is waiting to
// be taken, no cancel is owed, and the line takes them onto its stage without writing,
// reading or waiting, so that neither a Ctrl-K nor a hang-up can arrive with the CR. The
// capture file and the printer, which may report a failure on the local screen, take the
// two texts one by one.
[[gnu::always_inline]] inline void Output::SendLineEnd() {
  static constexpr std::string_view kCrLf = "\r\n";
  BeginText();
  // Read once for both texts: taking them onto the stage changes none of them.
  const HostHooks::LineEndRoutes routes = host_.LineEndRoutesNow();
  if (NothingBetweenCrAndLf(kCrLf, routes)) {
    if (!routes.localMode) line_.SendLineEnd();
    // The CR empties the current line; the LF is kept as a text of its own.
    state_.currentLine.clear();
    state_.currentLine += kLf;
    if (routes.displayOn) console_.WriteLineEnd();
    return;
  }
  RouteText(kCrLf.substr(0, 1), {}, {});
  SendOut(kCrLf.substr(1));
}

// Called before the first of the texts, after the look that precedes it.
[[gnu::always_inline]] inline bool Output::NothingBetweenCrAndLf(
    std::string_view crLf, const HostHooks::LineEndRoutes& routes) {
  if (state_.lineCount > TerminalState::kCancelPending) return false;
  if ((!captureHeld_ && routes.captureOpen) || sysop_.PrintTheCall()) return false;
  if (!routes.localMode && !line_.TakesQuietly(crLf)) return false;
  // The look that would come between them, taken now: a key it finds is taken there.
  return !LocalKeyWaiting();
}

void Output::NewLine() {
  line_.WaitRoom();
  host_.CheckCarrier();
  SendLineEnd();
  // Without page pauses nothing resets the count; counting on into 1000 would stop every
  // display after 999 lines as if the caller had answered "N" at "More:".
  if (state_.lineCount != TerminalState::kLastCountedLine) ++state_.lineCount;
}

void Output::CancelOutput() {
  line_.CancelRings();
  state_.typeAhead.clear();
  state_.stackedAnswers.clear();
  state_.lineCount = TerminalState::kCancelMark;
}

void Output::ShowCancelMark() {
  SendOut("^K");
  NewLine();
}

void Output::KeepCurrentLine(std::string_view text) {
  if (text.empty()) return;
  if (text.front() == kCr) {
    state_.currentLine.clear();
  } else {
    state_.currentLine += text;
  }
}

}  // namespace qg
