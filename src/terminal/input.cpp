// The input object, the caller's answers, the prompts and the page pause.
#include "terminal/input.h"

#include "dosfile/door_flags.h"
#include "dosfile/fatal.h"
#include "terminal/answers.h"
#include "terminal/console.h"
#include "terminal/display.h"
#include "terminal/output.h"
#include "terminal/serial_line.h"
#include "terminal/terminal_state.h"
#include "util/strings.h"

namespace qg {
namespace {

constexpr std::int16_t kPagePauseLimit = 20;

constexpr std::string_view kMorePrompt = "More:";
constexpr std::string_view kMoreChoices = "(Enter) or (Y)es, (N)o, (NS)non-stop? ";
constexpr std::string_view kEnterPrompt = "Press (Enter) to continue:";
constexpr std::string_view kOptionalChoices = "(Enter)=none? ";
constexpr std::size_t kMaxPrompt = 80;

char FirstOf(const Text<255>& t) {
  return t.empty() ? '\0' : t[0];
}
char SecondOf(const Text<255>& t) {
  return t.size() < 2 ? '\0' : t[1];
}

}  // namespace

Input::Input(Display& display, FatalPath& fatal, FileLayer& files, DoorFlags& flags,
             const InputSettings& settings, TransferTable& transfer, Clock& clock,
             KeyWaiter& waiter)
    : display_(display),
      fatal_(fatal),
      files_(files),
      flags_(flags),
      settings_(settings),
      transfer_(transfer),
      clock_(clock),
      waiter_(waiter),
      state_(display.state()),
      console_(display.output().console()),
      host_(display.output().host()) {
  display_.SetWaitPrompt([this] { PressEnter(); });
}

Input::~Input() {
  display_.SetWaitPrompt(nullptr);
}

void Input::SetDisplayFiles(std::function<void(std::string_view)> showHelp,
                            std::function<void(std::string_view)> displayRequest) {
  showHelp_ = std::move(showHelp);
  displayRequest_ = std::move(displayRequest);
}

TerminalState& Input::state() {
  return state_;
}
Output& Input::output() {
  return display_.output();
}
HostHooks& Input::host() {
  return host_;
}
SysopHooks& Input::sysop() {
  return output().sysop();
}
Console& Input::console() {
  return console_;
}
SerialLine& Input::line() {
  return output().line();
}

// ---- answers ----

void Input::ReadAnswer(std::int16_t erase) {
  state().stackedAnswers.clear();
  // The editor works on the stacked answers themselves, so a cancel while the caller types
  // empties what was typed, as it empties every other answer typed ahead.
  InputLine(state().stackedAnswers, kMaxText, true, false);
  std::string answers = UpperCased(state().stackedAnswers.str());
  state().stackedAnswers = answers;
  if (erase > 0) {
    display_.EraseLine(static_cast<std::uint16_t>(answers.size()));
  } else {
    display_.NewLine();
  }
  if (CutNonStopSuffix(answers)) {
    state().stackedAnswers = answers;
    state().lineCount = TerminalState::kNonStop;
  }
}

void Input::NextAnswer() {
  qg::NextAnswer(state());
}

void Input::PushBackAnswer() {
  qg::PushBackAnswer(state());
}

// ---- prompts ----

void Input::AskPrompt(std::string_view prompt, std::string_view choices) {
  prompt = prompt.substr(0, kMaxPrompt);
  choices = choices.substr(0, kMaxPrompt);
  display_.Show("$YELLOW$" + std::string(prompt) + " $GREEN$" + std::string(choices));
  ReadAnswer(static_cast<std::int16_t>(prompt.size() + choices.size() + 12));
  TranslateAnswer(kTranslationFile);
  state().lineCount = 1;
}

void Input::AskOptional(std::string_view prompt) {
  prompt = prompt.substr(0, kMaxPrompt);
  display_.Show("$YELLOW$" + std::string(prompt) + " $GREEN$" + std::string(kOptionalChoices));
  ReadAnswer(0);
}

void Input::PressEnter() {
  display_.NewLine();
  state().currentAnswer.clear();
  state().stackedAnswers.clear();
  AskPrompt(kEnterPrompt, "");
}

void Input::RequestRedraw() {
  state().typeAhead.clear();
  state().lineCount = TerminalState::kRedrawPending;
}

// ---- the page pause ----

bool Input::MorePrompt() {
  host().CheckTimeLimit();
  if (flags_.logoffRequested || state().lineCount >= TerminalState::kStopped) return true;
  // A screen drawn with cursor positioning counts by the row it has reached.
  if (console().Device().cursorMoved) {
    const int row = console().CursorRow();
    if (row > 1 && row < console().screenRows && state().lineCount >= 2 &&
        state().lineCount <= 99) {
      state().lineCount = static_cast<std::int16_t>(row + 1);
    }
  }
  if (!PagePauseDue()) return false;
  return PauseAtPage();
}

// The page pause itself, apart from the check made before every line: what the prompt changes
// of the answers, the colour and the error count is put back afterwards.
bool Input::PauseAtPage() {
  const Text<255> savedAnswers = state().stackedAnswers;
  const Text<255> savedCurrent = state().currentAnswer;
  const Text<30> savedColor = state().currentColor;
  const std::int16_t savedErrors = fatal_.inputErrorCount();
  fatal_.CountInputError(0);

  const bool stop = AskMore();

  fatal_.RestoreInputErrorCount(savedErrors);
  // A command typed at "More:" stays as the next answer of the door's next prompt.
  if (!(stop && !state().stackedAnswers.empty())) state().stackedAnswers = savedAnswers;
  state().currentAnswer = savedCurrent;
  state().currentColor = savedColor;
  output().SendOut(savedColor.str());
  console().Device().cursorMoved = false;
  return stop;
}

bool Input::PagePauseDue() {
  return !settings_.noPagePause && settings_.pageLength > 5 &&
         state().lineCount > settings_.pageLength;
}

// Asks "More:" until the answer says go on, stop or non-stop; true for stop.
bool Input::AskMore() {
  for (;;) {
    fatal_.CountInputError(kPagePauseLimit);
    state().lineCount = 1;
    if (settings_.modeChar != 'K') host().ShowTimeLeft(false);
    AskPrompt(kMorePrompt, kMoreChoices);
    state().lineCount = 1;
    NextAnswer();

    char first = FirstOf(state().currentAnswer);
    if (first == '\0' || first == 'Y') return false;
    if (first != 'N' && first != 'F' && first != '?') {
      // Any other word is a command for the door: it stops the display and waits.
      PushBackAnswer();
      state().currentAnswer = "NO";
      first = 'N';
    }
    if (first == 'N' || flags_.logoffRequested) {
      if (SecondOf(state().currentAnswer) == 'S') {
        state().lineCount = TerminalState::kNonStop;
        return false;
      }
      state().lineCount = TerminalState::kStopped;
      return true;
    }
    if (first == '?' && showHelp_) showHelp_(kMoreHelpFile);
    if (first == 'F') state().stackedAnswers.clear();
  }
}

}  // namespace qg
