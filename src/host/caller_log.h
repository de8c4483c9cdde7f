#pragma once
// PCBoard's caller log (one 64-byte line per event, shared by every node of the board) and the
// printer that may echo it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qg {

class DoorInfo;
class Display;
class FileLayer;
struct BoardSettings;

// The device of printer n (from 1): the one named in LPTDEV, else /dev/lp<n-1>.
std::string PrinterDevicePath(int printerPort, std::string_view lptdev);

class CallerLog {
 public:
  static constexpr std::size_t kLineWidth = 62;
  static constexpr std::size_t kMaxPrinted = 128;

  // lptdev is the environment's LPTDEV (empty when unset).
  CallerLog(FileLayer& files, Display& display, DoorInfo& info, const BoardSettings& board,
            std::string lptdev);

  // Expands the text's macros, prints it when printerOn is on, and appends it to the caller
  // log padded or cut to 62 characters with CR LF, in one write; a log that cannot be opened,
  // or that another program holds locked for more than half a second, drops the line.
  void LogLine(std::string_view text);
  // "$WHITE$" + text and a line end to the caller and the screen when show is set; then LogLine
  // of six blanks and the text.
  void ShowAndLog(std::string_view text, bool show);
  // Up to 128 characters to printer printerPort; nothing without a printer. A failed write is
  // the printer's time-out: the rest is dropped, printerOn becomes " 0" and the time-out
  // handler runs.
  void PrintText(std::string_view text);

  // Turns the sysop's print-the-call switch off (its owner plugs it in).
  void SetPrinterTimeoutHandler(std::function<void()> handler) {
    printerTimedOut_ = std::move(handler);
  }

 private:
  FileLayer& files_;
  Display& display_;
  DoorInfo& info_;
  const BoardSettings& board_;
  std::string lptdev_;
  std::function<void()> printerTimedOut_;
};

}  // namespace qg
