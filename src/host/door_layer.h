#pragma once
// The door layer of one call: the one object that owns the records and services of the door
// layer and wires them together. It reads the command line and the environment, takes over the
// local terminal, reads PCBoard's files (or invents a local caller), opens the caller's line,
// and from then on answers the terminal layer's calls into the host (time and carrier checks,
// the caller log, the capture file, the switches of PCBOARD.SYS) and the fatal path's calls
// into the display, the line and the caller log.
//
// Use: construct, InitDoorLayer (the module initialisations), StartDoor (door start-up), the
// door's own work through display(), input() and the records, ShutDown. Every failure inside
// start-up ends the call through the fatal path (a thrown Halt).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/fatal.h"
#include "dosfile/file_layer.h"
#include "dosfile/message_params.h"
#include "host/board_settings.h"
#include "host/call_source.h"
#include "host/caller_log.h"
#include "host/capture.h"
#include "host/door_file_names.h"
#include "host/door_files.h"
#include "host/door_info.h"
#include "host/door_signals.h"
#include "host/flushing_clock.h"
#include "host/record_macros.h"
#include "host/settings_reader.h"
#include "host/start_fields.h"
#include "host/sysop_console.h"
#include "host/sysop_relay.h"
#include "host/time_checks.h"
#include "host/user_record.h"
#include "terminal/console.h"
#include "terminal/display.h"
#include "terminal/hooks.h"
#include "terminal/input.h"
#include "terminal/key_waiter.h"
#include "terminal/line_device.h"
#include "terminal/output.h"
#include "terminal/poll_key_waiter.h"
#include "terminal/serial_line.h"
#include "terminal/terminal_state.h"
#include "util/clock.h"

namespace qg {

struct DoorOptions {
  static constexpr int kStandardInput = -2;

  // The door's own terminal, for the local screen and keyboard: standard input when it is a
  // terminal (and the caller is not on it), a descriptor, or -1 for none (headless).
  int localTerminal = kStandardInput;
  // The local terminal's type; empty: $TERM.
  std::string terminalType;
  // Whether the local screen keeps its cells without a terminal (for a look at them).
  bool keepLocalCells = false;
  // The descriptors COMDEV=stdio stands for.
  int stdioIn = 0;
  int stdioOut = 1;
  // A line made by a test, used in place of the one COMDEV names.
  std::unique_ptr<LineDevice> lineDevice;
  // A wait made by a test (on a test clock); null: poll(2) on the line, the local keyboard and
  // the signals.
  KeyWaiter* waiter = nullptr;
  // Whether StartDoor installs the signal handlers.
  bool installSignals = true;
  // Where the call's records come from instead of PCBoard's files (a board's drop files); it
  // names the caller's line in place of COMDEV. Null: PCBoard's files.
  CallSource* callSource = nullptr;
};

class DoorLayer final : private HostHooks,
                        private FatalHooks,
                        private FileLayerHooks,
                        private DebugText,
                        private CheckOutput {
 public:
  static constexpr std::string_view kUsageLine = "Usage:   QUIZGATE CONFIG_FILE SYSTEM_DIR [LOCAL]";
  static constexpr std::string_view kExampleLine = "Example: QUIZGATE QUIZGATE.CFG C:\\PCB LOCAL";

  // params: the command line without the program's name.
  DoorLayer(std::vector<std::string> params, Clock& clock, DoorOptions options = {});
  ~DoorLayer() override;
  DoorLayer(const DoorLayer&) = delete;
  DoorLayer& operator=(const DoorLayer&) = delete;

  // The module initialisations of the door layer, in their order: the console, debugging and
  // the retry count from the environment, then the door layer's records, the transfer table,
  // the logon clock, the command line's fields and the shell.
  void InitDoorLayer();
  // Door start-up: handlers, the command line, PCBoard's files or the local caller, the
  // console start, the caller's line, the carrier, the status area, the file names and the
  // capture file, the event.
  void StartDoor();
  // The door layer's part of the end of a call: the default colour, the line and the capture
  // file closed.
  void ShutDown();

  // Whether standard error leads to the caller (a stdio call whose error output is the same
  // line): the sysop's reports then stay off it. Also of the fatal path.
  bool StandardErrorIsCallerLine() override;

  // Plugs in the sysop console (null: none).
  void SetSysopConsole(SysopConsole* console) { sysop_.Plug(console); }
  // Fills the input's settings again from the records (after a change of the caller's security,
  // for instance).
  void RefreshInputSettings();

  Clock& clock() { return clock_; }
  DoorFlags& flags() { return flags_; }
  MessageParams& params() { return params_; }
  TerminalState& terminalState() { return terminal_; }
  StartFields& startFields() { return start_; }
  InputSettings& inputSettings() { return inputSettings_; }
  FileLayer& files() { return files_; }
  FatalPath& fatal() { return fatal_; }
  Console& console() { return console_; }
  SerialLine& line() { return *line_; }
  Output& output() { return output_; }
  Display& display() { return display_; }
  Input& input() { return input_; }
  KeyWaiter& waiter() { return waiter_; }
  DoorInfo& doorInfo() { return info_; }
  UserRecord& userRecord() { return user_; }
  BoardSettings& boardSettings() { return board_; }
  CallerValues& callerValues() { return values_; }
  DoorFileNames& fileNames() { return names_; }
  SettingsReader& settingsReader() { return reader_; }
  DoorFiles& doorFiles() { return doorFiles_; }
  CallerLog& callerLog() { return callerLog_; }
  Capture& capture() { return capture_; }
  RecordMacros& macros() { return macros_; }
  TimeChecks& timeChecks() { return timeChecks_; }
  DoorSignals& signals() { return signals_; }

 private:
  // A descriptor the door opened for itself, closed with it.
  class OwnedFd {
   public:
    OwnedFd() = default;
    ~OwnedFd();
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    void Reset(int fd);
    int get() const { return fd_; }

   private:
    int fd_ = -1;
  };

  // Start-up's steps.
  void ClearRecords();
  [[noreturn]] void ShowUsage();
  void LoadRemoteCall();
  void ChooseSerialDriver();
  void LoadLocalDefaults();
  void LoadSourcedCall();
  // The caller's line as the call's source or COMDEV names it.
  std::string CallerLineName();
  void LoadBoard();
  void OpenLine();
  std::unique_ptr<LineDevice> MakeLineDevice(const LineSettings& settings);
  int LocalTerminalFd();
  void OpenCaptureFile();
  // A hang-up or end signal taken: the call ends as a lost carrier ends it.
  void TakeHangUpSignal();

  // HostHooks.
  void CheckCarrier() override;
  void CheckTimeLimit() override;
  void WarnDisconnect() override;
  void ShowTimeLeft(bool withUsed) override;
  std::uint8_t FilterInputChar(std::uint8_t c) override;
  void ShowAndLog(std::string_view text, bool show) override;  // also of the others
  bool CaptureOpen() override;
  void WriteCapture(std::string_view text) override;
  void PrintText(std::string_view text) override;
  bool DisplayOn() override;
  bool CallerAlarmOn() override;
  bool LocalMode() override;  // also of the fatal path
  LineEndRoutes LineEndRoutesNow() override;
  std::string LanguageExt() override;
  std::string FileAccessListPath() override;

  // FatalHooks (and the file layer's, and the checks' output, where they share a name).
  std::string ExpandMacros(std::string_view text) override;
  void NewLine() override;
  void WriteLocal(std::string_view text) override;
  void LocalBeep() override;
  void ShowRawLine(std::string_view text) override;
  void ClosePort() override;
  void CloseCapture() override;
  bool LocalKeyWaiting() override;
  void WaitForLocalKey(Clock& clock, std::int64_t ms) override;
  bool LocalScreenWatched() override;
  void ReleaseLocalScreen() override;

  // DebugText: the file layer's reports on the local screen.
  void WriteLine(std::string_view line) override;

  // CheckOutput.
  void Show(std::string_view text) override;
  void ShowLine(std::string_view text) override;
  void EraseLine() override;
  void Beep() override;
  void RequestRedraw() override;

  void FlushLine();
  void FlushBeforeSleep();
  void HoldStartupWarning();

  std::vector<std::string> args_;
  // The clock every part of the door is given: the caller's clock, sending the line's staged
  // output and drawing the local screen before it sleeps.
  FlushingClock clock_;
  DoorOptions options_;

  DoorSignals signals_;
  DoorFlags flags_;
  MessageParams params_;
  TerminalState terminal_;
  StartFields start_;
  InputSettings inputSettings_;
  DoorInfo info_;
  UserRecord user_;
  BoardSettings board_;
  CallerValues values_;
  DoorFileNames names_;

  FileLayer files_;
  FatalPath fatal_;
  OwnedFd ownTerminal_;
  Console console_;
  SysopRelay sysop_;
  // The caller's line is known only once PCBoard's files are read, but the router, the waits
  // and the checks hold it from the start: start-up replaces the line object in place (a new
  // object in the same storage, which every reference to the old one then refers to).
  std::optional<SerialLine> line_;
  bool lineOpened_ = false;
  Output output_;
  RecordMacros macros_;
  Display display_;
  CallerLog callerLog_;
  Capture capture_;
  SettingsReader reader_;
  DoorFiles doorFiles_;
  PollKeyWaiter ownWaiter_;
  KeyWaiter& waiter_;
  Input input_;
  TimeChecks timeChecks_;
};

}  // namespace qg
