#include "questionnaire/record_store.h"

#include <algorithm>
#include <new>

#include "util/text.h"

namespace qg {
namespace {

// A copy of the bytes, or false when it cannot be had.
bool CopyBytes(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& out) {
  if (size > RecordStore::kMaxRecordBytes) return false;
  try {
    out.assign(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

StoreResult RecordStore::Add(const std::uint8_t* bytes, std::size_t size) {
  RecordNode* node = nullptr;
  try {
    auto fresh = std::unique_ptr<RecordNode>(new RecordNode);
    node = fresh.get();
    nodes_.insert(nodes_.begin() + cursorPosition_, std::move(fresh));
  } catch (const std::bad_alloc&) {
    return StoreResult::kNoNode;
  }
  ++cursorPosition_;
  if (size > 0 && !CopyBytes(bytes, size, node->data_)) return StoreResult::kNoData;
  return StoreResult::kStored;
}

RecordNode* RecordStore::NodeAt(std::int32_t position) {
  if (position < 1 || position > Count()) return nullptr;
  return nodes_[static_cast<std::size_t>(position - 1)].get();
}

const RecordNode* RecordStore::NodeAt(std::int32_t position) const {
  return const_cast<RecordStore*>(this)->NodeAt(position);
}

void RecordStore::CopyOut(const RecordNode* node, std::span<std::uint8_t> dest) const {
  if (!node || node->data_.empty()) return;
  std::size_t n = std::min(node->data_.size(), dest.size());
  std::copy_n(node->data_.begin(), n, dest.begin());
}

std::int32_t RecordStore::DataSize(const RecordNode* node) const {
  return node ? static_cast<std::int32_t>(node->data_.size()) : 0;
}

std::ptrdiff_t RecordStore::IndexOf(const RecordNode* node) const {
  auto it = std::find_if(nodes_.begin(), nodes_.end(),
                         [node](const std::unique_ptr<RecordNode>& n) { return n.get() == node; });
  return it == nodes_.end() ? -1 : it - nodes_.begin();
}

void RecordStore::Remove(RecordNode* node) {
  std::ptrdiff_t index = node ? IndexOf(node) : -1;
  if (index < 0) return;
  const std::ptrdiff_t cursorIndex = cursorPosition_ - 1;
  const bool isLast = index == Count() - 1;
  // The cursor node keeps its place: the next node takes the position of a removed cursor;
  // a removed last cursor hands over to its previous node; a node removed in front of the cursor
  // moves the cursor's position down with it.
  if ((index == cursorIndex && isLast) || index < cursorIndex) --cursorPosition_;
  nodes_.erase(nodes_.begin() + index);
}

void RecordStore::Clear() {
  while (!nodes_.empty()) nodes_.pop_back();  // from last back to first
  cursorPosition_ = 0;
}

StoreResult RecordStore::ReplaceData(RecordNode* node, const std::uint8_t* bytes,
                                     std::size_t size) {
  if (!node) return StoreResult::kNodeNone;
  std::vector<std::uint8_t> copy;
  bool copied = CopyBytes(bytes, size, copy);
  node->data_.clear();
  node->data_.shrink_to_fit();
  if (!copied) return StoreResult::kNoData;
  node->data_ = std::move(copy);
  return StoreResult::kStored;
}

const RecordNode* RecordStore::Cursor() const {
  return NodeAt(cursorPosition_);
}

bool RecordStore::Precedes(std::span<const std::uint8_t>, std::span<const std::uint8_t>) const {
  return false;
}

void RecordStore::Exchange(RecordNode* a, RecordNode* b) {
  if (!a || !b) return;
  // Swapping the blocks moves the same bytes a copy would, and cannot fail half way.
  std::swap(a->mark, b->mark);
  std::swap(a->data_, b->data_);
}

std::string RecordStore::TextOf(const RecordNode* node, std::int32_t from, std::int32_t to) const {
  if (!node || node->data_.empty()) return {};
  std::int64_t first = std::max<std::int32_t>(from, 0);
  std::int64_t last = std::max<std::int32_t>(to, 0);
  if ((first == 0 && last == 0) || first > last) {
    first = 1;
    last = static_cast<std::int64_t>(kMaxText);
  }
  if (last - first > static_cast<std::int64_t>(kMaxText) - 1) {
    last = first + static_cast<std::int64_t>(kMaxText) - 1;
  }
  const auto size = static_cast<std::int64_t>(node->data_.size());
  if (first > size) return {};
  last = std::min(last, size);
  first = std::max<std::int64_t>(first, 1);
  auto begin = node->data_.begin() + (first - 1);
  return std::string(begin, node->data_.begin() + last);
}

}  // namespace qg
