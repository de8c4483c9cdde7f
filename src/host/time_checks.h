#pragma once
// The caller's time and line during the call: the event cut, the time limit, the credit, the
// time-left tag and the last-minutes warning, the carrier check, and at the end of a call the
// door ends itself the modem's hang-up and the off-hook dialogue.
//
// The checks keep almost no state: the figures live in PCBOARD.SYS's image and the board's
// settings, and every check's result is logoffRequested. The display calls the checks (a line
// end tests the carrier) and the checks display, so the time-limit, credit and carrier checks
// each guard against being entered again: a nested call returns at once.

#include <cstdint>
#include <string>
#include <string_view>

#include "dosfile/door_flags.h"
#include "host/start_fields.h"
#include "host/time_figures.h"
#include "terminal/serial_line.h"
#include "util/clock.h"

namespace qg {

class KeyWaiter;
struct BoardSettings;
struct CallerValues;
struct MessageParams;

// What the checks say and where. The door layer passes these on to its display, its input, the
// caller log and the local screen.
class CheckOutput {
 public:
  virtual ~CheckOutput() = default;
  // The display language: with and without a line end, unexpanded with one, the line end.
  virtual void Show(std::string_view text) = 0;
  virtual void ShowLine(std::string_view text) = 0;
  virtual void ShowRawLine(std::string_view text) = 0;
  virtual void NewLine() = 0;
  // Wipes the current output line.
  virtual void EraseLine() = 0;
  virtual void Beep() = 0;
  // The line editor shows its prompt and typed text again.
  virtual void RequestRedraw() = 0;
  // The caller log; show also displays the text in white.
  virtual void ShowAndLog(std::string_view text, bool show) = 0;
  // The local screen only.
  virtual void WriteLocal(std::string_view text) = 0;
};

class TimeChecks {
 public:
  static constexpr std::int16_t kNoEvent = 9999;
  static constexpr std::int16_t kNotWarned = 99;
  static constexpr std::int16_t kWarningMinutes = 5;
  static constexpr std::int32_t kCarrierSecondLookMs = 1000;
  static constexpr std::int32_t kModemTimeoutSeconds = 5;
  static constexpr int kOffHookAttempts = 6;
  // A line that keeps answering (a caller still typing) cannot hold the dialogue for ever:
  // this many responses end one step of it.
  static constexpr int kMaxResponsesPerStep = 20;

  TimeChecks(DoorInfo& info, const BoardSettings& board, const CallerValues& values,
             const StartFields& start, DoorFlags& flags, MessageParams& params, Clock& clock,
             SerialLine& line, KeyWaiter& waiter, CheckOutput& out);

  std::int16_t MinutesUsed() const;
  // Also stored in minutesLeft of PCBOARD.SYS.
  std::int16_t MinutesLeft() { return qg::MinutesLeft(info_, clock_); }
  // 9999 without an event.
  std::int16_t MinutesToEvent() const;

  // Cuts the time left down to the event (announced once). limitTest: whether the event ends
  // the call before the allowance does; otherwise whether the event time itself has come.
  bool CheckEventTime(bool limitTest);
  // Modes "-" and "N" only: no minutes left logs the caller off with "Time Limit Exceeded!".
  void CheckTimeLimit() {
    // Made before every line shown, so made in place: working out the figure enters nothing
    // that could check again, and only a limit reached needs the guard.
    if (inTimeLimit_ || !start_.TimedMode() || flags_.timeCheckSuspended) return;
    if (MinutesLeft() > 0 || flags_.logoffRequested) return;
    EndForTimeLimit();
  }
  // Whole minutes of seconds (truncated) added to the credit; more time is still bounded by
  // the event.
  void AddCreditSeconds(std::int32_t seconds);
  // "(used, left)" or "(left)" of the prompts, without a line end.
  void ShowTimeLeft(bool withUsed);
  // Mode "-" only: one warning for each figure of minutes left below 5.
  void WarnDisconnect();
  // A carrier gone, looked at again after a second, logs the caller off; the message only in
  // modes "-" and "N" and before close-down has logged the call. Made at every line end: what
  // returns at once is looked at in place.
  void CheckCarrier() {
    // The look at the line displays nothing, so only a carrier found gone needs the guard.
    if (inCarrier_ || localMode_ || line_.CarrierPresent()) return;
    CarrierGone();
  }

  // Drops DTR after the caller was logged off; it stays dropped.
  void HangUp();
  // The modem dialogue that takes the line off-hook, its progress on the local screen.
  void GoOffHook();
  // One line from the modem: printable characters up to a line end, "?" after 5 seconds.
  std::string ReadModemResponse();

  // Close-down has logged the call: a carrier lost from now on is not announced.
  void SetCloseDownMarker() { closeDownMarker_ = true; }
  bool announcePending() const { return announce_; }
  std::int16_t lastWarnedMinutes() const { return lastWarned_; }
  const std::string& modemResponse() const { return modemResponse_; }

 private:
  class Guard;
  void CarrierGone();
  void EndForTimeLimit();
  void WaitForLine();

  DoorInfo& info_;
  const BoardSettings& board_;
  const CallerValues& values_;
  const bool& localMode_;  // of values_
  const StartFields& start_;
  DoorFlags& flags_;
  MessageParams& params_;
  Clock& clock_;
  SerialLine& line_;
  KeyWaiter& waiter_;
  CheckOutput& out_;

  bool announce_ = true;
  std::int16_t lastWarned_ = kNotWarned;
  bool inTimeLimit_ = false;
  bool inCredit_ = false;
  bool inCarrier_ = false;
  bool closeDownMarker_ = false;
  std::string modemResponse_;
};

}  // namespace qg
