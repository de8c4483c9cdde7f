#pragma once
// A ring of 3000 bytes with write and read positions counting 1..3000 and a count of the
// bytes held, as the serial driver's receive and transmit rings.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qg {

class ByteRing {
 public:
  static constexpr std::uint16_t kSize = 3000;

  // Positions 1, count 0. The bytes themselves are left as they are.
  void Reset() {
    writePos_ = 1;
    readPos_ = 1;
    count_ = 0;
  }
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ >= kSize; }
  std::uint16_t count() const { return count_; }
  std::uint16_t writePos() const { return writePos_; }
  std::uint16_t readPos() const { return readPos_; }

  // Stores one byte; false (nothing stored) when the ring is full.
  bool Put(std::uint8_t b) {
    if (full()) return false;
    bytes_[writePos_ - 1] = b;
    writePos_ = Next(writePos_);
    ++count_;
    return true;
  }
  // Stores as many of the n bytes as there is room for, in order, as Put would one by one;
  // the number stored.
  std::size_t PutSpan(const std::uint8_t* p, std::size_t n) {
    const std::size_t room = kSize - count_;
    if (n > room) n = room;
    if (n > 0) PutAll(p, n);
    return n;
  }
  // Stores all n bytes, as PutSpan would; there must be room for them (n at most kSize minus
  // the count). At most two copies, one on each side of the wrap.
  void PutAll(const std::uint8_t* p, std::size_t n) {
    const std::size_t at = writePos_ - 1u;
    const std::size_t toEnd = kSize - at;
    if (n < toEnd) {
      std::memcpy(&bytes_[at], p, n);
      writePos_ = static_cast<std::uint16_t>(writePos_ + n);
    } else {
      std::memcpy(&bytes_[at], p, toEnd);
      std::memcpy(&bytes_[0], p + toEnd, n - toEnd);
      writePos_ = static_cast<std::uint16_t>(n - toEnd + 1);
    }
    count_ = static_cast<std::uint16_t>(count_ + n);
  }
  // Where up to n bytes can be written in place at the write position, in one piece and without
  // touching the held bytes; nullptr when there is no such piece. While the held bytes do not
  // wrap, the piece may run past the end of the ring into the spare room behind it. What is
  // written there is held only once Commit takes it.
  std::uint8_t* Room(std::size_t n) {
    const std::size_t at = writePos_ - 1u;
    const std::size_t heldEnd = std::size_t{readPos_} - 1u + count_;
    const std::size_t piece = heldEnd < kSize ? kSize + kSpare - at : kSize - count_;
    return n <= piece ? &bytes_[at] : nullptr;
  }
  // Holds the n bytes written at Room, as PutSpan would have stored them (n at most kSize minus
  // the count): what ran past the end of the ring moves to its front.
  void Commit(std::size_t n) {
    const std::size_t end = writePos_ - 1u + n;
    if (end < kSize) {
      writePos_ = static_cast<std::uint16_t>(end + 1);
    } else {
      const std::size_t over = end - kSize;
      if (over > 0) std::memcpy(&bytes_[0], &bytes_[kSize], over);
      writePos_ = static_cast<std::uint16_t>(over + 1);
    }
    count_ = static_cast<std::uint16_t>(count_ + n);
  }
  // Takes the oldest byte; the ring must not be empty.
  std::uint8_t Take() {
    std::uint8_t b = bytes_[readPos_ - 1];
    readPos_ = Next(readPos_);
    --count_;
    return b;
  }
  // The bytes from the read position up to the end of the storage or of the held bytes,
  // whichever comes first: one piece that can be written out in one call.
  const std::uint8_t* ReadSpan(std::uint16_t* length) const {
    std::uint16_t toEnd = static_cast<std::uint16_t>(kSize - readPos_ + 1);
    *length = count_ < toEnd ? count_ : toEnd;
    return &bytes_[readPos_ - 1];
  }
  // The held bytes that follow the first skip of them, up to the end of the storage: with
  // ReadSpan's piece as skip, the rest of what the ring holds after its wrap.
  const std::uint8_t* SpanAfter(std::uint16_t skip, std::uint16_t* length) const {
    const std::uint16_t start = static_cast<std::uint16_t>((readPos_ - 1 + skip) % kSize);
    const std::uint16_t toEnd = static_cast<std::uint16_t>(kSize - start);
    const std::uint16_t left = static_cast<std::uint16_t>(count_ - skip);
    *length = left < toEnd ? left : toEnd;
    return &bytes_[start];
  }
  // Drops n bytes from the read side (n at most the count).
  void Consume(std::uint16_t n) {
    readPos_ = static_cast<std::uint16_t>((readPos_ - 1 + n) % kSize + 1);
    count_ = static_cast<std::uint16_t>(count_ - n);
  }

 private:
  static std::uint16_t Next(std::uint16_t pos) { return pos == kSize ? 1 : pos + 1; }

  // Room behind the ring for a piece written in place that runs past its end.
  static constexpr std::size_t kSpare = 8192;

  std::array<std::uint8_t, kSize + kSpare> bytes_{};
  std::uint16_t writePos_ = 0;  // zero at program start; a port selection resets to 1
  std::uint16_t readPos_ = 0;
  std::uint16_t count_ = 0;
};

}  // namespace qg
