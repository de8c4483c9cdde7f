#pragma once
// The single fatal path of the door and the checked file operations that lead to it.
//
// A fatal report goes to "$door.err", to the local screen, to the caller and to PCBoard's
// caller log; the line is closed, the sysop gets 15 seconds to read the screen, and the door
// ends with exit code 99 (a thrown Halt{99}). The display, line, capture and caller-log
// operations belong to higher layers; the fatal path reaches them through FatalHooks, which
// the door hands it when it is made. Without hooks the local-screen lines go to standard error;
// with them the report is also copied there at the end, unless standard error is the caller's
// line, so that a sysop who runs the door by hand or reads the board's log sees why it stopped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dosfile/message_params.h"
#include "util/clock.h"
#include "util/text.h"

namespace qg {

struct DoorFlags;

class FileLayer;

// What the fatal path needs of the display, the line, the capture file and the caller log.
// Every operation does nothing by default.
class FatalHooks {
 public:
  virtual ~FatalHooks() = default;

  // The display language expanded: macros and message parameters.
  virtual std::string ExpandMacros(std::string_view text) { return std::string(text); }
  // A line end to the caller and the local screen.
  virtual void NewLine() {}
  // Text on the local screen only.
  virtual void WriteLocal(std::string_view text) { (void)text; }
  // A bell on the local screen only.
  virtual void LocalBeep() {}
  // The text in white to the caller and the screen when show is set, and into the caller log.
  virtual void ShowAndLog(std::string_view text, bool show) {
    (void)text;
    (void)show;
  }
  // The text unexpanded and a line end, to the caller and the local screen.
  virtual void ShowRawLine(std::string_view text) { (void)text; }
  // True in a local call (and before PCBOARD.SYS is read): the caller is not told to leave.
  virtual bool LocalMode() { return true; }
  virtual void ClosePort() {}
  virtual void CloseCapture() {}
  // Whether a key typed at the node waits to be read (it is left unread).
  virtual bool LocalKeyWaiting() { return false; }
  // Blocks for ms milliseconds, or less when a local key arrives meanwhile.
  virtual void WaitForLocalKey(Clock& clock, std::int64_t ms) { clock.Sleep(ms); }
  // Whether anybody can read the local screen; without one the pause after a report would
  // only hold up the board.
  virtual bool LocalScreenWatched() { return true; }
  // Whether standard error leads to the caller: the caller has had the report already, and a
  // copy there would land in the middle of the caller's screen.
  virtual bool StandardErrorIsCallerLine() { return false; }
  // Gives the local terminal back as it was found, before the copy of the report is written
  // to a standard error that may be that terminal.
  virtual void ReleaseLocalScreen() {}
};

inline constexpr int kFatalExitCode = 99;

// Codes given to CantOpen by the door.
inline constexpr std::uint16_t kCantOpenBoardSettings = 108;    // PCBOARD.DAT
inline constexpr std::uint16_t kCantOpenDoorInfoWrite = 112;    // PCBOARD.SYS for writing
inline constexpr std::uint16_t kCantOpenAccessList = 701;       // the file-access list
inline constexpr std::uint16_t kCantOpenDoorInfoRead = 9990;    // PCBOARD.SYS for reading
inline constexpr std::uint16_t kCantOpenRecordWrite = 9998;     // a record file for writing
inline constexpr std::uint16_t kCantOpenRecordRead = 9999;      // a record file for reading
inline constexpr std::uint16_t kCantOpenConfiguration = 10000;  // the door's configuration

class FatalPath {
 public:
  static constexpr std::string_view kErrorFileName = "$door.err";
  static constexpr std::string_view kDefaultDoorName = "QuizGate";
  static constexpr std::string_view kDefaultVersionText = "3.40 of 04-01-91";

  FatalPath(FileLayer& files, MessageParams& params, Clock& clock, DoorFlags& flags,
            FatalHooks* hooks = nullptr);
  ~FatalPath();
  FatalPath(const FatalPath&) = delete;
  FatalPath& operator=(const FatalPath&) = delete;

  void SetDoorName(std::string_view name) { doorName_ = name; }
  void SetVersionText(std::string_view text) { versionText_ = text; }
  const Text<20>& doorName() const { return doorName_; }
  const Text<37>& versionText() const { return versionText_; }

  // The fatal path. Entered again from inside itself (a hook that fails fatally), the inner
  // call only abandons the step that failed; the outer report goes on to its end.
  [[noreturn]] void FatalError(std::string_view message);
  // Two bells and a line end on the local screen, then FatalError ("Error: " + message cut
  // to 128).
  [[noreturn]] void FatalErrorBeep(std::string_view message);
  // "[$5W$] Can't open: $3$" for the file layer's current file name. For the sysop, the error
  // file, the local screen and standard error also get where the name leads on this machine.
  [[noreturn]] void CantOpen(std::uint16_t code);
  // Text that goes to standard error ahead of the next report's lines, with Linux line ends
  // (the usage of a wrong command line): the local screen shows it only until the report's
  // pause is over.
  void PrecedeOnStandardError(std::string_view text) { preface_ = text; }

  // dos_open, or CantOpen (code) when that fails.
  int OpenOrFail(std::string_view name, int mode, std::uint16_t code);
  // dos_write; a short write is fatal.
  void CheckedWrite(int handle, const void* buffer, std::size_t count);
  // dos_read at the current position; fewer bytes than asked is fatal.
  void CheckedRead(int handle, void* buffer, std::size_t count);
  // Record index (from 0) of a file of size-byte records: read or written whole, or fatal.
  // Writing at the index equal to the number of records appends one.
  void ReadRecord(std::string_view name, std::int32_t index, void* buffer, std::size_t size);
  void WriteRecord(std::string_view name, std::int32_t index, const void* buffer, std::size_t size);

  // One invalid answer when limit > 0: reaching limit shows and logs "Excessive Input
  // Errors!" and requests logoff. limit <= 0 resets the count.
  void CountInputError(std::int16_t limit);
  std::int16_t inputErrorCount() const { return inputErrors_; }
  // Gives the count back an earlier value (the page pause keeps its own count).
  void RestoreInputErrorCount(std::int16_t count) { inputErrors_ = count; }

 private:
  class StandardErrorHooks;

  FatalHooks& hooks();
  // The report; note, when not empty, follows the message where only the sysop reads it.
  [[noreturn]] void Report(std::string_view message, std::string_view note);
  void BeepTwice();
  void AppendToErrorFile(std::string_view header, std::string_view message);
  void CopyToStandardError(FatalHooks& hooks, std::string_view header, std::string_view message);
  void PauseForSysop(FatalHooks& hooks);
  void NameFailingFile(int handle);
  std::uint32_t RecordCount(int handle, std::size_t size);
  // Moves to record index of a file of size-byte records; an index beyond the record just past
  // the end is fatal, with the report beyondEnd.
  void SeekRecord(int handle, std::int32_t index, std::size_t size, std::string_view beyondEnd);

  FileLayer& files_;
  MessageParams& params_;
  Clock& clock_;
  DoorFlags& flags_;  // logoffRequested
  FatalHooks* hooks_;
  std::unique_ptr<StandardErrorHooks> headless_;
  Text<20> doorName_{kDefaultDoorName};
  Text<37> versionText_{kDefaultVersionText};
  std::int16_t inputErrors_ = 0;
  bool active_ = false;
  std::string preface_;
};

}  // namespace qg
