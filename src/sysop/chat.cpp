/*
 * Runs the chat as one blocking loop between an opening and a closing message. Shared door state,
 * the suspended time check and the current transfer entry, is saved before and put back after,
 * while the display stays switched on. Each key is coloured by the side it came from and handled
 * together with the key before it, with wrapping decided by the cursor column.
 */
#include "sysop/chat.h"

#include "host/door_layer.h"
#include "sysop/status_area.h"
#include "terminal/display_files.h"
#include "terminal/key_codes.h"
#include "util/control_chars.h"

namespace qg {

namespace {

constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kBlank = 32;
constexpr char kChatEntry = '7';

}  // namespace

void Chat::SysopChat() {
  if (active_) return;
  active_ = true;
  // The time check may already be suspended by the configuration; the chat leaves it so.
  DoorFlags& flags = door_.flags();
  const bool wasSuspended = flags.timeCheckSuspended;
  flags.timeCheckSuspended = true;
  TransferTable& transfer = door_.startFields().transfer;
  const char entry = transfer.current;

  Open();
  Converse();
  Close();

  flags.timeCheckSuspended = wasSuspended;
  transfer.current = entry;
  active_ = false;
}

void Chat::Open() {
  door_.doorInfo().Set(DoorInfo::kDisplayOn, true);
  Display& display = door_.display();
  display.NewLine();
  display.NewLine();
  door_.console().Write("Press (ESC) to exit chat mode.  ");
  door_.callerLog().ShowAndLog("Sysop CHAT active at @SYSTIME@", true);
  files_.ShowFile("PROCHAT");
}

void Chat::Converse() {
  Input& input = door_.input();
  TransferTable& transfer = door_.startFields().transfer;
  // Any start value but a blank will do: the first key must not count as the start of a word.
  std::uint8_t key = '?';
  for (;;) {
    door_.terminalState().lineCount = 1;
    // Checked before each key, so an entry changed meanwhile is selected and drawn again.
    if (transfer.current != kChatEntry) {
      transfer.Select(kChatEntry);
      status_.DrawStatus(StatusArea::kCallStatus);
    }
    const std::uint8_t previous = key;
    key = input.GetKey();
    const bool local = input.lastKeyLocal();
    door_.display().Show(local ? "$GREEN$" : "$WHITE$");
    if (key == kNoKey || (key == kEsc && local)) return;
    ActOnKey(key, previous);
  }
}

void Chat::ActOnKey(std::uint8_t key, std::uint8_t previous) {
  Display& display = door_.display();
  const int col = door_.console().CursorColumn();
  switch (key) {
    case kBackspace:
    case kDel:
      if (col > 1) display.ShowRaw("\b \b");
      return;
    case kLineFeed:
    case kCtrlZ:
    case kEsc:
    case kNothing:
      return;
    case kBlank:
      // At column 79 the blank becomes the line break, so the next line does not begin with it.
      if (col < kLastBlankColumn) {
        display.ShowChar(' ');
      } else {
        display.NewLine();
      }
      return;
    case kCr:
      display.NewLine();
      return;
    default:
      // After a blank, a character at column 69 moves to the next line and one at 68 stays. A word
      // already running is split only past column 78.
      if ((previous == kBlank && col > kWrapAfterBlank) || col > kWrapColumn) display.NewLine();
      display.ShowChar(static_cast<char>(key));
      return;
  }
}

void Chat::Close() {
  Display& display = door_.display();
  display.NewLine();
  door_.callerLog().ShowAndLog("Sysop CHAT ended at @SYSTIME@", true);
  display.NewLine();
}

}  // namespace qg
