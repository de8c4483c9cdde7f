#pragma once
// The caller's line: the door's own ring driver or the polled direct driver, on a descriptor.
//
// The PC's UART is replaced by a descriptor (a serial tty, a pseudo-terminal, a socket or a
// pipe); the interrupt handler's work is Pump(), which runs inside every kick, send and wait.
// Waits block in poll(2) on the line; nothing spins.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/byte_ring.h"
#include "terminal/com_port.h"
#include "terminal/lean_line.h"
#include "terminal/line_device.h"
#include "terminal/out_bytes.h"
#include "util/control_chars.h"

namespace qg {

struct LineSettings {
  std::uint16_t comPort = 0;  // from PCBOARD.DAT; 0 for none
  bool serialBios = false;    // configuration line 1 chose the polled direct driver
  bool ignoreCts = false;     // send without waiting for clear-to-send
  bool strip7 = false;        // a 7-bit line: the ring driver clears bit 7 of what it reads
  bool localCall = false;     // no caller on a line: nothing is opened
  // The lean line: no byte that changes nothing on the caller's screen, and a prompt's output
  // collected into one write before the door waits for a key. Off: the exact bytes.
  bool lean = false;
  std::string comdev;  // COMDEV: a device path, "stdio", "fd:N"; empty for /dev/ttyS<n-1>
};

// PCBOARD.DAT says NONE, but COMDEV names the line the board runs the door on.
bool NamedWithoutPort(const LineSettings& s);

class SerialLine {
 public:
  static constexpr std::uint16_t kRingSize = ByteRing::kSize;  // 3000
  static constexpr std::uint16_t kHighWater = 2700;
  static constexpr std::uint16_t kLowWater = 2400;
  // While output is collected: the direct driver's stage is written when it holds this much
  // (this much of it, two whole pieces of a pseudo-terminal's write; the rest waits), the ring
  // driver's transmit ring is moved to the line when it holds this much (below the
  // high-water mark, so that a line taking everything never makes a send wait).
  static constexpr std::size_t kDirectStageSize = 4096;
  static constexpr std::uint16_t kRingStageSize = 2600;
  // A pseudo-terminal takes a write in pieces of this size and hands each to its reader on its
  // own; staged output is written in whole pieces where it can be.
  static constexpr std::uint16_t kLinePiece = 2048;

  // The descriptors "stdio" stands for (standard input and output unless a test says otherwise).
  struct StdioFds {
    int in = 0;
    int out = 1;
  };

  explicit SerialLine(LineSettings settings);
  SerialLine(LineSettings settings, StdioFds stdio);
  // A line on a device the caller made (tests use this for a serial tty they imitate).
  SerialLine(LineSettings settings, std::unique_ptr<LineDevice> device);
  ~SerialLine();
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  // Port selection, then the line opened, its terminal settings saved and set raw. A line that
  // COMDEV names is opened even when PCBOARD.DAT gives no port (NONE): the sysop named it. In a
  // local call, or without a port and COMDEV, or when the port has no address or interrupt
  // line, or the device cannot be opened, comPort becomes 0 and every later operation does
  // nothing.
  void OpenPort();
  // WaitSent (ring driver), then the line's terminal settings and descriptor flags put back as
  // they were found. Afterwards the direct driver is used (the descriptor stays open).
  void ClosePort();

  void SendText(std::string_view text) { SendText(text, PenMarks{}, ControlPlaces{}); }
  // The same; the lean line takes the marked colour codes as their attributes (the exact line
  // sends the text's bytes as they are).
  void SendText(std::string_view text, PenMarks marks) { SendText(text, marks, ControlPlaces{}); }
  // The same; the lean line need not look for the controls whose places are known.
  void SendText(std::string_view text, PenMarks marks, ControlPlaces controls);
  // SendText of a line's CR LF: the lean line takes it without the look at a whole text.
  void SendLineEnd();
  // Whether text sent now stays on the stage: nothing is written, read or waited for, so that
  // nothing the caller sends and no hang-up can be met while it is sent. True when nothing
  // would be sent at all.
  bool TakesQuietly(std::string_view text) const {
    if (!HasLine() || hungUp_) return true;
    if (!Staging()) return false;
    // What the lean line makes of the text is at most its room.
    const std::size_t most = lean_ ? LeanLine::RoomFor(text.size()) : text.size();
    if (settings_.serialBios) return stage_.size() + most < kDirectStageSize;
    return std::size_t{tx_.count()} + most < kRingStageSize;
  }
  // While output is collected, sent text is staged and leaves the door in larger writes: when
  // the stage fills, before the line is read or waited on, at ClosePort, and when collecting
  // ends. The line is looked at for received bytes (Ctrl-S, Ctrl-K, a hang-up) when the stage
  // goes out (the ring driver: at its first write, then once per some kilobytes written). Calls
  // nest; what the caller receives, and its order, stay the same. The lean line stages all the
  // time: what the door sends goes out when it reads or waits on the line.
  void CollectOutput(bool on);
  bool collecting() const { return collecting_ > 0; }
  // Sends what is staged: as far as the line takes it now (ring driver), or wholly as a send
  // does (direct driver).
  void FlushOutput();
  bool CharReady();
  // The next received byte, blocking in poll until one comes; 227 when none can come.
  std::uint8_t ReadChar();
  // Looked at with every line end. While output is collected the line is not pumped, and a
  // line without modem lines has its carrier as long as it has not hung up.
  bool CarrierPresent() {
    if (collecting() && HasLine() && !hungUp_ && !device_->IsSerialTty()) return true;
    return LookAtCarrier();
  }
  void WaitSent();
  // Made at every line end: without the ring driver there is nothing to wait for.
  void WaitRoom() {
    if (HasLine() && !settings_.serialBios) WaitTxDownTo(kLowWater);
  }
  void DropDtr();
  void RaiseDtr();

  void SetPauseChar(std::uint8_t c) { pauseChar_ = c; }
  std::uint8_t pauseChar() const { return pauseChar_; }
  // Empties both rings (used by CancelOutput).
  void CancelRings();
  // Called from the receive step when the caller's Ctrl-K arrives; CancelOutput goes here.
  std::function<void()> onCancel;

  // The descriptor to poll for received bytes; -1 without a line or after the hang-up.
  int Fd() const;
  // The interrupt handler's work: moves bytes between the descriptor and the rings with all the
  // receive rules. Never blocks.
  void Pump();

  std::uint16_t comPort() const { return port_.comPort; }
  std::uint16_t comBase() const { return port_.comBase; }
  std::uint16_t comIrq() const { return port_.comIrq; }
  bool no16550() const { return port_.no16550; }
  const LineErrors& lineErrors() const { return lineErrors_; }
  bool IsSerialTty() const;
  bool serialBios() const { return settings_.serialBios; }
  bool paused() const { return pauseReceived_; }
  bool hungUp() const { return hungUp_; }
  // The errno of a failed open of the line; 0 when it opened or nothing was to be opened.
  int openError() const { return openError_; }
  std::uint16_t txCount() const { return tx_.count(); }
  std::uint16_t rxCount() const { return rx_.count(); }

 private:
  bool HasLine() const { return opened_; }
  bool Staging() const { return collecting_ > 0 || lean_.has_value(); }
  // The receiving half of Pump.
  void PumpReceived();
  void ReceiveNow();
  bool LookAtCarrier();
  bool MayTransmit();
  void ReceiveStep(std::uint8_t byte);
  void StoreReceived(std::uint8_t byte);
  void ReceiveAvailable();
  void TransmitAvailable();
  void CountLineErrors();
  void LoseCarrier();
  bool Stalled();
  void WaitForLine(bool forWrite);
  void WaitTxDownTo(std::uint16_t mark);
  // Kick, giving the line only whole pieces as long as at most mayKeep bytes stay in the ring.
  void KickWholePieces(std::uint16_t mayKeep);
  // After a put into the ring: unstaged output moves at once, staged output at the ring's mark.
  void MoveAfterPut();
  // Moves the transmit ring to the line; while output is staged it looks at the line for
  // received bytes only when a look is due.
  void Kick();
  void SendBytes(std::string_view bytes);
  // Where the lean line can write up to n bytes straight into the transmit ring; nullptr when
  // the ring has no such piece free.
  char* RingRoom(std::size_t n);
  // The lean line wrote [at, end) at RingRoom: held, or sent as SendBytes sends a text.
  void PassedInRing(char* at, const char* end);
  [[gnu::noinline]] void SendPassedFromRing(const char* at, std::size_t n);
  // Whether the line took all of it.
  bool SendDirect(std::string_view text);
  void FlushStage();
  void FlushFullStage();
  void PollDirect();

  LineSettings settings_;
  StdioFds stdio_;
  std::unique_ptr<LineDevice> device_;
  PortAddress port_;
  ByteRing rx_;
  ByteRing tx_;
  std::array<std::uint8_t, ByteRing::kSize> wrapped_{};  // the ring's bytes in one piece
  LineErrors lineErrors_;
  LineCounters lastCounters_;
  std::uint8_t pauseChar_ = kCtrlS;
  bool pauseReceived_ = false;
  bool transmitBusy_ = false;
  // While the ring is moved in whole pieces: how many bytes a move may leave in it (0: all go).
  std::uint16_t mayKeep_ = 0;
  bool hungUp_ = false;
  bool opened_ = false;
  bool closed_ = false;
  bool pumping_ = false;
  int openError_ = 0;
  int collecting_ = 0;
  // Bytes the ring driver wrote since it last looked at the line for received bytes.
  std::size_t writtenSinceLook_ = 0;
  // The direct driver's staged text while output is collected (the ring driver stages in tx_),
  // and the stage while it is written.
  OutBytes stage_;
  OutBytes flushing_;
  // The lean line's filter, and what it lets through of one text on its way to the ring when
  // the ring has no room for it in place.
  std::optional<LeanLine> lean_;
  OutBytes leanOut_;
};

// Collects the line's output for the lifetime of the object (a display file shown, say).
class CollectedOutput {
 public:
  explicit CollectedOutput(SerialLine& line) : line_(line) { line_.CollectOutput(true); }
  ~CollectedOutput() { line_.CollectOutput(false); }
  CollectedOutput(const CollectedOutput&) = delete;
  CollectedOutput& operator=(const CollectedOutput&) = delete;

 private:
  SerialLine& line_;
};

}  // namespace qg
