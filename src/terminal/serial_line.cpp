#include "terminal/serial_line.h"
#include "terminal/key_codes.h"

#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace qg {

namespace {

// A serial tty does not wake poll(2) when DCD or CTS change, so waits on one look again this
// often.
constexpr int kModemPollMs = 100;
// How long the direct driver waits for the line to take a byte before it gives the text up,
// as the BIOS send service times out.
constexpr int kDirectSendTimeoutMs = 2000;
constexpr std::size_t kReadChunk = 512;
// Bounds one pump's reading, so that a caller who floods the line cannot hold the door in it.
constexpr int kMaxReadsPerPump = 8;
constexpr std::size_t kSendPiece = 255;
// While output is staged, the ring driver looks at the line for what the caller sent (a pause,
// a cancel, a hang-up) before its first write and then once this many bytes have been written,
// not at every write: on a fast line a look that finds nothing is most of what a write costs,
// and on a slow one the driver waits on the line, and looks, anyway.
constexpr std::size_t kStagedLookBytes = 8192;

std::uint16_t AddDelta(std::uint16_t counter, std::uint32_t now, std::uint32_t before) {
  return static_cast<std::uint16_t>(counter + (now - before));
}

}  // namespace

bool NamedWithoutPort(const LineSettings& s) {
  return s.comPort == 0 && !s.comdev.empty();
}

SerialLine::SerialLine(LineSettings settings) : SerialLine(std::move(settings), StdioFds{}) {}

SerialLine::SerialLine(LineSettings settings, StdioFds stdio)
    : settings_(std::move(settings)), stdio_(stdio) {}

SerialLine::SerialLine(LineSettings settings, std::unique_ptr<LineDevice> device)
    : settings_(std::move(settings)), device_(std::move(device)) {}

SerialLine::~SerialLine() = default;

bool SerialLine::IsSerialTty() const {
  return HasLine() && device_->IsSerialTty();
}

int SerialLine::Fd() const {
  return HasLine() && !hungUp_ ? device_->ReadFd() : -1;
}

void SerialLine::OpenPort() {
  if (settings_.localCall) {
    port_.comPort = 0;
    return;
  }
  pauseReceived_ = false;
  transmitBusy_ = false;
  port_ = SelectPort(settings_.comPort);
  rx_.Reset();
  tx_.Reset();
  if (port_.comPort == 0 && !NamedWithoutPort(settings_)) return;
  if (!device_) {
    device_ = OpenLineDevice(settings_.comdev, port_.comPort, stdio_.in, stdio_.out);
  }
  if (!device_ || !device_->Open()) {
    openError_ = errno != 0 ? errno : ENODEV;
    device_.reset();
    port_.comPort = 0;
    return;
  }
  opened_ = true;
  if (settings_.lean) lean_.emplace();
  RaiseDtr();
  lastCounters_ = device_->ErrorCounts().value_or(LineCounters{});
  rx_.Reset();
}

void SerialLine::ClosePort() {
  if (lean_ && HasLine() && !closed_ && !hungUp_) {
    leanOut_.clear();
    leanOut_.Commit(lean_->Settle(leanOut_.Room(LeanLine::SettleRoom())));
    SendBytes(leanOut_.view());
  }
  FlushOutput();
  if (HasLine() && !closed_) {
    if (!settings_.serialBios) WaitSent();
    device_->Restore();
    closed_ = true;
  }
  settings_.serialBios = true;
}

// ---- the interrupt handler's work ----

void SerialLine::Pump() {
  if (!HasLine() || hungUp_ || pumping_) return;
  pumping_ = true;
  ReceiveNow();
  if (!settings_.serialBios) TransmitAvailable();
  pumping_ = false;
}

void SerialLine::PumpReceived() {
  if (!HasLine() || hungUp_ || pumping_) return;
  pumping_ = true;
  ReceiveNow();
  pumping_ = false;
}

void SerialLine::ReceiveNow() {
  writtenSinceLook_ = 0;
  if (settings_.serialBios) {
    PollDirect();
  } else {
    CountLineErrors();
    ReceiveAvailable();
  }
}

void SerialLine::CountLineErrors() {
  std::optional<LineCounters> now = device_->ErrorCounts();
  if (!now) return;
  lineErrors_.overrun = AddDelta(lineErrors_.overrun, now->overrun, lastCounters_.overrun);
  lineErrors_.parity = AddDelta(lineErrors_.parity, now->parity, lastCounters_.parity);
  lineErrors_.framing = AddDelta(lineErrors_.framing, now->framing, lastCounters_.framing);
  lineErrors_.brk = AddDelta(lineErrors_.brk, now->brk, lastCounters_.brk);
  lastCounters_ = *now;
}

void SerialLine::ReceiveAvailable() {
  std::uint8_t buf[kReadChunk];
  for (int i = 0; i < kMaxReadsPerPump && !hungUp_; ++i) {
    Transfer t = device_->Read(buf, sizeof buf);
    for (std::size_t k = 0; k < t.bytes; ++k) ReceiveStep(buf[k]);
    if (t.hangUp) LoseCarrier();
    if (t.bytes < sizeof buf) break;
  }
}

void SerialLine::ReceiveStep(std::uint8_t byte) {
  // On a 7-bit line the eighth bit is the parity, not part of the character: it goes before
  // the byte is judged, or an odd-parity "c" (0xE3) would be taken for the byte that is
  // never delivered.
  if (settings_.strip7) byte &= 0x7F;
  if (pauseReceived_) {
    pauseReceived_ = false;  // any character resumes sending and is dropped
    return;
  }
  if (byte == pauseChar_) {
    pauseReceived_ = true;
    return;
  }
  if (byte == kCtrlK) {
    CancelRings();
    if (onCancel) onCancel();
    return;
  }
  if (byte == kNoKey) return;
  StoreReceived(byte);
}

void SerialLine::StoreReceived(std::uint8_t byte) {
  rx_.Put(byte);
}  // a full ring drops it

bool SerialLine::MayTransmit() {
  if (pauseReceived_) return false;
  if (settings_.ignoreCts || !device_->IsSerialTty()) return true;
  std::optional<int> lines = device_->ModemLines();
  return lines && (*lines & TIOCM_CTS) != 0;
}

void SerialLine::TransmitAvailable() {
  if (transmitBusy_) return;
  transmitBusy_ = true;
  while (!tx_.empty() && !hungUp_ && MayTransmit()) {
    std::uint16_t length = 0;
    const std::uint8_t* piece = tx_.ReadSpan(&length);
    if (length < tx_.count()) {
      // What the ring holds wraps at its end: both parts leave in one write.
      std::memcpy(wrapped_.data(), piece, length);
      std::uint16_t second = 0;
      const std::uint8_t* rest = tx_.SpanAfter(length, &second);
      std::memcpy(wrapped_.data() + length, rest, second);
      piece = wrapped_.data();
      length = static_cast<std::uint16_t>(length + second);
    }
    const auto past = static_cast<std::uint16_t>(length % kLinePiece);
    if (length >= kLinePiece && past <= mayKeep_)
      length = static_cast<std::uint16_t>(length - past);
    Transfer t = device_->Write(piece, length);
    tx_.Consume(static_cast<std::uint16_t>(t.bytes));
    writtenSinceLook_ += t.bytes;
    if (t.hangUp) LoseCarrier();
    if (t.bytes == 0 || (mayKeep_ > 0 && tx_.count() <= mayKeep_)) break;
  }
  transmitBusy_ = false;
}

void SerialLine::LoseCarrier() {
  hungUp_ = true;
  tx_.Reset();  // nothing more can be sent
  stage_.clear();
}

void SerialLine::Kick() {
  if (tx_.empty()) return;
  if (!Staging() || writtenSinceLook_ >= kStagedLookBytes) {
    Pump();
    return;
  }
  // Staged output: the line is looked at once a look is due, not at every write.
  if (!HasLine() || hungUp_ || pumping_) return;
  pumping_ = true;
  TransmitAvailable();
  pumping_ = false;
}

// ---- waits ----

bool SerialLine::Stalled() {
  if (hungUp_) return true;
  if (!device_->IsSerialTty()) return false;
  // A serial tty keeps its modem lines after the call (the modem dialogue still needs them);
  // a wait only gives up when the carrier is gone and nothing may be sent.
  std::optional<int> lines = device_->ModemLines();
  bool carrier = lines && (*lines & TIOCM_CD) != 0;
  return !carrier && !MayTransmit();
}

void SerialLine::WaitForLine(bool forWrite) {
  bool wantWrite = forWrite && !tx_.empty() && MayTransmit();
  device_->Wait(wantWrite, device_->IsSerialTty() ? kModemPollMs : -1);
  Pump();
}

void SerialLine::WaitTxDownTo(std::uint16_t mark) {
  // Staged output may stay in the ring down to the mark: the line is given whole pieces.
  const std::uint16_t keptBefore = mayKeep_;
  if (Staging()) mayKeep_ = mark;
  while (tx_.count() > mark) {
    Kick();
    if (tx_.count() <= mark || Stalled()) break;
    WaitForLine(true);
  }
  mayKeep_ = keptBefore;
}

void SerialLine::KickWholePieces(std::uint16_t mayKeep) {
  const std::uint16_t keptBefore = mayKeep_;
  mayKeep_ = mayKeep;
  Kick();
  mayKeep_ = keptBefore;
}

void SerialLine::MoveAfterPut() {
  if (!Staging()) {
    Kick();
  } else if (tx_.count() >= kRingStageSize) {
    KickWholePieces(kLinePiece - 1);
  }
}

void SerialLine::WaitSent() {
  if (!HasLine()) return;
  FlushOutput();
  if (settings_.serialBios) return;
  WaitTxDownTo(0);
}

// ---- sending ----

inline char* SerialLine::RingRoom(std::size_t n) {
  return reinterpret_cast<char*>(tx_.Room(n));
}

inline void SerialLine::PassedInRing(char* at, const char* end) {
  const auto n = static_cast<std::size_t>(end - at);
  // As SendBytes would take it: below the move mark the ring holds it as it stands.
  if (tx_.count() + n < kRingStageSize) [[likely]] {
    tx_.Commit(n);
    return;
  }
  SendPassedFromRing(at, n);
}

void SerialLine::SendPassedFromRing(const char* at, std::size_t n) {
  // In pieces, with the moves to the line and the waits between them, from a copy: the
  // pieces are stored where the lean line wrote.
  leanOut_.clear();
  leanOut_.Append({at, n});
  SendBytes(leanOut_.view());
}

void SerialLine::SendText(std::string_view text, PenMarks marks, ControlPlaces controls) {
  pauseChar_ = kCtrlS;
  if (!HasLine() || hungUp_) return;
  if (!lean_) {
    SendBytes(text);
    return;
  }
  const std::size_t room = LeanLine::RoomFor(text.size());
  if (settings_.serialBios) {
    // The direct driver stages all the time on the lean line: what the caller needs goes
    // straight onto the stage, as SendBytes would put it there.
    stage_.Commit(lean_->Pass(text, marks, controls, stage_.Room(room)));
    if (stage_.size() >= kDirectStageSize) FlushFullStage();
    return;
  }
  if (char* at = RingRoom(room)) {
    PassedInRing(at, lean_->Pass(text, marks, controls, at));
    return;
  }
  leanOut_.clear();
  leanOut_.Commit(lean_->Pass(text, marks, controls, leanOut_.Room(room)));
  SendBytes(leanOut_.view());
}

void SerialLine::SendLineEnd() {
  if (!lean_ || !HasLine() || hungUp_) {
    SendText("\r\n");
    return;
  }
  pauseChar_ = kCtrlS;
  if (settings_.serialBios) {
    stage_.Commit(lean_->PassLineEnd(stage_.Room(LeanLine::RoomFor(2))));
    if (stage_.size() >= kDirectStageSize) FlushFullStage();
    return;
  }
  if (char* at = RingRoom(LeanLine::RoomFor(2))) {
    PassedInRing(at, lean_->PassLineEnd(at));
    return;
  }
  leanOut_.clear();
  leanOut_.Commit(lean_->PassLineEnd(leanOut_.Room(LeanLine::RoomFor(2))));
  SendBytes(leanOut_.view());
}

void SerialLine::SendBytes(std::string_view text) {
  if (text.empty()) return;
  if (settings_.serialBios) {
    if (!Staging()) {
      SendDirect(text);
      return;
    }
    stage_.Append(text);
    if (stage_.size() >= kDirectStageSize) FlushFullStage();
    return;
  }
  // Staged text that leaves the ring below the mark at which it moves to the line: the pieces
  // below would store it whole, without a wait or a move, so it goes in at once.
  if (Staging() && !hungUp_ && tx_.count() + text.size() < kRingStageSize) {
    tx_.PutAll(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return;
  }
  // One byte (a line end's CR or LF, an echoed key) with room for it below the high-water
  // mark: as the loop below would store it.
  if (text.size() == 1 && !hungUp_ && tx_.count() <= kHighWater) {
    tx_.Put(static_cast<std::uint8_t>(text[0]));
    MoveAfterPut();
    return;
  }
  // The door sends at most 255 bytes at a time; a longer text goes in pieces of that size so
  // that the ring can never overflow.
  for (std::size_t at = 0; at < text.size() && !hungUp_; at += kSendPiece) {
    std::string_view piece = text.substr(at, kSendPiece);
    if (tx_.count() > kHighWater) WaitTxDownTo(kLowWater);
    if (tx_.count() > kHighWater) return;  // stalled without a carrier: the text is lost
    tx_.PutSpan(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size());
    MoveAfterPut();
  }
}

void SerialLine::CollectOutput(bool on) {
  // What the caller sent before is looked at with the first write of what is collected.
  if (on && collecting_ == 0) writtenSinceLook_ = kStagedLookBytes;
  collecting_ += on ? 1 : -1;
  if (collecting_ <= 0) {
    collecting_ = 0;
    // The lean line keeps what was collected for the door's next wait.
    if (!lean_) FlushOutput();
  }
}

void SerialLine::FlushOutput() {
  if (!HasLine() || hungUp_) return;
  if (settings_.serialBios) {
    FlushStage();
  } else {
    Kick();
  }
}

void SerialLine::FlushStage() {
  if (stage_.empty()) return;
  // The stage is empty while it is written (a hang-up empties it); both keep their room.
  flushing_.swap(stage_);
  SendDirect(flushing_.view());
  flushing_.clear();
}

// A pseudo-terminal takes a write in pieces of 2 KB and hands each to its reader on its own: a
// full stage goes out as whole pieces, and the few bytes past them wait for the next.
void SerialLine::FlushFullStage() {
  flushing_.swap(stage_);
  const std::string_view staged = flushing_.view();
  // A line that lost the first part (hung up, or took nothing within the time-out) loses the
  // rest with it, as a whole stage would.
  if (SendDirect(staged.substr(0, kDirectStageSize)))
    stage_.Append(staged.substr(kDirectStageSize));
  flushing_.clear();
}

bool SerialLine::SendDirect(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    Transfer t = device_->Write(bytes, left);
    if (t.hangUp) {
      LoseCarrier();
      return false;
    }
    bytes += t.bytes;
    left -= t.bytes;
    // A line that takes nothing within the time-out loses the rest of the text.
    if (left > 0 && t.bytes == 0 && !device_->Wait(true, kDirectSendTimeoutMs)) return false;
  }
  return true;
}

// ---- receiving ----

void SerialLine::PollDirect() {
  std::uint8_t buf[kReadChunk];
  for (int i = 0; i < kMaxReadsPerPump && !hungUp_; ++i) {
    Transfer t = device_->Read(buf, sizeof buf);
    for (std::size_t k = 0; k < t.bytes; ++k) StoreReceived(buf[k]);
    if (t.hangUp) LoseCarrier();
    if (t.bytes < sizeof buf) break;
  }
}

bool SerialLine::CharReady() {
  if (!HasLine()) return false;
  FlushOutput();
  Pump();
  return !rx_.empty();
}

std::uint8_t SerialLine::ReadChar() {
  if (!HasLine()) return kNoKey;
  FlushOutput();
  while (rx_.empty()) {
    Pump();
    if (!rx_.empty()) break;
    if (!CarrierPresent()) {
      if (settings_.serialBios) return kNoKey;
      pauseReceived_ = false;
      Kick();
      return kNoKey;
    }
    WaitForLine(!settings_.serialBios);
  }
  return rx_.Take();
}

bool SerialLine::LookAtCarrier() {
  if (!HasLine()) return false;
  // While output is collected the line is looked at when the stage goes out; a hang-up is
  // seen then. The lean line looks at it, but keeps what it stages for the door's next wait.
  if (!collecting()) {
    if (lean_) {
      PumpReceived();
    } else {
      Pump();
    }
  }
  if (hungUp_) return false;
  if (!device_->IsSerialTty()) return true;
  std::optional<int> lines = device_->ModemLines();
  return lines && (*lines & TIOCM_CD) != 0;
}

void SerialLine::CancelRings() {
  rx_.Reset();
  tx_.Reset();
  stage_.clear();
  // What the emptied ring held never reached the caller.
  if (lean_) lean_->Forget();
}

// ---- modem lines ----

void SerialLine::DropDtr() {
  FlushOutput();
  if (IsSerialTty()) device_->SetModemLines(TIOCM_DTR, false);
}

void SerialLine::RaiseDtr() {
  if (IsSerialTty()) device_->SetModemLines(TIOCM_DTR | TIOCM_RTS, true);
}

}  // namespace qg
