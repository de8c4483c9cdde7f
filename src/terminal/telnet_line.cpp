/*
 * Wraps a line device so that the door reads and writes plain bytes while the inner line carries
 * telnet. Read fetches raw bytes and passes them through the decoder, whose state outlives each
 * call, so a command may be split between reads. Write doubles each 255 and turns the inner line's
 * count back into the door's own bytes. If only half of a doubled 255 went out, pendingIac_
 * carries the other half into the next Write or into Restore. The remaining calls go straight to
 * the inner device.
 */
#include "terminal/telnet_line.h"

#include <vector>

#include "util/control_chars.h"

namespace qg {
namespace {

constexpr std::uint8_t kIac = TelnetDecoder::kIac;
constexpr std::uint8_t kSubBegin = 250;  // SB
constexpr std::uint8_t kSubEnd = 240;    // SE
constexpr std::uint8_t kWill = 251;      // WILL, WONT, DO and DONT (251 to 254) name an option
constexpr std::uint8_t kDont = 254;

// How long closing the line may wait to send the second half of a byte 255.
constexpr int kCloseWaitMs = 1000;

class TelnetLineDevice final : public LineDevice {
 public:
  explicit TelnetLineDevice(std::unique_ptr<LineDevice> inner) : inner_(std::move(inner)) {}

  bool Open() override { return inner_->Open(); }

  void Restore() override {
    // Must come before the inner Restore, while the line can still send; if it does not become
    // writable in time, the half is dropped.
    if (pendingIac_ && inner_->Wait(true, kCloseWaitMs)) SendPendingIac();
    inner_->Restore();
  }

  Transfer Read(std::uint8_t* buf, std::size_t n) override {
    received_.resize(n);
    Transfer t = inner_->Read(received_.data(), n);
    t.bytes = decoder_.Decode(received_.data(), t.bytes, buf);
    return t;
  }

  // Reports how many of the door's bytes went out. A 255 whose first half went out counts as
  // sent; its second half goes before anything else.
  Transfer Write(const std::uint8_t* buf, std::size_t n) override {
    if (pendingIac_) {
      Transfer t = SendPendingIac();
      // Nothing new may follow a half-sent 255, or the client would take the next byte as a
      // command; reporting 0 makes the caller offer its bytes again.
      if (pendingIac_) return {0, t.hangUp};
    }
    encoded_.clear();
    for (std::size_t i = 0; i < n; ++i) {
      encoded_.push_back(buf[i]);
      if (buf[i] == kIac) encoded_.push_back(kIac);
    }
    Transfer t = inner_->Write(encoded_.data(), encoded_.size());
    std::size_t sent = 0;
    std::size_t consumed = 0;
    // Walks the door's bytes against the encoded count: for A, 255, B with 2 bytes taken, A uses
    // one and the 255 has one of its two, so 2 are reported and one 255 stays pending.
    while (consumed < n) {
      const std::size_t width = buf[consumed] == kIac ? 2 : 1;
      if (sent + width <= t.bytes) {
        sent += width;
        ++consumed;
        continue;
      }
      if (width == 2 && sent + 1 == t.bytes) {
        pendingIac_ = true;
        ++consumed;
      }
      break;
    }
    return {consumed, t.hangUp};
  }

  bool Wait(bool forWrite, int timeoutMs) override { return inner_->Wait(forWrite, timeoutMs); }
  int ReadFd() const override { return inner_->ReadFd(); }
  bool IsSerialTty() const override { return inner_->IsSerialTty(); }
  std::optional<int> ModemLines() override { return inner_->ModemLines(); }
  void SetModemLines(int bits, bool on) override { inner_->SetModemLines(bits, on); }
  std::optional<LineCounters> ErrorCounts() override { return inner_->ErrorCounts(); }

 private:
  Transfer SendPendingIac() {
    Transfer t = inner_->Write(&kIac, 1);
    if (t.bytes == 1) pendingIac_ = false;
    return t;
  }

  std::unique_ptr<LineDevice> inner_;
  TelnetDecoder decoder_;
  std::vector<std::uint8_t> received_;
  std::vector<std::uint8_t> encoded_;
  bool pendingIac_ = false;
};

}  // namespace

std::size_t TelnetDecoder::Decode(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = in[i];
    switch (state_) {
      case State::kData:
        if (b == kIac) {
          state_ = State::kCommand;
          break;
        }
        // Only the one byte right after a CR is dropped: 13 0 13 10 gives 13 13, while a lone LF
        // passes.
        if (afterCr_ && (b == kNul || b == kLf)) {
          afterCr_ = false;
          break;
        }
        afterCr_ = b == kCr;
        out[count++] = b;
        break;
      case State::kCommand:
        if (b == kIac) {
          // A doubled 255 is data, so it ends the wait for a CR's partner and a NUL after it is
          // kept.
          afterCr_ = false;
          out[count++] = b;
          state_ = State::kData;
        } else if (b == kSubBegin) {
          state_ = State::kSub;
        } else if (b >= kWill && b <= kDont) {
          state_ = State::kOption;
        } else {
          // afterCr_ is left alone, so in 13 255 241 0 the NUL still belongs to the CR and is
          // dropped.
          state_ = State::kData;  // a command of its own (NOP, AYT, GA, ...)
        }
        break;
      case State::kOption:
        state_ = State::kData;
        break;
      case State::kSub:
        if (b == kIac) state_ = State::kSubIac;
        break;
      case State::kSubIac:
        // Only 255 240 ends the block; a doubled 255 inside it returns to skipping.
        state_ = b == kSubEnd ? State::kData : State::kSub;
        break;
    }
  }
  return count;
}

std::unique_ptr<LineDevice> MakeTelnetLineDevice(std::unique_ptr<LineDevice> inner) {
  return std::make_unique<TelnetLineDevice>(std::move(inner));
}

}  // namespace qg
