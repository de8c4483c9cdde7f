/*
 * Reads fixed-size records from a block held in memory. The buffer holds held_ records starting at
 * record first_, and index_ is the next one to give, so the position is first_ + index_. Seek only
 * moves index_ when it can; otherwise it empties the buffer, and the next ReadNext calls Refill.
 */
#include "dosfile/record_reader.h"

#include <algorithm>
#include <cstring>

namespace qg {

RecordReader::~RecordReader() {
  Close();
}

bool RecordReader::Open(std::string_view name, int recordsPerBlock, std::size_t recordSize) {
  Close();
  name_ = std::string(name);
  first_ = 0;
  index_ = 0;
  held_ = 0;
  backwards_ = true;
  partRecordRead_ = false;
  // Set before the checks, so a failed open leaves the reader at its end.
  ended_ = true;
  if (recordSize == 0 || recordSize > kMaxBufferBytes) return false;
  handle_ = files_.dos_open(name, kOpenReadWrite);
  if (handle_ == -1) return false;
  int most = static_cast<int>(kMaxBufferBytes / recordSize);
  recordsPerBlock_ = std::clamp(recordsPerBlock, 1, most);
  recordSize_ = recordSize;
  files_.dos_getmem(buffer_, static_cast<std::size_t>(recordsPerBlock_) * recordSize_);
  ended_ = false;
  return true;
}

void RecordReader::Seek(std::int32_t record) {
  if (!isOpen()) return;
  // The record just after the block also counts: index_ becomes held_, and the next read refills
  // onward.
  if (record >= first_ && static_cast<std::size_t>(record - first_) <= held_) {
    index_ = static_cast<std::size_t>(record - first_);
    return;
  }
  backwards_ = record < first_;
  first_ = record;
  index_ = 0;
  held_ = 0;
  partRecordRead_ = false;
  files_.dos_rseek(handle_, record, recordSize_);
}

bool RecordReader::Refill() {
  std::int32_t start;
  std::size_t wanted = 0;
  if (backwards_ && held_ == 0) {
    std::int32_t wantedRecord = first_ + static_cast<std::int32_t>(index_);
    // With 8 records a block, going back to 20 starts at 20 - 2 = 18 and leaves wanted at 2.
    start = std::max<std::int32_t>(0, wantedRecord - recordsPerBlock_ / 4);
    // For record -3 start is 0 and the difference wraps to a huge value, so the final comparison
    // finds no record.
    wanted = static_cast<std::size_t>(wantedRecord - start);
    files_.dos_rseek(handle_, start, recordSize_);
  } else {
    start = first_ + static_cast<std::int32_t>(held_);
    // A part record at the end of the last block leaves the file inside that record.
    if (partRecordRead_) files_.dos_rseek(handle_, start, recordSize_);
  }
  backwards_ = false;
  if (start < 0) {
    held_ = 0;
    return false;
  }
  std::size_t bytes = static_cast<std::size_t>(recordsPerBlock_) * recordSize_;
  std::int32_t got = files_.dos_read(handle_, buffer_.data(), bytes);
  std::size_t gotBytes = got > 0 ? static_cast<std::size_t>(got) : 0;
  first_ = start;
  held_ = gotBytes / recordSize_;
  // With 7-byte records, 17 bytes give 2 whole records and 3 bytes over; the next refill must seek
  // back to where that third record starts.
  partRecordRead_ = gotBytes % recordSize_ != 0;
  index_ = wanted;
  return index_ < held_;
}

bool RecordReader::ReadNext(void* destination) {
  if (!isOpen()) {
    ended_ = true;
    return false;
  }
  if (index_ >= held_ && !Refill()) {
    ended_ = true;
    return false;
  }
  std::memcpy(destination, buffer_.data() + index_ * recordSize_, recordSize_);
  ++index_;
  ended_ = false;
  return true;
}

void RecordReader::Close() {
  if (handle_ != -1) files_.dos_close(handle_);
  handle_ = -1;
  files_.dos_freemem(buffer_);
}

}  // namespace qg
