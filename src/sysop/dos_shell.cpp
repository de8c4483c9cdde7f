/*
 * Lends the door's terminal to an external program and takes it back. SysopShell tells the caller
 * and lets the line drain while the console is still active, suspends the console, runs the
 * program in a forked child, and resumes the console before the return steps draw on it. The
 * child's result is not used, so the return steps follow a failed start as well.
 */
#include "sysop/dos_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "host/door_layer.h"

namespace qg {

namespace {

constexpr int kChildSignals[] = {SIGINT, SIGQUIT, SIGPIPE, SIGHUP, SIGTERM, SIGTSTP, SIGCHLD};
constexpr int kHighestInheritedFd = 1024;
constexpr int kExecFailed = 127;

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecInChild(const char* program, int terminalFd) {
  int fd = terminalFd;
  if (fd < 0) fd = ::open("/dev/null", O_RDWR);
  if (fd >= 0) {
    for (int std = 0; std <= 2; ++std) {
      if (fd != std) ::dup2(fd, std);
    }
  }
  // Starts at 3, so the standard files just set survive. The descriptor they were copied from is
  // closed here too if it lies between 3 and 1023.
  for (int other = 3; other < kHighestInheritedFd; ++other) ::close(other);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  // Ignored signals and the signal mask both outlive exec, so the program would inherit them
  // without these resets.
  for (int sig : kChildSignals) ::sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  char* const argv[] = {const_cast<char*>(program), nullptr};
  ::execvp(program, argv);
  ::_exit(kExecFailed);
}

}  // namespace

bool RunCommandProcessor(const std::string& program, int terminalFd) {
  if (program.empty()) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) ExecInChild(program.c_str(), terminalFd);
  int status = 0;
  // A signal handled by the door can interrupt the wait with EINTR. Waiting again keeps the door
  // from going on while the child still uses the terminal.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A failed exec arrives here as exit status 127, so it gives false like any other nonzero
  // status.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void DosShell::SysopShell() {
  Leave();
  Console& console = door_.console();
  console.Flush();
  console.Suspend();
  RunCommandProcessor(door_.startFields().shellProgram.str(), console.KeyboardFd());
  console.Resume();
  Return();
}

void DosShell::Leave() {
  Console& console = door_.console();
  console.SetWindow(1, console.screenRows + 2);
  console.ClearScreen();
  Display& display = door_.display();
  display.NewLine();
  display.NewLine();
  door_.callerLog().ShowAndLog("Sysop exited to DOS at @SYSTIME@", true);
  door_.line().WaitSent();
  console.Write("\r\nType EXIT to return to " + door_.fatal().doorName().str() + "\r\n");
}

void DosShell::Return() {
  door_.console().ClearScreen();
  door_.terminalState().lineCount = 1;
  Display& display = door_.display();
  display.NewLine();
  display.NewLine();
  door_.callerLog().ShowAndLog("Sysop back from DOS at @SYSTIME@", true);
  display.NewLine();
  door_.input().RequestRedraw();
}

}  // namespace qg
