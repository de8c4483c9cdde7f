#include "host/door_layer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dosfile/debug_text.h"
#include "dosfile/shared_files.h"
#include "dosfile/text_file.h"
#include "host/input_filter.h"
#include "host/signalled_line_device.h"
#include "terminal/com_port.h"
#include "util/control_chars.h"
#include "util/dates.h"
#include "util/env.h"
#include "util/saved.h"
#include "util/strings.h"

namespace qg {

namespace {

std::string EnvText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// LINEMODE=EXACT (in any case): the caller's line carries the exact bytes of every text, where
// the lean line would leave out what changes nothing on the caller's screen.
bool ExactLineWanted(std::string value) {
  for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return value == "EXACT";
}

std::string CurrentDirectory() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

// A line that is not there yet: nothing is opened, nothing is sent.
LineSettings NoLine() {
  LineSettings s;
  s.localCall = true;
  return s;
}

}  // namespace

DoorLayer::OwnedFd::~OwnedFd() {
  Reset(-1);
}

void DoorLayer::OwnedFd::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

DoorLayer::DoorLayer(std::vector<std::string> params, Clock& clock, DoorOptions options)
    : args_(std::move(params)),
      clock_(clock, [this] { FlushBeforeSleep(); }),
      options_(std::move(options)),
      files_(clock_, this, this),
      fatal_(files_, params_, clock_, flags_, this),
      console_(clock_),
      line_(std::in_place, NoLine()),
      output_(terminal_, *line_, console_, *this, sysop_),
      macros_(info_, user_, board_, values_, names_, clock_),
      display_(output_, params_, macros_, clock_),
      callerLog_(files_, display_, info_, board_, EnvText("LPTDEV")),
      capture_(files_, this),
      reader_(files_, [this](std::string_view text) { ShowAndLog(text, true); }),
      doorFiles_(files_, fatal_, params_, clock_, info_, user_, board_, values_),
      // A signal already noted waits to be taken by the next check; the wake pipe would only
      // keep waking the wait until then.
      ownWaiter_(*line_, console_,
                 [] { return DoorSignals::Pending() ? -1 : DoorSignals::WakeFd(); }),
      waiter_(options_.waiter != nullptr ? *options_.waiter : ownWaiter_),
      input_(display_, fatal_, files_, flags_, inputSettings_, start_.transfer, clock_, waiter_),
      timeChecks_(info_, board_, values_, start_, flags_, params_, clock_, *line_, waiter_, *this) {
  callerLog_.SetPrinterTimeoutHandler([this] { sysop_.PrinterTimedOut(); });
}

DoorLayer::~DoorLayer() = default;

// ---- the module initialisations ----

void DoorLayer::InitDoorLayer() {
  ConsoleOptions console = ConsoleOptions::FromEnvironment(LocalTerminalFd());
  console.terminalType = options_.terminalType;
  console.keepCells = options_.keepLocalCells;
  console_.InitConsole(console);
  files_.ReadEnvironment();

  start_.versionText = StartFields::kVersionText;
  fatal_.SetVersionText(start_.versionText);
  ClearRecords();
  // The local defaults of PCBOARD.SYS, until a remote call reads the file.
  info_.Set(DoorInfo::kDisplayOn, true);
  info_.Set(DoorInfo::kConnectSpeed, "Local");
  info_.Set(DoorInfo::kDteSpeed, "19200");
  ResetTransferTable(start_);
  start_.logonClock = SecondsSinceMidnight(clock_);
  TakeCommandLine(args_, start_);
  FreeSaved(board_.callerLogPath);
  start_.shellProgram = ShellProgramOf(EnvValue("COMSPEC="), EnvValue("SHELL="));
}

void DoorLayer::ClearRecords() {
  info_ = DoorInfo();
  user_ = UserRecord();
  board_ = BoardSettings();
  values_ = CallerValues();
  names_ = DoorFileNames();
  start_.startDir.clear();
  start_.playDir.clear();
  terminal_.stackedAnswers.clear();
  terminal_.lineCount = 0;
}

// The door's own terminal: standard input when it is one and the caller is not on it. A
// terminal open for reading only is opened again for both directions.
int DoorLayer::LocalTerminalFd() {
  if (options_.localTerminal != DoorOptions::kStandardInput) return options_.localTerminal;
  if (LineOnStandardIo(CallerLineName()) || ::isatty(STDIN_FILENO) != 1) return -1;
  if ((::fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE) == O_RDWR) return STDIN_FILENO;
  const char* name = ::ttyname(STDIN_FILENO);
  if (name == nullptr) return -1;
  ownTerminal_.Reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  return ownTerminal_.get();
}

// ---- door start-up ----

void DoorLayer::StartDoor() {
  fatal_.SetDoorName(FatalPath::kDefaultDoorName);
  if (options_.installSignals) signals_.Install();
  if (args_.size() < 2) ShowUsage();
  start_.localCall = IsLocalCall(args_);
  if (options_.callSource != nullptr) {
    LoadSourcedCall();
  } else if (start_.localCall) {
    LoadLocalDefaults();
  } else {
    LoadRemoteCall();
  }
  terminal_.ansiColor = values_.ansiColor;
  RefreshInputSettings();

  console_.Start();
  OpenLine();
  CheckCarrier();
  sysop_.PrepareStatusArea();
  start_.playDir = start_.startDir;
  macros_.SetStartDir(start_.playDir);
  macros_.SetHomeDir(start_.homeDir);
  names_ = FormDoorFileNames(user_, board_, EnvValue("CAPFILE="));
  OpenCaptureFile();
  terminal_.stackedAnswers.clear();
  if (files_.debugging()) {
    capture_.WriteFirstLine(clock_, values_.speedText, values_.fullNameText);
  }
  timeChecks_.CheckEventTime(true);
}

void DoorLayer::ShowUsage() {
  const CallSource* source = options_.callSource;
  const std::string usage =
      std::string(kCrLf) + std::string(source ? source->UsageLine() : kUsageLine) +
      std::string(kCrLf) + std::string(source ? source->ExampleLine() : kExampleLine) +
      std::string(kCrLf);
  console_.Write(usage);
  // The board's log, or the sysop's terminal once the local screen is given back, keeps it.
  fatal_.PrecedeOnStandardError(usage);
  fatal_.FatalError(" Invalid command parameters");
}

void DoorLayer::LoadRemoteCall() {
  // The door writes PCBOARD.SYS back at the end; copies a killed door left half-written go.
  RemoveStaleReplacements(files_, start_.doorInfoFile);
  doorFiles_.LoadDoorInfo(start_.doorInfoFile, start_.doorBatchFile, start_.modeChar);
  LoadBoard();
  ChooseSerialDriver();
  doorFiles_.LoadUserRecord(false);
}

// The records come from the call's source; the rest is as for PCBoard's own files: a local
// call keeps no line driver, a remote one takes it from the configuration's first line.
void DoorLayer::LoadSourcedCall() {
  options_.callSource->LoadCall(*this);
  if (start_.localCall) {
    start_.modeChar = 'K';
    start_.startDir = CurrentDirectory();
  } else {
    ChooseSerialDriver();
  }
}

std::string DoorLayer::CallerLineName() {
  return options_.callSource != nullptr ? options_.callSource->CallerLine() : EnvText("COMDEV");
}

void DoorLayer::LoadBoard() {
  LoadBoardSettings(start_.homeDir, reader_, fatal_, info_.Get(DoorInfo::kGraphicsMode), board_,
                    [this](std::string_view text) { console_.Write(text); });
  if (!VersionTested(board_.versionLine)) HoldStartupWarning();
}

// A warning written for the sysop alone would be cleared by the title screen before anyone could
// read it: it stays as long as a report of the file layer does. With no local screen there is
// nobody to read it, and the caller is not kept waiting.
void DoorLayer::HoldStartupWarning() {
  if (console_.Headless()) return;
  Delay(clock_, FileLayer::kReportPauseMs);
}

void DoorLayer::ChooseSerialDriver() {
  start_.startDir = CurrentDirectory();
  start_.serialBios = true;
  if (start_.configFile == StartFields::kNoConfigFile) return;
  TextFile config = files_.dos_assign(start_.configFile);
  if (config.OpenForReading() != 0) fatal_.CantOpen(kCantOpenConfiguration);
  std::string first;
  config.ReadLine(first);
  UpperCase(first);
  if (!values_.localMode && !first.empty() && (first[0] == 'I' || first[0] == 'H')) {
    start_.serialBios = false;
  }
  config.Close();
}

void DoorLayer::LoadLocalDefaults() {
  start_.modeChar = 'K';
  start_.startDir = CurrentDirectory();
  values_.speedText = "Local";
  values_.fullNameText = "SYSOP";
  values_.firstNameText = "SYSOP";
  info_.Set(DoorInfo::kLogonTime, TimeText(clock_));
  info_.Set(DoorInfo::kLogonMinute, static_cast<std::uint16_t>(MinutesSinceMidnight(clock_)));
  info_.Set(DoorInfo::kCallerAlarmOn, true);
  info_.Set(DoorInfo::kUserRecordNumber, 1);
  info_.Set(DoorInfo::kCreditMinutes, 0);
  info_.Set(DoorInfo::kMinutesAdjust, 0);
  info_.Set(DoorInfo::kConferenceAddTime, 0);
  info_.Set(DoorInfo::kTimeLimit, 120);
  info_.Set(DoorInfo::kConferenceByte, user_.Get(UserRecord::kLastConference));
  info_.Set(DoorInfo::kGraphicsMode, 'N');
  values_.ansiColor = false;
  LoadBoard();
  doorFiles_.LoadUserRecord(true);
  if (board_.localGraphics) {
    values_.ansiColor = true;
    info_.Set(DoorInfo::kGraphicsMode, 'Y');
  }
}

void DoorLayer::RefreshInputSettings() {
  inputSettings_.keyboardTimeoutMinutes = board_.keyboardTimeoutMinutes;
  inputSettings_.allowEscInInput = board_.allowEscInInput;
  inputSettings_.currentSecurity = values_.currentSecurity;
  inputSettings_.pageLength = user_.Get(UserRecord::kPageLength);
  inputSettings_.noPagePause = start_.noPagePause;
  inputSettings_.modeChar = start_.modeChar;
}

void DoorLayer::OpenLine() {
  LineSettings settings;
  settings.comPort = board_.comPort;
  settings.serialBios = start_.serialBios;
  settings.ignoreCts = board_.ignoreCts;
  settings.strip7 = board_.sevenBitLine;
  settings.localCall = start_.localCall;
  settings.comdev = CallerLineName();
  settings.lean = !ExactLineWanted(EnvText("LINEMODE"));
  std::unique_ptr<LineDevice> device = MakeLineDevice(settings);
  if (device) {
    line_.emplace(settings, std::move(device));
  } else {
    line_.emplace(settings, SerialLine::StdioFds{options_.stdioIn, options_.stdioOut});
  }
  line_->onCancel = [this] { output_.CancelOutput(); };
  line_->OpenPort();
  lineOpened_ = true;
  if (line_->openError() != 0) {
    WriteLocal("Can't open the caller's line: " + std::string(std::strerror(line_->openError())) +
               std::string(kCrLf));
  }
}

// The line the settings name, seen through the signals; none for a local call or a port
// without an address, nor for NONE unless COMDEV names the line.
std::unique_ptr<LineDevice> DoorLayer::MakeLineDevice(const LineSettings& settings) {
  if (settings.localCall) return nullptr;
  if (!NamedWithoutPort(settings) && SelectPort(settings.comPort).comPort == 0) return nullptr;
  std::unique_ptr<LineDevice> device = std::move(options_.lineDevice);
  if (!device) {
    device = OpenLineDevice(settings.comdev, settings.comPort, options_.stdioIn, options_.stdioOut);
  }
  if (!device) return nullptr;
  return std::make_unique<SignalledLineDevice>(std::move(device), signals_);
}

void DoorLayer::OpenCaptureFile() {
  if (!files_.debugging()) return;
  // A capture file that cannot be opened silently switches debugging off.
  capture_.OpenCapture(names_.captureFile);
}

void DoorLayer::ShutDown() {
  display_.DefaultColor();
  line_->ClosePort();
  capture_.CloseCapture();
}

void DoorLayer::TakeHangUpSignal() {
  if (!signals_.Take()) return;
  // The line now counts as gone, so the carrier check ends the call; without a line to lose
  // the call ends all the same.
  if (lineOpened_) timeChecks_.CheckCarrier();
  flags_.logoffRequested = true;
}

// ---- what the terminal layer asks of the host ----

void DoorLayer::CheckCarrier() {
  TakeHangUpSignal();
  // Before start-up opened the caller's line there is no carrier to miss.
  if (lineOpened_) timeChecks_.CheckCarrier();
}

void DoorLayer::CheckTimeLimit() {
  TakeHangUpSignal();
  timeChecks_.CheckTimeLimit();
}

void DoorLayer::WarnDisconnect() {
  timeChecks_.WarnDisconnect();
}

void DoorLayer::ShowTimeLeft(bool withUsed) {
  timeChecks_.ShowTimeLeft(withUsed);
}

std::uint8_t DoorLayer::FilterInputChar(std::uint8_t c) {
  return qg::FilterInputChar(c, board_.allowAllInputChars);
}

void DoorLayer::ShowAndLog(std::string_view text, bool show) {
  callerLog_.ShowAndLog(text, show);
}

bool DoorLayer::CaptureOpen() {
  return capture_.isOpen();
}

void DoorLayer::WriteCapture(std::string_view text) {
  capture_.Write(text);
}

void DoorLayer::PrintText(std::string_view text) {
  callerLog_.PrintText(text);
}

bool DoorLayer::DisplayOn() {
  return info_.Get(DoorInfo::kDisplayOn);
}

bool DoorLayer::CallerAlarmOn() {
  return info_.Get(DoorInfo::kCallerAlarmOn.text())[0] != ' ';
}

bool DoorLayer::LocalMode() {
  return values_.localMode;
}

// The three hooks called directly (the layer is final), not through the table as by default.
HostHooks::LineEndRoutes DoorLayer::LineEndRoutesNow() {
  return {LocalMode(), CaptureOpen(), DisplayOn()};
}

std::string DoorLayer::LanguageExt() {
  return info_.Get(DoorInfo::kLanguageExt);
}

std::string DoorLayer::FileAccessListPath() {
  return SavedOr(board_.fileAccessListPath);
}

// ---- what the fatal path and the file layer ask ----

std::string DoorLayer::ExpandMacros(std::string_view text) {
  std::string expanded(text);
  display_.ExpandMacros(expanded);
  return expanded;
}

void DoorLayer::NewLine() {
  display_.NewLine();
}

void DoorLayer::WriteLocal(std::string_view text) {
  console_.Write(text);
}

void DoorLayer::LocalBeep() {
  console_.Write("\a");
}

void DoorLayer::ShowRawLine(std::string_view text) {
  display_.ShowRawLine(text);
}

void DoorLayer::ClosePort() {
  line_->ClosePort();
}

void DoorLayer::CloseCapture() {
  capture_.CloseCapture();
}

bool DoorLayer::LocalKeyWaiting() {
  return console_.KeyPressed();
}

// A sleep of the door may follow a text the line still holds staged.
void DoorLayer::FlushLine() {
  if (line_) line_->FlushOutput();
}

// Whatever the door sleeps for, the caller and the sysop see what came before the sleep.
void DoorLayer::FlushBeforeSleep() {
  FlushLine();
  console_.Flush();
}

// Blocks in poll on the local keyboard; without one the clock's sleep is the wait.
void DoorLayer::WaitForLocalKey(Clock& clock, std::int64_t ms) {
  FlushBeforeSleep();
  const int fd = console_.KeyboardFd();
  if (fd < 0) {
    clock.Sleep(ms);
    return;
  }
  pollfd p{fd, POLLIN, 0};
  ::poll(&p, 1, static_cast<int>(ms));
}

// A screen nobody reads: none at all, or the door's output collected (a log, a pipe) while
// the local terminal is the one the door was started on.
bool DoorLayer::LocalScreenWatched() {
  if (console_.Headless()) return false;
  return options_.localTerminal != DoorOptions::kStandardInput || ::isatty(STDOUT_FILENO) == 1;
}

bool DoorLayer::StandardErrorIsCallerLine() {
  if (start_.localCall) return false;
  return LeadsToLine(STDERR_FILENO, CallerLineName(), board_.comPort, options_.stdioIn,
                     options_.stdioOut);
}

void DoorLayer::ReleaseLocalScreen() {
  console_.Close();
}

void DoorLayer::WriteLine(std::string_view line) {
  console_.Write(std::string(line) + std::string(kCrLf));
}

// ---- what the checks say ----

void DoorLayer::Show(std::string_view text) {
  display_.Show(text);
}

void DoorLayer::ShowLine(std::string_view text) {
  display_.ShowLine(text);
}

void DoorLayer::EraseLine() {
  display_.EraseLine(0);
}

void DoorLayer::Beep() {
  display_.Beep();
}

void DoorLayer::RequestRedraw() {
  input_.RequestRedraw();
}

}  // namespace qg
