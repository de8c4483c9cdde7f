// GetKey: one key from the four sources, with the keyboard time-out, the status refresh and
// the warning bell while the door waits.
#include "dosfile/door_flags.h"
#include "terminal/console.h"
#include "terminal/display.h"
#include "terminal/hooks.h"
#include "terminal/input.h"
#include "terminal/key_codes.h"
#include "terminal/output.h"
#include "terminal/serial_line.h"
#include "terminal/terminal_state.h"
#include "util/dates.h"

namespace qg {
namespace {

constexpr std::uint8_t kPauseWhileWaiting = 255;
constexpr std::int32_t kMaxElapsed = 9999;
constexpr std::int32_t kBellSeconds = 90;

// Seconds of each minute of waiting at which the status line is refreshed.
bool IsRefreshSecond(std::int32_t elapsed) {
  const std::int32_t s = elapsed % 60;
  return s == 2 || s == 30 || s == 55 || s == 58;
}

// Puts the transfer-table entry current at the start of GetKey back, however it returns.
class KeepTransferEntry {
 public:
  explicit KeepTransferEntry(TransferTable& table) : table_(table), kept_(table.current) {}
  ~KeepTransferEntry() {
    if (table_.current != kept_) table_.current = kept_;
  }
  KeepTransferEntry(const KeepTransferEntry&) = delete;
  KeepTransferEntry& operator=(const KeepTransferEntry&) = delete;

 private:
  TransferTable& table_;
  char kept_;
};

}  // namespace

std::uint8_t Input::GetKey() {
  KeepTransferEntry keep(transfer_);
  lastKeyLocal_ = true;
  return TakeKey();
}

std::uint8_t Input::TakeKey() {
  Text<255>& typeAhead = state().typeAhead;
  if (!typeAhead.empty()) {
    const auto key = static_cast<std::uint8_t>(typeAhead[0]);
    typeAhead = typeAhead.str().substr(1);
    return key;
  }
  if (sysop().KeystrokeInUse()) {
    const int key = sysop().NextKeystroke();
    if (key >= 0) return static_cast<std::uint8_t>(key);
  }
  return WaitForKey();
}

std::uint8_t Input::WaitForKey() {
  line().WaitSent();
  // Ctrl-S from the caller is an ordinary key while the door waits for one.
  line().SetPauseChar(kPauseWhileWaiting);
  std::int32_t start = SecondsSinceMidnight(clock_);
  std::int32_t lastSeen = 0;
  const std::int32_t limit = 60 * static_cast<std::int32_t>(settings_.keyboardTimeoutMinutes);
  for (;;) {
    host().CheckTimeLimit();
    if (flags_.logoffRequested) return kNoKey;
    if (waiter_.LocalKeyPressed()) return LocalKey();
    if (state().lineCount >= TerminalState::kRedrawPending) return kCtrlK;
    if (!host().LocalMode()) {
      if (!line().CarrierPresent()) {
        host().CheckCarrier();
        if (!line().CarrierPresent()) return kNoKey;
      }
      if (line().CharReady()) {
        const std::uint8_t key = line().ReadChar();
        if (key != kNoKey) {
          lastKeyLocal_ = false;
          return key;
        }
      }
    }

    const std::int32_t now = SecondsSinceMidnight(clock_);
    std::int32_t elapsed = now - start;
    if (elapsed < 0 || elapsed > kMaxElapsed) {  // midnight passed, or the clock was set
      elapsed = 0;
      start = now;
    }
    if (elapsed == lastSeen) {
      WaitForNextSecond();
      continue;
    }
    if (limit > 0 && elapsed >= limit) {
      KeyboardTimeout();
      return kNoKey;
    }
    if (IsRefreshSecond(elapsed)) {
      sysop().DrawStatus(0);
      // The keyboard time-out never runs out while the time check is suspended.
      if (elapsed >= 55 && flags_.timeCheckSuspended) start = now;
      if (limit > 0 && limit - elapsed < kBellSeconds) display_.Beep();
    }
    lastSeen = elapsed;
  }
}

// A key typed at the node: an extended key is the sysop's command, and a 227 typed locally
// must not look like a lost caller.
std::uint8_t Input::LocalKey() {
  const std::uint8_t key = waiter_.ReadLocalKey();
  if (key == kExtendedKey) {
    sysop().SysopKey(waiter_.ReadLocalKey());
    return kNothing;
  }
  return key == kNoKey ? kNothing : key;
}

// Blocks until input may be waiting or the clock reaches its next whole second, so that the
// per-second work happens on time and a waiting door takes no processor time.
void Input::WaitForNextSecond() {
  line().Pump();
  console().Flush();
  const std::int32_t ms = 1000 - MillisecondsSinceMidnight(clock_) % 1000;
  waiter_.WaitForInput(static_cast<int>(ms));
}

void Input::KeyboardTimeout() {
  display_.NewLine();
  host().ShowAndLog("Keyboard Time Expired!", true);
  flags_.logoffRequested = true;
}

}  // namespace qg
