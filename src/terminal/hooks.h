#pragma once
// The calls the terminal layer makes into the layers above it: the host interface (time and
// carrier checks, the caller log, the capture file and printer, the switches of PCBOARD.SYS) and
// the sysop console (function keys, status line, chat requests, keystroke file, file access).
// The upper layers implement them; the defaults do nothing, so the terminal layer runs alone.

#include <cstdint>
#include <string>
#include <string_view>

namespace qg {

class HostHooks {
 public:
  virtual ~HostHooks() = default;

  // May show "Carrier Lost ..." and set logoffRequested.
  virtual void CheckCarrier() {}
  virtual void CheckTimeLimit() {}
  // May write a warning over a pending prompt and then request its redraw.
  virtual void WarnDisconnect() {}
  virtual void ShowTimeLeft(bool withUsed) { (void)withUsed; }
  // The input character filter: 0 means discard the character.
  virtual std::uint8_t FilterInputChar(std::uint8_t c) { return c; }
  // The one way to write the caller log; show also puts the text on the screen.
  virtual void ShowAndLog(std::string_view text, bool show) {
    (void)text;
    (void)show;
  }

  // The capture file of the call.
  virtual bool CaptureOpen() { return false; }
  virtual void WriteCapture(std::string_view text) { (void)text; }
  // The printer; prints only while the sysop's printer echo is on.
  virtual void PrintText(std::string_view text) { (void)text; }

  // displayOn of PCBOARD.SYS begins with "-": output is shown on the local screen.
  virtual bool DisplayOn() { return true; }
  // callerAlarmOn of PCBOARD.SYS does not begin with a blank: the local screen may ring.
  virtual bool CallerAlarmOn() { return true; }
  // No caller on a line: nothing is sent to the modem.
  virtual bool LocalMode() { return false; }
  // LocalMode, CaptureOpen and DisplayOn read at once, for the line end of every line shown.
  struct LineEndRoutes {
    bool localMode = false;
    bool captureOpen = false;
    bool displayOn = true;
  };
  virtual LineEndRoutes LineEndRoutesNow() { return {LocalMode(), CaptureOpen(), DisplayOn()}; }
  // languageExt of PCBOARD.SYS as stored (4 characters, blank when the caller has no language).
  virtual std::string LanguageExt() { return {}; }
  // fileAccessListPath of PCBOARD.DAT: the list file of the file-access check.
  virtual std::string FileAccessListPath() { return {}; }
};

class SysopHooks {
 public:
  virtual ~SysopHooks() = default;

  // The sysop function-key handler, given the second code of an extended local key.
  virtual void SysopKey(std::uint8_t second) { (void)second; }
  // Refreshes the status area at the bottom of the local screen (mode 0: the usual refresh).
  virtual void DrawStatus(int mode) { (void)mode; }
  virtual void CheckChatRequests() {}
  // The sysop's print-the-call switch (printer echo).
  virtual bool PrintTheCall() { return false; }
  // The keystroke file opened by the sysop.
  virtual bool KeystrokeInUse() { return false; }
  // The next character of the keystroke file; -1 at its end (the file is then closed).
  virtual int NextKeystroke() { return -1; }
  // The file-access check for a display file requested through a prompt translation.
  virtual bool FileAccessAllowed(std::string_view file, std::string_view list) {
    (void)file;
    (void)list;
    return true;
  }
};

}  // namespace qg
