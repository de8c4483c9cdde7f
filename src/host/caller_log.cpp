#include "host/caller_log.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "dosfile/shared_files.h"
#include "host/board_settings.h"
#include "host/door_info.h"
#include "terminal/display.h"
#include "util/saved.h"
#include "util/text.h"

namespace qg {
namespace {

// Another door holds the log for the one write of its line; a program that keeps it longer
// costs the line, not the call.
constexpr int kLockWaitMs = 500;
// How long a printer that takes nothing is waited for before it counts as timed out.
constexpr int kPrinterTimeoutMs = 5000;

// Blocks until the device takes more, at most the printer's time-out.
bool PrinterReady(int fd) {
  pollfd p{fd, POLLOUT, 0};
  int n;
  do {
    n = ::poll(&p, 1, kPrinterTimeoutMs);
  } while (n < 0 && errno == EINTR);
  return n == 1 && (p.revents & POLLOUT) != 0;
}

// The text sent whole to the device; false when a write fails or the device stays busy (the
// printer's time-out).
bool WriteToPrinter(const std::string& device, std::string_view text) {
  int fd;
  do {
    fd = ::open(device.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) return false;
  bool ok = true;
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && PrinterReady(fd)) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::string PrinterDevicePath(int printerPort, std::string_view lptdev) {
  if (!lptdev.empty()) return std::string(lptdev);
  return "/dev/lp" + std::to_string(printerPort - 1);
}

CallerLog::CallerLog(FileLayer& files, Display& display, DoorInfo& info, const BoardSettings& board,
                     std::string lptdev)
    : files_(files), display_(display), info_(info), board_(board), lptdev_(std::move(lptdev)) {}

void CallerLog::LogLine(std::string_view text) {
  std::string line = Cut(text, kMaxText);
  display_.ExpandMacros(line);
  if (info_.Get(DoorInfo::kPrinterOn)) PrintText(line + "\r\n");
  const std::string& path = SavedOr(board_.callerLogPath);
  if (path.empty()) return;
  line.resize(kLineWidth, ' ');
  // One write per line: the lines of two nodes never tear into each other. The caller log
  // never holds the door up: a log that cannot be opened, or that another program keeps
  // locked beyond a moment, drops the line.
  AppendLineLocked(files_, path, line + "\r\n", kLockWaitMs);
}

void CallerLog::ShowAndLog(std::string_view text, bool show) {
  if (show) display_.ShowLine("$WHITE$" + std::string(text));
  LogLine("      " + std::string(text));
}

void CallerLog::PrintText(std::string_view text) {
  if (board_.printerPort == 0) return;
  if (WriteToPrinter(PrinterDevicePath(board_.printerPort, lptdev_), text.substr(0, kMaxPrinted))) {
    return;
  }
  info_.Set(DoorInfo::kPrinterOn, false);
  if (printerTimedOut_) printerTimedOut_();
}

}  // namespace qg
