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

// A key the sysop types while output flows. A full typeAhead leaves further keys waiting in
// the keyboard, so none is lost.
[[gnu::always_inline]] inline void Output::TakeLocalKey() {
  if (state_.typeAhead.size() >= decltype(state_.typeAhead)::kCapacity) return;
  const bool pressed =
      line_.collecting() ? console_.KeyPressedEvery(kLocalKeyLookMs) : console_.KeyPressed();
  if (!pressed) return;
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

void Output::SendOut(std::string_view text, PenMarks marks) {
  if (state_.lineCount > TerminalState::kCancelPending) {
    state_.lineCount = TerminalState::kRedrawPending;
    ShowCancelMark();
  }
  TakeLocalKey();
  if (text.empty()) return;
  std::string_view out = text.substr(0, kMaxText);
  marks = MarksWithin(marks, out.size());
  if (!host_.LocalMode()) line_.SendText(out, marks);
  if (!captureHeld_ && host_.CaptureOpen()) host_.WriteCapture(out);
  if (sysop_.PrintTheCall()) host_.PrintText(out);
  // The caller has had the bell; only the local screen stays silent.
  if (out.front() == kBel && !host_.CallerAlarmOn()) {
    out.remove_prefix(1);
    marks = {};  // their offsets no longer fit
  }
  KeepCurrentLine(out);
  if (host_.DisplayOn()) console_.Write(out, marks);
}

void Output::NewLine() {
  line_.WaitRoom();
  host_.CheckCarrier();
  SendOut(std::string_view(&kCr, 1));
  SendOut(std::string_view(&kLf, 1));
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
