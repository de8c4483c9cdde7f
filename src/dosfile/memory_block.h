#pragma once
// The memory the file layer hands out.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qg {

class FileLayer;

// A memory block of dos_getmem: zero-filled, at most 65520 bytes; empty until taken.
class MemoryBlock {
 public:
  bool empty() const { return bytes_ == nullptr; }
  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }

 private:
  friend class FileLayer;
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

}  // namespace qg
