// InputLine: the line editor, with the exact bytes it sends for every key.
#include <algorithm>
#include <string>

#include "dosfile/door_flags.h"
#include "terminal/console.h"
#include "terminal/display.h"
#include "terminal/hooks.h"
#include "terminal/input.h"
#include "terminal/key_codes.h"
#include "terminal/output.h"
#include "terminal/terminal_state.h"
#include "util/control_chars.h"

namespace qg {
namespace {

constexpr int kLastColumn = 80;

constexpr std::string_view kRubOut = "\x08 \x08";            // BS SP BS
constexpr std::string_view kLineFull = "\x07\x18\x08 \x08";  // BEL CAN BS SP BS
constexpr std::string_view kNotAKey = "\x18\x18\x18\x08\x08\x08   \x08\x08\x08";

}  // namespace

struct Input::Editing {
  Text<255>& text;
  std::size_t maxLength;
  bool echo;
  bool enterWhenFull;
  std::uint8_t key = 0;
};

void Input::InputLine(Text<255>& text, std::size_t maxLength, bool echo, bool enterWhenFull) {
  Editing e{text, std::min<std::size_t>(maxLength, kMaxText), echo, enterWhenFull};
  const std::string prompt = state().currentLine.str();
  console().Device().cursorMoved = false;
  if (state().lineCount > TerminalState::kRedrawAtStart) RedrawLine(prompt);
  state().lineCount = 1;
  display_.DefaultColor();
  SendTyped(e);
  sysop().CheckChatRequests();
  do {
    host().WarnDisconnect();
    if (state().lineCount >= TerminalState::kRedrawPending) {
      RedrawLine(prompt);
      display_.DefaultColor();
      SendTyped(e);
    }
    e.key = GetKey();
    display_.DefaultColor();
    if (e.key == kNoKey) {
      host().CheckCarrier();
      text = std::string(1, static_cast<char>(kNoKey));
      return;
    }
    ActOnKey(e);
  } while (e.key != kCr && !flags_.logoffRequested);
  state().currentLine = prompt + text.str();
  console().Device().cursorMoved = false;
}

void Input::ReadLine(std::string& text, std::size_t maxLength) {
  Text<255> line;
  InputLine(line, maxLength, true, false);
  text = line.str();
}

void Input::ActOnKey(Editing& e) {
  switch (e.key) {
    case kCr:
    case kLf:
    case kNothing:
      return;
    case kBackspace:
    case kDel:
      if (e.text.empty()) return;
      e.text = e.text.str().substr(0, e.text.size() - 1);
      display_.ShowRaw(kRubOut);
      return;
    case kEsc:
      if (settings_.allowEscInInput && e.enterWhenFull) {
        AddChar(e, kEsc);
      } else {
        EraseTyped(e);
      }
      return;
    case kTab:
      AddBlanks(e);
      return;
    case kCtrlK:
      // The key wait also answers Ctrl-K for a cancel the caller's line has already done (or a
      // redraw already asked for); cancelling again would mark "^K" twice and drop what the
      // caller sent after the Ctrl-K. The next pass redraws the line either way.
      if (state().lineCount < TerminalState::kRedrawPending) display_.CancelOutput();
      return;
    default:
      if (e.key >= 32) {
        AddChar(e, e.key);
      } else {
        display_.ShowRaw(kNotAKey);
      }
      return;
  }
}

// Adds one typed character; false when it was not added.
bool Input::AddChar(Editing& e, std::uint8_t c) {
  c = host().FilterInputChar(c);
  if (c == 0) return false;
  if (e.text.size() >= e.maxLength) {
    display_.ShowRaw(kLineFull);
    return false;
  }
  if (console().CursorColumn() >= kLastColumn) display_.NewLine();
  e.text += static_cast<char>(c);
  display_.ShowChar(e.echo ? static_cast<char>(c) : '.');
  if (e.enterWhenFull && e.text.size() >= e.maxLength) e.key = kCr;
  return true;
}

// A tab: blanks up to the next multiple of 4 or the end of the line; at least one.
void Input::AddBlanks(Editing& e) {
  do {
    if (!AddChar(e, ' ')) return;
  } while (e.text.size() < e.maxLength && e.text.size() % 4 != 0);
}

void Input::EraseTyped(Editing& e) {
  for (std::size_t i = 0; i < e.text.size(); ++i) display_.ShowRaw(kRubOut);
  e.text.clear();
}

// Shows the prompt again on a fresh line start.
void Input::RedrawLine(const std::string& prompt) {
  state().typeAhead.clear();
  display_.ShowChar('\r');
  output().SendOut(prompt);
  state().lineCount = 1;
}

// The text typed so far; with echo off its dots, so a redraw never shows a hidden answer.
void Input::SendTyped(const Editing& e) {
  output().SendOut(e.echo ? e.text.str() : std::string(e.text.size(), '.'));
}

}  // namespace qg
