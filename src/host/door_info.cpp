/*
 * Turns file bytes into a two-part image and back, remembering how many bytes each part received
 * so that the output has the length that was read.
 */
#include "host/door_info.h"

#include <algorithm>

namespace qg {

DoorInfo::DoorInfo() {
  std::fill_n(head(), kHeadSize, ' ');
}

void DoorInfo::SetCounts(std::size_t head, std::size_t tail) {
  headCount_ = std::min(head, kHeadSize);
  tailCount_ = std::min(tail, kTailSize);
}

std::string DoorInfo::FileBytes() const {
  std::string out(reinterpret_cast<const char*>(head()), headCount_);
  out.append(reinterpret_cast<const char*>(tail_.data()), tailCount_);
  return out;
}

void DoorInfo::FromFileBytes(std::string_view bytes) {
  // Clears bytes of an earlier load that a shorter file would not overwrite; missing fields then
  // read as zero.
  std::fill_n(head(), kHeadSize, 0);
  std::size_t head = std::min(bytes.size(), kHeadSize);
  std::copy_n(bytes.begin(), head, this->head());
  std::size_t tail = std::min(bytes.size() - head, kTailSize);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(head), tail, tail_.begin());
  SetCounts(head, tail);
}

}  // namespace qg
