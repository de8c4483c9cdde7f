#pragma once
// An ordered sequence of byte records reachable by 1-based position, with a cursor that marks
// where the next record goes in. The questionnaire keeps its questions, the choices of the last
// choice file and its return points in three of them.
//
// Nodes are separate objects held in position order, so a node pointer stays valid until that
// node is removed, and positional access is an index, not a walk along links.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qg {

// Result of the operations that take memory.
enum class StoreResult : std::int16_t {
  kStored = 0,
  kNoNode = 1,    // no memory for a node: nothing was added
  kNoData = 2,    // no memory for the copy: the node holds no data
  kNodeNone = 3,  // no node was given
};

// One element. The store owns the node and its copy of the bytes.
class RecordNode {
 public:
  std::uint8_t mark = 0;  // for the store's users; 0 when added, carried along by Exchange

 private:
  friend class RecordStore;
  RecordNode() = default;
  std::vector<std::uint8_t> data_;  // empty: no data
};

class RecordStore {
 public:
  // A record's bytes fit in 16 bits.
  static constexpr std::size_t kMaxRecordBytes = 65535;

  RecordStore() = default;
  virtual ~RecordStore() = default;
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;
  RecordStore(RecordStore&&) = default;
  RecordStore& operator=(RecordStore&&) = default;

  // Links a new node holding a copy of the bytes directly after the cursor and makes it the
  // cursor. A copy that cannot be had (over kMaxRecordBytes, or no memory) leaves the node
  // linked without data.
  StoreResult Add(const std::uint8_t* bytes, std::size_t size);

  // The node at 1-based position, or nullptr outside 1..Count(). Does not move the cursor.
  RecordNode* NodeAt(std::int32_t position);
  const RecordNode* NodeAt(std::int32_t position) const;

  // Copies the node's bytes into dest; nothing when it has none. A copy never runs past dest.
  void CopyOut(const RecordNode* node, std::span<std::uint8_t> dest) const;
  std::int32_t DataSize(const RecordNode* node) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(nodes_.size()); }

  // Removes a node of this store (a foreign node or nullptr is ignored). When it is the cursor,
  // the cursor moves to the next node, or to the previous one when it was last.
  void Remove(RecordNode* node);
  void Clear();

  // Frees the node's old bytes and stores a copy of the new ones.
  StoreResult ReplaceData(RecordNode* node, const std::uint8_t* bytes, std::size_t size);

  // The node most recently added unless Remove moved it; nullptr only when empty.
  const RecordNode* Cursor() const;
  // 1-based position of the cursor; 0 when empty.
  std::int32_t CursorPosition() const { return cursorPosition_; }

  // An ordering of two elements for sorting; the plain store answers false.
  virtual bool Precedes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) const;
  // Swaps the contents of two nodes: their marks and their bytes.
  virtual void Exchange(RecordNode* a, RecordNode* b);
  // Bytes from..to (1-based, inclusive) of the node's data as a text of at most 255 bytes.
  // Negative bounds count as 0; 0..0 or from > to mean 1..255; a range is at most 255 long.
  virtual std::string TextOf(const RecordNode* node, std::int32_t from, std::int32_t to) const;

 private:
  // 0-based index of node in this store, or -1.
  std::ptrdiff_t IndexOf(const RecordNode* node) const;

  std::vector<std::unique_ptr<RecordNode>> nodes_;
  std::int32_t cursorPosition_ = 0;
};

// A store of records of one fixed size, with an insertion that takes exactly that size.
template <std::size_t N>
class FixedRecordStore : public RecordStore {
 public:
  static constexpr std::size_t kRecordSize = N;

  StoreResult AddRecord(std::span<const std::uint8_t, N> record) { return Add(record.data(), N); }
};

inline constexpr std::size_t kQuestionRecordSize = 548;
inline constexpr std::size_t kChoiceRecordSize = 253;
inline constexpr std::size_t kReturnPointSize = 275;

// The questions of the question set in use, in file order.
class QuestionStore final : public FixedRecordStore<kQuestionRecordSize> {};
// The choices of the choice file last loaded, in file order.
class ChoiceStore final : public FixedRecordStore<kChoiceRecordSize> {};
// Return points of called question sets, the newest at position Count().
class ReturnStack final : public FixedRecordStore<kReturnPointSize> {};

}  // namespace qg
