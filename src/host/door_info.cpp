#include "host/door_info.h"

#include <algorithm>

#include "util/le_bytes.h"

namespace qg {

DoorInfo::DoorInfo() {
  head_.fill(' ');
}

void DoorInfo::SetCounts(std::size_t head, std::size_t tail) {
  headCount_ = std::min(head, kHeadSize);
  tailCount_ = std::min(tail, kTailSize);
}

std::string DoorInfo::FileBytes() const {
  std::string out(reinterpret_cast<const char*>(head_.data()), headCount_);
  out.append(reinterpret_cast<const char*>(tail_.data()), tailCount_);
  return out;
}

void DoorInfo::FromFileBytes(std::string_view bytes) {
  head_.fill(0);
  std::size_t head = std::min(bytes.size(), kHeadSize);
  std::copy_n(bytes.begin(), head, head_.begin());
  std::size_t tail = std::min(bytes.size() - head, kTailSize);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(head), tail, tail_.begin());
  SetCounts(head, tail);
}

void DoorInfo::SetSwitch(Field f, bool on) {
  SetText(f, 2, on ? "-1" : " 0");
}

std::string DoorInfo::Text(Field f, std::size_t width) const {
  return GetFixed(&head_[f], width);
}

void DoorInfo::SetText(Field f, std::size_t width, std::string_view text) {
  PutFixed(&head_[f], width, text);
}

std::uint16_t DoorInfo::Word(Field f) const {
  return GetU16(&head_[f]);
}

void DoorInfo::SetWord(Field f, std::uint16_t v) {
  PutU16(&head_[f], v);
}

}  // namespace qg
