#pragma once
// Last-resort restore of a terminal's settings when the process dies of a fatal signal
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE) or exits without unwinding: the saved termios is put back
// and a prepared reset text written, with async-signal-safe calls only, then the signal takes
// its course. The orderly restore is the console's Close(); this is the net below it.

#include <termios.h>
#include <string_view>

namespace qg {

// Registers a terminal; returns a slot number for Disarm, or -1 when every slot is taken.
// resetText (at most 255 bytes are kept) is written before the settings are restored.
int ArmTerminalRestore(int fd, const termios& saved, std::string_view resetText);
void DisarmTerminalRestore(int slot);

// What the signal handler does for every armed terminal; callable directly (tests, exit).
void RestoreArmedTerminals();

}  // namespace qg
