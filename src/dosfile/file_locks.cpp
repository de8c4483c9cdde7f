#include "dosfile/file_locks.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace qg {
namespace {

struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  lock.l_pid = 0;
  return lock;
}

int TryLock(int fd, struct flock lock) {
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    return errno == EACCES ? EAGAIN : errno;
  }
  return 0;
}

// The signal that cuts a lock wait short. Its handler only marks the wait as run out, through
// the pointer the timer carries, so several waits never share state.
int LockTimerSignal() {
  return SIGRTMIN + 4;
}

void OnLockTimer(int, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code == SI_TIMER && info->si_value.sival_ptr != nullptr) {
    *static_cast<volatile sig_atomic_t*>(info->si_value.sival_ptr) = 1;
  }
}

// A blocking lock wait cut by a timer. The timer fires at the deadline and then every 20 ms,
// so a signal that arrives just before fcntl starts to block cannot leave it blocked.
class TimedLockWait {
 public:
  explicit TimedLockWait(int waitMs) {
    struct sigaction action {};
    action.sa_sigaction = OnLockTimer;
    action.sa_flags = SA_SIGINFO;  // no SA_RESTART: the wait must end with EINTR
    sigemptyset(&action.sa_mask);
    ::sigaction(LockTimerSignal(), &action, &oldAction_);

    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, LockTimerSignal());
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, &oldMask_);

    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = LockTimerSignal();
    event.sigev_value.sival_ptr = const_cast<sig_atomic_t*>(&expired_);
    event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
    armed_ = ::timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
    if (armed_) {
      struct itimerspec spec {};
      spec.it_value.tv_sec = waitMs / 1000;
      spec.it_value.tv_nsec = static_cast<long>(waitMs % 1000) * 1000000L;
      spec.it_interval.tv_nsec = 20L * 1000000L;
      ::timer_settime(timer_, 0, &spec, nullptr);
    }
  }

  ~TimedLockWait() {
    if (armed_) ::timer_delete(timer_);
    DiscardPendingSignals();
    ::pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
    ::sigaction(LockTimerSignal(), &oldAction_, nullptr);
  }

  TimedLockWait(const TimedLockWait&) = delete;
  TimedLockWait& operator=(const TimedLockWait&) = delete;

  bool armed() const { return armed_; }
  bool expired() const { return expired_ != 0; }

 private:
  // Timer signals still queued are taken here, before the old handler returns.
  static void DiscardPendingSignals() {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, LockTimerSignal());
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &only, &previous);
    struct timespec none {};
    while (::sigtimedwait(&only, nullptr, &none) > 0) {
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  struct sigaction oldAction_ {};
  sigset_t oldMask_{};
  timer_t timer_{};
  bool armed_ = false;
  volatile sig_atomic_t expired_ = 0;
};

bool OtherWriteLock(int fd, struct flock probe, struct flock* found) {
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
  *found = probe;
  return probe.l_type == F_WRLCK;
}

}  // namespace

int LockWholeFile(int fd, bool exclusive, int waitMs) {
  struct flock lock = WholeFile(exclusive ? F_WRLCK : F_RDLCK);
  int err = TryLock(fd, lock);
  if (err != EAGAIN || waitMs <= 0) return err;
  TimedLockWait wait(waitMs);
  if (!wait.armed()) return EAGAIN;
  while (!wait.expired()) {
    if (::fcntl(fd, F_OFD_SETLKW, &lock) == 0) return 0;
    if (errno != EINTR) return errno;
  }
  return EAGAIN;
}

void UnlockWholeFile(int fd) {
  struct flock lock = WholeFile(F_UNLCK);
  ::fcntl(fd, F_OFD_SETLK, &lock);
}

bool HeldExclusivelyByAnother(int fd) {
  struct flock found {};
  if (!OtherWriteLock(fd, WholeFile(F_RDLCK), &found)) return false;
  return found.l_start == 0 && found.l_len == 0;
}

bool RegionLockedByAnother(int fd, std::int64_t start, std::int64_t count) {
  if (count <= 0) return false;
  struct flock probe = WholeFile(F_RDLCK);
  probe.l_start = static_cast<off_t>(start);
  probe.l_len = static_cast<off_t>(count);
  struct flock found {};
  return OtherWriteLock(fd, probe, &found);
}

}  // namespace qg
