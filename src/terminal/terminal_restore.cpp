#include "terminal/terminal_restore.h"

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace qg {

namespace {

// Signal handlers can only reach the terminals through process-wide state; it is kept to this
// fixed table, written before a slot is marked armed and read only through that mark.
constexpr int kSlots = 4;
constexpr std::size_t kResetMax = 255;
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

struct Slot {
  std::atomic<bool> armed{false};
  int fd = -1;
  termios saved{};
  char reset[kResetMax];
  std::size_t resetLength = 0;
};

Slot g_slots[kSlots];
struct sigaction g_previous[sizeof kFatalSignals / sizeof kFatalSignals[0]];
std::once_flag g_installed;

void RestoreSlot(Slot& slot) {
  if (!slot.armed.exchange(false)) return;
  std::size_t done = 0;
  while (done < slot.resetLength) {
    const ssize_t n = write(slot.fd, slot.reset + done, slot.resetLength - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  tcsetattr(slot.fd, TCSANOW, &slot.saved);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  RestoreArmedTerminals();
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
  }
  // A fault comes back by itself when the faulting instruction runs again, now reaching the
  // handler that was there before; a sent signal (abort, kill) has to be sent again.
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

void InstallHandlers() {
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigaction(kFatalSignals[i], &action, &g_previous[i]);
  }
  std::atexit(RestoreArmedTerminals);
}

}  // namespace

int ArmTerminalRestore(int fd, const termios& saved, std::string_view resetText) {
  std::call_once(g_installed, InstallHandlers);
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = g_slots[i];
    if (slot.armed.load() || slot.fd != -1) continue;
    slot.fd = fd;
    slot.saved = saved;
    slot.resetLength = std::min(resetText.size(), kResetMax);
    std::memcpy(slot.reset, resetText.data(), slot.resetLength);
    slot.armed.store(true);
    return i;
  }
  return -1;
}

void DisarmTerminalRestore(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  g_slots[slot].armed.store(false);
  g_slots[slot].fd = -1;
}

void RestoreArmedTerminals() {
  for (Slot& slot : g_slots) RestoreSlot(slot);
}

}  // namespace qg
