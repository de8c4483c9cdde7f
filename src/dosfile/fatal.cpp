/*
 * Ends the door on a fatal error and offers checked file operations that lead there. The checked
 * operations put the details of a failure into the shared message parameters and pass a template
 * on to Report, which expands it, writes the error file, drives the hooks and throws Halt. Each
 * output step is isolated, so a failing one does not stop those after it. The active_ flag tells a
 * nested report from an outer one. Input errors are counted here too, but they only request a
 * logoff.
 */
#include "dosfile/fatal.h"

#include <unistd.h>

#include "dosfile/debug_text.h"
#include "dosfile/door_flags.h"
#include "dosfile/dos_names.h"
#include "dosfile/file_layer.h"
#include "dosfile/open_handle.h"
#include "dosfile/shared_files.h"
#include "util/control_chars.h"
#include "util/dates.h"
#include "util/halt.h"
#include "util/strings.h"

namespace qg {
namespace {

// Thrown by a fatal report that starts while another one runs; the running report catches
// it and skips the step that failed.
struct NestedFatal {};

// Runs one step of the fatal report. The report's own steps never fail in turn: whatever a
// step throws (a nested fatal report, a Halt of a hook, any exception) only skips that step.
template <class Step>
void RunStep(Step&& step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

// Marks the fatal path as running for the length of one report.
class ActiveScope {
 public:
  explicit ActiveScope(bool& active) : active_(active) { active_ = true; }
  // Runs while the final Halt unwinds as well, so the same object can make another report later.
  ~ActiveScope() { active_ = false; }
  ActiveScope(const ActiveScope&) = delete;
  ActiveScope& operator=(const ActiveScope&) = delete;

 private:
  bool& active_;
};

// Closes a handle when the operation ends, fatal or not.
std::uint16_t Low16(std::int64_t n) {
  // Keeps the low 16 bits, so a result of -1 is reported as 65,535.
  return static_cast<std::uint16_t>(n & 0xFFFF);
}

}  // namespace

// The local screen of a door without a display: standard error. Only the date, the time and
// the message parameters are expanded; the caller's and the board's macros stay as written.
class FatalPath::StandardErrorHooks final : public FatalHooks {
 public:
  StandardErrorHooks(const MessageParams& params, const Clock& clock)
      : params_(params), clock_(clock) {}

  std::string ExpandMacros(std::string_view text) override {
    std::string line = ExpandMessageParams(text, params_);
    ReplaceAll(line, "@SYSDATE@", DateText(clock_));
    ReplaceAll(line, "@SYSTIME@", TimeText(clock_));
    return line;
  }
  void NewLine() override { WriteStandardError(kCrLf); }
  void WriteLocal(std::string_view text) override { WriteStandardError(text); }
  void LocalBeep() override { WriteStandardError("\a"); }
  void ShowAndLog(std::string_view text, bool show) override {
    if (!show) return;
    WriteStandardError(text);
    WriteStandardError(kCrLf);
  }
  void ShowRawLine(std::string_view text) override {
    WriteStandardError(text);
    WriteStandardError(kCrLf);
  }

 private:
  const MessageParams& params_;
  const Clock& clock_;
};

FatalPath::FatalPath(FileLayer& files, MessageParams& params, Clock& clock, DoorFlags& flags,
                     FatalHooks* hooks)
    : files_(files),
      params_(params),
      clock_(clock),
      flags_(flags),
      hooks_(hooks),
      headless_(std::make_unique<StandardErrorHooks>(params, clock)) {}

// Defined here, where StandardErrorHooks is complete, because the unique_ptr needs the full type
// to delete it.
FatalPath::~FatalPath() = default;

FatalHooks& FatalPath::hooks() {
  return hooks_ != nullptr ? *hooks_ : *headless_;
}

void FatalPath::FatalError(std::string_view message) {
  Report(message, "");
}

void FatalPath::Report(std::string_view message, std::string_view note) {
  // Must come before the scope below: an inner ActiveScope would clear active_ on its way out
  // while the outer report is still running.
  if (active_) throw NestedFatal{};
  ActiveScope scope(active_);
  FatalHooks& out = hooks();

  std::string text;
  std::string header;
  RunStep([&] { text = Cut(message, kMaxText); });
  // Cut a second time because expansion can lengthen the text. If the expansion throws, the
  // unexpanded text from the step before is kept.
  RunStep([&] { text = Cut(out.ExpandMacros(text), kMaxText); });
  RunStep([&] {
    header = "@SYSDATE@ @SYSTIME@ ($NODE$) @USER@ in " + doorName_.str() + " " + versionText_.str();
  });
  RunStep([&] { header = Cut(out.ExpandMacros(header), kMaxText); });

  // The note is added after the cut and the expansion, so a long path is neither shortened nor
  // searched for macros.
  const std::string sysopText = text + std::string(note);
  // The error file comes before any display or line output, so the record is already written if
  // one of those fails.
  RunStep([&] { AppendToErrorFile(header, sysopText); });
  RunStep([&] { out.NewLine(); });
  RunStep([&] {
    out.WriteLocal(header);
    out.WriteLocal(kCrLf);
  });
  // The caller sees this text, so it goes out without the note; the next step gives the note to
  // the local screen alone.
  RunStep([&] { out.ShowAndLog(text, true); });
  RunStep([&] {
    // The note starts with a blank that separates it from the message; substr(1) drops it because
    // here the note has its own line.
    if (!note.empty()) out.WriteLocal(std::string(note.substr(1)) + std::string(kCrLf));
  });
  RunStep([&] { out.WriteLocal(kCrLf); });
  RunStep([&] {
    if (!out.LocalMode()) out.ShowRawLine("Fatal Error!  Returning to system...");
  });
  RunStep([&] { out.ClosePort(); });
  RunStep([&] { out.CloseCapture(); });
  // The pause follows ClosePort and CloseCapture, so neither is held open while the sysop reads.
  PauseForSysop(out);
  // Without hooks the steps above have already written to standard error, and a copy would repeat
  // the report.
  if (hooks_ != nullptr) RunStep([&] { CopyToStandardError(out, header, sysopText); });
  throw Halt{kFatalExitCode};
}

void FatalPath::BeepTwice() {
  // Inside a running report there is nothing to ring for: the Report call that follows only throws
  // NestedFatal.
  if (active_) return;
  FatalHooks& out = hooks();
  RunStep([&] {
    out.LocalBeep();
    out.LocalBeep();
    out.WriteLocal(kCrLf);
  });
}

void FatalPath::FatalErrorBeep(std::string_view message) {
  BeepTwice();
  // The cut comes before the prefix, so up to 135 characters go on, with the parameter marks still
  // unexpanded.
  FatalError("Error: " + Cut(message, 128));
}

void FatalPath::CantOpen(std::uint16_t code) {
  params_.p3 = files_.currentFileName();
  params_.p5W = code;
  std::string note;
  // If the lookup throws, the note stays empty and the report goes out without it.
  RunStep([&] { note = HostNameNote(files_.currentFileName()); });
  BeepTwice();
  Report("Error: [$5W$] Can't open: $3$", note);
}

void FatalPath::AppendToErrorFile(std::string_view header, std::string_view message) {
  std::string lines;
  lines.append(header).append(kCrLf).append(" ").append(message).append(kCrLf);
  AppendLine(files_, kErrorFileName, lines);
}

// The lines of "$door.err", with Linux line ends.
void FatalPath::CopyToStandardError(FatalHooks& out, std::string_view header,
                                    std::string_view message) {
  if (out.StandardErrorIsCallerLine()) return;
  if (::isatty(STDERR_FILENO) == 1) out.ReleaseLocalScreen();
  std::string lines;
  // The preface may hold CR LF line ends; dropping each CR leaves Linux ones.
  for (const char c : preface_)
    if (c != '\r') lines += c;
  lines.append(header).append("\n ").append(message).append("\n");
  WriteStandardError(lines);
}

void FatalPath::PauseForSysop(FatalHooks& out) {
  if (!out.LocalScreenWatched()) return;
  RunStep([&] {
    out.WriteLocal("(15 second delay) Press (Enter): ");
    out.LocalBeep();
    out.LocalBeep();
  });
  RunStep([&] {
    // 150 waits of 100 ms make the 15 seconds. The key is tested before each wait, so one that is
    // already waiting skips the pause altogether.
    for (int tick = 0; tick < 150 && !out.LocalKeyWaiting(); ++tick) {
      out.WaitForLocalKey(clock_, 100);
    }
  });
}

int FatalPath::OpenOrFail(std::string_view name, int mode, std::uint16_t code) {
  int handle = files_.dos_open(name, mode);
  if (handle == -1) CantOpen(code);
  return handle;
}

void FatalPath::NameFailingFile(int handle) {
  // Only the handle is known here, so the file layer is asked to make that file current before its
  // name is taken for $4$.
  files_.NameCurrentFile(handle);
  params_.p4 = files_.currentFileName();
}

void FatalPath::CheckedWrite(int handle, const void* buffer, std::size_t count) {
  std::int32_t written = files_.dos_write(handle, buffer, count);
  if (!files_.shortWrite()) return;
  NameFailingFile(handle);
  params_.p5W = Low16(written);
  params_.p6W = Low16(static_cast<std::int64_t>(count));
  FatalErrorBeep("WRITE FAILURE, FN=$4$ AX=$5W$ CX=$6W$");
}

void FatalPath::CheckedRead(int handle, void* buffer, std::size_t count) {
  // The position itself: the result of the last call is a position only right after a seek.
  params_.p7L = files_.dos_lseek(handle, 0, kSeekCurrent);
  std::int32_t got = files_.dos_read(handle, buffer, count);
  // Compared as signed 64-bit numbers, so that a result of -1 is not turned into a huge unsigned
  // count.
  if (got == static_cast<std::int64_t>(count)) return;
  NameFailingFile(handle);
  params_.p5W = Low16(static_cast<std::int64_t>(count));
  params_.p6W = Low16(got);
  FatalErrorBeep("READ FAILURE, FN=$4$ B=$5W$ N=$6W$ P=$7L$");
}

std::uint32_t FatalPath::RecordCount(int handle, std::size_t size) {
  // This moves the file position to the end, so callers must seek again before a transfer.
  std::int32_t bytes = files_.dos_lseek(handle, 0, kSeekEnd);
  if (bytes <= 0 || size == 0) return 0;
  // Whole records only: 4,100 bytes at 400 each count as 10.
  return static_cast<std::uint32_t>(bytes) / static_cast<std::uint32_t>(size);
}

void FatalPath::SeekRecord(int handle, std::int32_t index, std::size_t size,
                           std::string_view beyondEnd) {
  std::uint32_t count = RecordCount(handle, size);
  // The sign is tested before the cast. An index equal to count passes, which lets WriteRecord
  // append; ReadRecord then fails in CheckedRead with 0 bytes read.
  if (index < 0 || static_cast<std::uint32_t>(index) > count) {
    NameFailingFile(handle);
    params_.p5W = Low16(index);
    params_.p6W = Low16(count);
    FatalErrorBeep(beyondEnd);
  }
  files_.dos_rseek(handle, index, size);
}

void FatalPath::ReadRecord(std::string_view name, std::int32_t index, void* buffer,
                           std::size_t size) {
  OpenHandle file(files_, OpenOrFail(name, kOpenRead, kCantOpenRecordRead));
  SeekRecord(file.get(), index, size, "ATTEMPTED READ BEYOND EOF, FN=$4$ N=$5W$ EOF=$6W$");
  CheckedRead(file.get(), buffer, size);
}

void FatalPath::WriteRecord(std::string_view name, std::int32_t index, const void* buffer,
                            std::size_t size) {
  // The file has to exist: a missing one ends in CantOpen and is not created.
  OpenHandle file(files_, OpenOrFail(name, kOpenReadWrite, kCantOpenRecordWrite));
  SeekRecord(file.get(), index, size, "ATTEMPTED WRITE BEYOND EOF, FN=$4$ N=$5W$ EOF=$6W$");
  CheckedWrite(file.get(), buffer, size);
}

void FatalPath::CountInputError(std::int16_t limit) {
  if (limit <= 0) {
    inputErrors_ = 0;
    return;
  }
  inputErrors_ = static_cast<std::int16_t>(inputErrors_ + 1);
  // Equality makes the message and the logoff request happen once, as the count reaches limit;
  // with a limit of 20 the 21st error passes silently.
  if (inputErrors_ != limit) return;
  FatalHooks& out = hooks();
  out.NewLine();
  out.ShowAndLog("Excessive Input Errors!", true);
  flags_.logoffRequested = true;
}

}  // namespace qg
