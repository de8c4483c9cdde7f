#pragma once
// Fixed-size records read through a block buffer (the node status file). A backwards move
// into an empty buffer refills from a quarter block before the wanted record, so that reading
// a few records back and forth costs one read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dosfile/file_layer.h"

namespace qg {

class RecordReader {
 public:
  static constexpr std::size_t kMaxBufferBytes = 65024;

  explicit RecordReader(FileLayer& files) : files_(files) {}
  ~RecordReader();  // closes
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // Opens name for reading and writing. recordsPerBlock is bounded by 65024 div recordSize
  // (and at least 1). false (the end/error flag set, no buffer taken) when the open failed or
  // recordSize is 0.
  bool Open(std::string_view name, int recordsPerBlock, std::size_t recordSize);
  // Record number from 0.
  void Seek(std::int32_t record);
  // Copies the next record (recordSize bytes) into destination; false, with nothing copied and
  // the end flag set, when there is none.
  bool ReadNext(void* destination);
  // The record the next ReadNext gives.
  std::int32_t Position() const { return first_ + static_cast<std::int32_t>(index_); }
  void Close();

  bool isOpen() const { return handle_ != -1; }
  bool ended() const { return ended_; }
  int recordsPerBlock() const { return recordsPerBlock_; }

 private:
  bool Refill();

  FileLayer& files_;
  std::string name_;
  int handle_ = -1;
  int recordsPerBlock_ = 0;
  std::size_t recordSize_ = 0;
  MemoryBlock buffer_;
  std::int32_t first_ = 0;
  std::size_t index_ = 0;
  std::size_t held_ = 0;
  bool backwards_ = true;
  bool ended_ = false;
  // The last refill left the file inside a record (a part record at its end).
  bool partRecordRead_ = false;
};

}  // namespace qg
