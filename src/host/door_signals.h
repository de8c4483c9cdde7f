#pragma once
// The signals of the door's process. Ctrl-C (SIGINT) and a closed pipe (SIGPIPE) are ignored;
// a hang-up (SIGHUP) or a request to end (SIGTERM) ends the call as a lost carrier does, so
// that the door closes down in order and writes its records.
//
// The handler only notes the signal: one flag and a pipe it writes a byte to, so that a wait
// polling the pipe wakes at once. Both are process-wide because signals are; they are the
// door's only global state besides the real clock.

#include <csignal>

namespace qg {

// Set by the door's handler of a hang-up or end signal, cleared by DoorSignals::Take.
extern volatile std::sig_atomic_t hangUpNoted;

class DoorSignals {
 public:
  DoorSignals() = default;
  // The dispositions found by Install are put back.
  ~DoorSignals();
  DoorSignals(const DoorSignals&) = delete;
  DoorSignals& operator=(const DoorSignals&) = delete;

  void Install();

  // A hang-up or end signal arrived and was not taken yet.
  static bool Pending() { return hangUpNoted != 0; }
  // True once for each arrival: the note is cleared and the pipe emptied. Looked at with every
  // line shown, so the look itself is made in place.
  bool Take() { return Pending() && TakeNote(); }
  // This door took a hang-up or end signal: the caller's line counts as gone.
  bool received() const { return received_; }
  bool LineGone() const { return received_ || Pending(); }

  // Readable while a signal waits to be taken; -1 before the first Install.
  static int WakeFd();

 private:
  static constexpr int kHandled[] = {SIGINT, SIGPIPE, SIGHUP, SIGTERM};
  bool TakeNote();
  bool installed_ = false;
  bool received_ = false;
  struct sigaction previous_[4] = {};
};

}  // namespace qg
