/*
 * Decides whether the caller may stay on, from the minutes left, the next event and the carrier,
 * and asks for the end of the call through logoffRequested instead of ending it. Corrections for
 * an event or a credit are written into DoorInfo, so later calculations include them. When the
 * call is over, HangUp lets queued text out before DTR falls, and GoOffHook talks to the modem
 * line by line through ReadModemResponse.
 */
#include "host/time_checks.h"

#include "dosfile/door_flags.h"
#include "dosfile/message_params.h"
#include "host/board_settings.h"
#include "host/door_files.h"
#include "host/door_info.h"
#include "host/start_fields.h"
#include "host/time_figures.h"
#include "terminal/key_waiter.h"
#include "terminal/serial_line.h"
#include "util/control_chars.h"
#include "util/dates.h"
#include "util/saved.h"

namespace qg {

namespace {

constexpr std::int32_t kHangUpPauseMs = 500;
constexpr std::int32_t kBufferedModemPauseMs = 5000;
constexpr std::int32_t kDtrDropMs = 500;
constexpr std::int32_t kDtrRaiseMs = 200;
constexpr std::size_t kMaxResponse = 255;

// $5W$ is unsigned, so a negative figure would wrap: -3 would show as 65533.
std::uint16_t ShownMinutes(std::int16_t minutes) {
  return static_cast<std::uint16_t>(minutes < 0 ? 0 : minutes);
}

bool Printable(std::uint8_t c) {
  return c >= 32 && c <= 126;
}

}  // namespace

// Marks a check as running for its length; a check entered again while it runs returns.
class TimeChecks::Guard {
 public:
  // entered_ takes the flag's old state before the body sets it. A nested guard gets false, and
  // its destructor leaves the flag to the outer one.
  explicit Guard(bool& running) : running_(running), entered_(!running) { running_ = true; }
  ~Guard() {
    if (entered_) running_ = false;
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  bool entered() const { return entered_; }

 private:
  bool& running_;
  bool entered_;
};

TimeChecks::TimeChecks(DoorInfo& info, const BoardSettings& board, const CallerValues& values,
                       const StartFields& start, DoorFlags& flags, MessageParams& params,
                       Clock& clock, SerialLine& line, KeyWaiter& waiter, CheckOutput& out)
    : info_(info),
      board_(board),
      values_(values),
      localMode_(values.localMode),
      start_(start),
      flags_(flags),
      params_(params),
      clock_(clock),
      line_(line),
      waiter_(waiter),
      out_(out) {}

std::int16_t TimeChecks::MinutesUsed() const {
  return qg::MinutesUsed(info_, clock_);
}

std::int16_t TimeChecks::MinutesToEvent() const {
  return qg::MinutesToEvent(info_, board_, clock_);
}

bool TimeChecks::CheckEventTime(bool limitTest) {
  if (!board_.eventActive) return false;
  // MinutesLeft() also stores its figure in kMinutesLeft, which the correction below subtracts.
  if (!board_.noEventTimeCut && MinutesToEvent() < MinutesLeft()) {
    if (announce_) {
      // An event whose lead time has begun is due now, not in 65535 minutes.
      params_.p5W = ShownMinutes(MinutesToEvent());
      // Shown before the correction, so that $TIME$ still gives the time before the cut.
      out_.ShowLine(
          "$WHITE$Time limit reduced from ($TIME$) because an event is scheduled in $5W$ "
          "minutes.");
      announce_ = false;
    }
    // From now on the minutes left are the minutes to the event.
    info_.Set(DoorInfo::kConferenceAddTime,
              static_cast<std::int16_t>(info_.Get(DoorInfo::kConferenceAddTime) + MinutesToEvent() -
                                        info_.Get(DoorInfo::kMinutesLeft)));
  }
  // After a cut both figures are equal, which is why equality counts as the event coming first.
  if (limitTest) return MinutesLeft() >= MinutesToEvent();
  // Adding the lead back gives the minutes to the event itself: with a lead of 5, one minute
  // before it is -4 + 5 = 1, not yet come.
  return MinutesToEvent() + board_.eventLeadMinutes < 1;
}

void TimeChecks::EndForTimeLimit() {
  // CheckTimeLimit has already tested the flag, so entered() is not asked here.
  Guard guard(inTimeLimit_);
  flags_.logoffRequested = true;
  out_.NewLine();
  out_.ShowAndLog("Time Limit Exceeded!", true);
}

void TimeChecks::AddCreditSeconds(std::int32_t seconds) {
  Guard guard(inCredit_);
  if (!guard.entered()) return;
  const std::int32_t minutes = seconds / 60;
  info_.Set(DoorInfo::kCreditMinutes,
            static_cast<std::int16_t>(info_.Get(DoorInfo::kCreditMinutes) + minutes));
  // Only added time can carry the allowance past the event.
  if (minutes > 0) CheckEventTime(true);
}

void TimeChecks::ShowTimeLeft(bool withUsed) {
  out_.Show(withUsed ? "$YELLOW$($GREEN$@TIMEUSED@ used, $RED$@TIMELEFT@ left$YELLOW$) "
                     : "$YELLOW$($RED$@TIMELEFT@ left$YELLOW$) ");
}

void TimeChecks::WarnDisconnect() {
  const std::int16_t m = MinutesLeft();
  if (m == lastWarned_ || start_.modeChar != '-') return;
  // Remembered even when too high for a warning, so 4, then 10 after a credit, then 4 again warns
  // twice.
  lastWarned_ = m;
  if (m >= kWarningMinutes) return;
  out_.EraseLine();
  params_.p5W = ShownMinutes(m);
  out_.Show("$RED$Warning: Automatic disconnect in ($5W$) minute");
  out_.ShowRawLine(m == 1 ? "! " : "s! ");
  out_.Beep();
  out_.RequestRedraw();
}

void TimeChecks::CarrierGone() {
  Guard guard(inCarrier_);
  if (!flags_.logoffRequested && !closeDownMarker_) {
    Delay(clock_, kCarrierSecondLookMs);
    // A carrier back within the second only saves the message.
    if (!line_.CarrierPresent() && start_.TimedMode()) {
      // This line end leads back into CheckCarrier while the carrier is still missing; inCarrier_
      // stops the recursion.
      out_.NewLine();
      out_.ShowAndLog("Carrier Lost ...", true);
    }
  }
  flags_.logoffRequested = true;
}

void TimeChecks::HangUp() {
  // Text still queued would be lost once DTR falls.
  line_.WaitSent();
  // A modem that buffers at a fixed port speed needs longer to send what it holds.
  const bool buffering =
      !values_.localMode && info_.Get(DoorInfo::kConnectSpeed) != info_.Get(DoorInfo::kDteSpeed);
  Delay(clock_, buffering ? kBufferedModemPauseMs : kHangUpPauseMs);
  line_.DropDtr();
  Delay(clock_, kHangUpPauseMs);
}

void TimeChecks::GoOffHook() {
  if (line_.comPort() == 0 || values_.localMode) return;
  out_.WriteLocal("Going Off-Hook ...");
  line_.RaiseDtr();
  const std::string command = SavedOr(board_.offHookCommand) + "\r";
  for (int attempt = 0; attempt < kOffHookAttempts; ++attempt) {
    if (line_.CharReady()) ReadModemResponse();
    if (line_.CarrierPresent()) {
      line_.DropDtr();
      Delay(clock_, kDtrDropMs);
      line_.RaiseDtr();
      Delay(clock_, kDtrRaiseMs);
    }
    // What the modem still had to say is drained first.
    line_.SendText("\r");
    // The condition does the reading; "?" means the modem has fallen silent.
    for (int n = 0; n < kMaxResponsesPerStep && ReadModemResponse() != "?"; ++n) {
    }
    // The modem's echo of the command is skipped.
    line_.SendText(command);
    std::string response = ReadModemResponse();
    // A response holds at least one character, so front() is valid. The count starts at 1 because
    // one response has been read already.
    for (int n = 1; n < kMaxResponsesPerStep && response.front() == 'A'; ++n) {
      response = ReadModemResponse();
    }
    out_.WriteLocal(response + " ");
    // Silence ends the attempts just as OK does; another answer, such as ERROR, leads to the next
    // one.
    if (response == "OK" || response.front() == '?') break;
  }
  out_.WriteLocal("\r\n");
}

std::string TimeChecks::ReadModemResponse() {
  line_.WaitSent();
  const std::int32_t start = SecondsSinceMidnight(clock_);
  std::string partial;
  modemResponse_.clear();
  while (modemResponse_.empty()) {
    const std::int32_t now = SecondsSinceMidnight(clock_);
    // A clock below its start has passed midnight. Otherwise the difference in whole seconds must
    // reach 6, and any partial text is given up.
    if (now - start > kModemTimeoutSeconds || now < start) {
      modemResponse_.assign(1, '?');
    } else if (line_.CharReady()) {
      const std::uint8_t c = line_.ReadChar();
      // Characters past the 255th are dropped, but the line end still completes the response.
      if (Printable(c) && partial.size() < kMaxResponse) {
        partial.push_back(static_cast<char>(c));
      } else if (c == kLf && partial.size() > 1) {
        modemResponse_ = partial;
      }
    } else {
      WaitForLine();
    }
  }
  return modemResponse_;
}

// Blocks until a byte may have arrived or the clock reaches its next whole second.
void TimeChecks::WaitForLine() {
  // 300 ms into a second this waits 700; the result lies between 1 and 1000, so it is never a wait
  // of zero.
  const std::int32_t ms = 1000 - MillisecondsSinceMidnight(clock_) % 1000;
  waiter_.WaitForInput(static_cast<int>(ms));
}

}  // namespace qg
