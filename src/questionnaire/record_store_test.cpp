/*
 * Drives the record store through its public calls only: tests add short texts, change the store,
 * and compare what positions, cursor and copies then give back. The text helpers turn a store into
 * a list of strings, so one comparison covers both content and order; they rest on TextOf, which
 * has table tests of its own further down. Stores are built inside the tests, so no state passes
 * from one test to the next. The typed stores come last, checked for their exact record size and
 * for use as a stack.
 */
#include "questionnaire/record_store.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qg {
namespace {

// The length is passed along, so no terminating zero is stored: "three" makes a record of 5 bytes.
StoreResult AddText(RecordStore& store, const std::string& s) {
  return store.Add(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// The node's whole data, up to 255 bytes.
std::string Whole(const RecordStore& store, const RecordNode* node) {
  return store.TextOf(node, 0, 0);
}

// The texts of all nodes, front to back.
std::vector<std::string> Contents(const RecordStore& store) {
  std::vector<std::string> out;
  // Reads by position, which leaves the cursor where the test put it. The loop includes Count()
  // because positions start at 1.
  for (std::int32_t i = 1; i <= store.Count(); ++i) out.push_back(Whole(store, store.NodeAt(i)));
  return out;
}

using Texts = std::vector<std::string>;

TEST(RecordStore, EmptyStoreHasNoNodes) {
  RecordStore store;
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store.NodeAt(1), nullptr);
  EXPECT_EQ(store.NodeAt(0), nullptr);
  EXPECT_EQ(store.Cursor(), nullptr);
  EXPECT_EQ(store.CursorPosition(), 0);
}

TEST(RecordStore, AddAppendsAfterTheCursorAndPositionsCountFromOne) {
  RecordStore store;
  EXPECT_EQ(AddText(store, "one"), StoreResult::kStored);
  EXPECT_EQ(AddText(store, "two"), StoreResult::kStored);
  EXPECT_EQ(AddText(store, "three"), StoreResult::kStored);
  EXPECT_EQ(store.Count(), 3);
  EXPECT_EQ(Whole(store, store.NodeAt(2)), "two");
  EXPECT_EQ(store.NodeAt(0), nullptr);
  EXPECT_EQ(store.NodeAt(4), nullptr);
  EXPECT_EQ(store.NodeAt(-1), nullptr);
  // Compares node addresses, so another node with equal bytes would not pass.
  EXPECT_EQ(store.Cursor(), store.NodeAt(3));
  EXPECT_EQ(store.CursorPosition(), 3);
  for (std::int32_t i = 1; i <= 3; ++i) EXPECT_EQ(store.NodeAt(i)->mark, 0);
}

TEST(RecordStore, AddKeepsACopyOfTheCallersBytes) {
  RecordStore store;
  std::string source = "abc";
  AddText(store, source);
  // A store that kept only the pointer would now read "Xbc".
  source[0] = 'X';
  EXPECT_EQ(Whole(store, store.NodeAt(1)), "abc");
}

TEST(RecordStore, NodesStayPutWhileOthersAreAdded) {
  RecordStore store;
  AddText(store, "first");
  const RecordNode* first = store.NodeAt(1);
  // Enough additions to make the list of node pointers grow and move several times; the nodes are
  // separate objects, so their addresses must not change.
  for (int i = 0; i < 200; ++i) AddText(store, std::to_string(i));
  EXPECT_EQ(store.NodeAt(1), first);
  EXPECT_EQ(Whole(store, first), "first");
  // "first" holds position 1, so number i stands at position i + 2, and position 101 holds 99.
  EXPECT_EQ(Whole(store, store.NodeAt(101)), "99");
}

TEST(RecordStore, RemovingTheLastCursorNodeHandsTheCursorBack) {
  RecordStore store;
  for (const char* s : {"a", "b", "c"}) AddText(store, s);
  // Three additions left the cursor on node 3. It has no next node, so the cursor must fall back
  // to node 2.
  store.Remove(store.NodeAt(3));
  EXPECT_EQ(store.Count(), 2);
  EXPECT_EQ(store.Cursor(), store.NodeAt(2));
  EXPECT_EQ(store.CursorPosition(), store.Count());
  AddText(store, "d");  // at the end again
  EXPECT_EQ(Contents(store), (Texts{"a", "b", "d"}));
  EXPECT_EQ(store.CursorPosition(), 3);
}

TEST(RecordStore, RemovingTheOnlyNodeEmptiesTheStore) {
  RecordStore store;
  AddText(store, "only");
  // With neither a next nor a previous node, the cursor becomes nullptr and its position 0, from
  // where the next Add must yield position 1.
  store.Remove(store.NodeAt(1));
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store.NodeAt(1), nullptr);
  EXPECT_EQ(store.Cursor(), nullptr);
  EXPECT_EQ(store.CursorPosition(), 0);
  AddText(store, "again");
  EXPECT_EQ(Contents(store), (Texts{"again"}));
  EXPECT_EQ(store.CursorPosition(), 1);
}

TEST(RecordStore, RemovingOtherNodesKeepsOrderAndTheCursorsPlace) {
  struct Case {
    std::int32_t removed;
    Texts left;
  };
  // The cursor stands on "d" at position 4, and these cases remove the nodes before it. Removing
  // the cursor's own node is a different rule, tested above.
  const std::vector<Case> cases = {
      {1, {"b", "c", "d"}},
      {2, {"a", "c", "d"}},
      {3, {"a", "b", "d"}},
  };
  for (const auto& c : cases) {
    RecordStore store;
    for (const char* s : {"a", "b", "c", "d"}) AddText(store, s);
    const RecordNode* cursor = store.Cursor();
    store.Remove(store.NodeAt(c.removed));
    EXPECT_EQ(Contents(store), c.left) << c.removed;
    // The cursor is still the same node, and its position is where that node now stands.
    EXPECT_EQ(store.Cursor(), cursor) << c.removed;
    EXPECT_EQ(store.CursorPosition(), 3) << c.removed;
    // Add links after the cursor, now at 3, so "e" lands at 4. A cursor position still at 4 would
    // put the insertion beyond the three nodes left.
    AddText(store, "e");
    EXPECT_EQ(Whole(store, store.NodeAt(4)), "e") << c.removed;
    EXPECT_EQ(store.Count(), 4);
  }
}

TEST(RecordStore, RemoveIgnoresNodesThatAreNotItsOwn) {
  RecordStore store, other;
  AddText(store, "mine");
  AddText(other, "theirs");
  // Both nodes stand at position 1 of their stores, so Remove has to recognise the node itself and
  // not its position.
  store.Remove(other.NodeAt(1));
  store.Remove(nullptr);
  EXPECT_EQ(Contents(store), (Texts{"mine"}));
  EXPECT_EQ(Contents(other), (Texts{"theirs"}));
}

TEST(RecordStore, ClearEmptiesAndTheStoreCanBeRefilled) {
  RecordStore store;
  for (const char* s : {"a", "b", "c"}) AddText(store, s);
  // The cursor position must return to 0 along with the nodes, or the refill below would insert at
  // a stale place.
  store.Clear();
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store.NodeAt(1), nullptr);
  EXPECT_EQ(store.Cursor(), nullptr);
  EXPECT_EQ(store.CursorPosition(), 0);
  for (const char* s : {"x", "y"}) AddText(store, s);
  EXPECT_EQ(Contents(store), (Texts{"x", "y"}));
}

TEST(RecordStore, EmptyRecordHasNoDataAndCopiesNothing) {
  RecordStore store;
  // Zero bytes are a valid record, even from a null pointer. DataSize is 0 here as after kNoData,
  // so only the result tells the two apart.
  EXPECT_EQ(store.Add(nullptr, 0), StoreResult::kStored);
  EXPECT_EQ(store.Count(), 1);
  EXPECT_EQ(store.DataSize(store.NodeAt(1)), 0);
  // The nines show that dest is left untouched; clearing it would be noticed.
  std::array<std::uint8_t, 4> dest = {9, 9, 9, 9};
  store.CopyOut(store.NodeAt(1), dest);
  EXPECT_EQ(dest, (std::array<std::uint8_t, 4>{9, 9, 9, 9}));
  EXPECT_EQ(Whole(store, store.NodeAt(1)), "");
  EXPECT_EQ(store.DataSize(nullptr), 0);
}

TEST(RecordStore, ARecordTooLargeForItsSizeIsLinkedWithoutData) {
  RecordStore store;
  // One size on each side of kMaxRecordBytes: 65535 is the last accepted, 65536 the first refused.
  std::vector<std::uint8_t> largest(65535, 0x41), tooLarge(65536, 0x42);
  EXPECT_EQ(store.Add(largest.data(), largest.size()), StoreResult::kStored);
  EXPECT_EQ(store.Add(tooLarge.data(), tooLarge.size()), StoreResult::kNoData);
  EXPECT_EQ(store.Count(), 2);
  EXPECT_EQ(store.DataSize(store.NodeAt(1)), 65535);
  EXPECT_EQ(store.DataSize(store.NodeAt(2)), 0);
  // The node without data is linked and is the cursor, so a caller that does not want it has to
  // remove it.
  EXPECT_EQ(store.Cursor(), store.NodeAt(2));
}

TEST(RecordStore, CopyOutFillsAtMostTheDestination) {
  RecordStore store;
  AddText(store, "ABCDEFGHIJ");
  std::array<std::uint8_t, 4> small = {0, 0, 0, 0};
  store.CopyOut(store.NodeAt(1), small);
  EXPECT_EQ(small, (std::array<std::uint8_t, 4>{'A', 'B', 'C', 'D'}));

  std::array<std::uint8_t, 12> large;
  // The dots show where copying stops: the record fills 10 of the 12 bytes and the last two keep
  // their dots.
  large.fill('.');
  store.CopyOut(store.NodeAt(1), large);
  EXPECT_EQ(std::string(large.begin(), large.end()), "ABCDEFGHIJ..");
  store.CopyOut(nullptr, large);  // harmless
  EXPECT_EQ(large[0], 'A');
}

TEST(RecordStore, ReplaceDataSwapsTheBytesAndKeepsTheMark) {
  RecordStore store;
  AddText(store, "old");
  RecordNode* node = store.NodeAt(1);
  // A value other than the initial 0, so that a mark reset by ReplaceData would be noticed.
  node->mark = 7;
  const std::string fresh = "newer bytes";
  EXPECT_EQ(
      store.ReplaceData(node, reinterpret_cast<const std::uint8_t*>(fresh.data()), fresh.size()),
      StoreResult::kStored);
  EXPECT_EQ(Whole(store, node), fresh);
  EXPECT_EQ(store.DataSize(node), 11);
  EXPECT_EQ(node->mark, 7);

  // Replacing with zero bytes succeeds and empties the node, which stays in the store.
  EXPECT_EQ(store.ReplaceData(node, nullptr, 0), StoreResult::kStored);
  EXPECT_EQ(store.DataSize(node), 0);

  EXPECT_EQ(store.ReplaceData(nullptr, nullptr, 0), StoreResult::kNodeNone);

  // Old bytes go first; a copy that cannot be had leaves the node without data.
  AddText(store, "kept?");
  std::vector<std::uint8_t> tooLarge(65536, 1);
  EXPECT_EQ(store.ReplaceData(store.NodeAt(2), tooLarge.data(), tooLarge.size()),
            StoreResult::kNoData);
  EXPECT_EQ(store.DataSize(store.NodeAt(2)), 0);
}

TEST(RecordStore, ExchangeSwapsBytesAndMarksButNotPlaces) {
  RecordStore store;
  AddText(store, "short");
  AddText(store, "a longer record");
  // The pointers are taken before the exchange, so the checks show contents moving between nodes
  // that stay in place. The lengths differ, 5 and 15, to show that sizes travel with the bytes.
  RecordNode* a = store.NodeAt(1);
  RecordNode* b = store.NodeAt(2);
  a->mark = 1;
  b->mark = 2;
  store.Exchange(a, b);
  EXPECT_EQ(store.NodeAt(1), a);
  EXPECT_EQ(Whole(store, a), "a longer record");
  EXPECT_EQ(Whole(store, b), "short");
  EXPECT_EQ(store.DataSize(a), 15);
  EXPECT_EQ(store.DataSize(b), 5);
  EXPECT_EQ(a->mark, 2);
  EXPECT_EQ(b->mark, 1);
  // Without a second node there is nothing to swap, and the first keeps its contents.
  store.Exchange(a, nullptr);
  EXPECT_EQ(Whole(store, a), "a longer record");
}

TEST(RecordStore, PlainStoreOrdersNothing) {
  RecordStore store;
  const std::uint8_t x[] = {1}, y[] = {2};
  // False in both directions means that neither comes first, so a sort would treat the two as
  // equal.
  EXPECT_FALSE(store.Precedes(x, y));
  EXPECT_FALSE(store.Precedes(y, x));
}

TEST(RecordStore, TextOfTakesABoundedRange) {
  struct Case {
    std::int32_t from, to;
    std::string want;
  };
  // The record has 10 bytes, so its size cuts the range before the 255-byte limit does. In the
  // last row from + 254 no longer fits in 32 bits; it must give an empty text like any other start
  // past the end.
  const std::vector<Case> cases = {
      {0, 0, "ABCDEFGHIJ"},  // both 0: 1..255, cut to the size
      {3, 400, "CDEFGHIJ"},  // to cut down to the size
      {3, 5, "CDE"},
      {10, 10, "J"},
      {5, 3, "ABCDEFGHIJ"},    // from beyond to: 1..255
      {-2, 4, "ABCD"},         // negative from counts as 0, then as 1
      {-1, -1, "ABCDEFGHIJ"},  // both negative: both 0
      {0, 5, "ABCDE"},
      {11, 20, ""},  // from beyond the size
      {2147483647, 2147483647, ""},
  };
  RecordStore store;
  AddText(store, "ABCDEFGHIJ");
  for (const auto& c : cases) {
    EXPECT_EQ(store.TextOf(store.NodeAt(1), c.from, c.to), c.want) << c.from << ".." << c.to;
  }
  EXPECT_EQ(store.TextOf(nullptr, 1, 5), "");
}

TEST(RecordStore, TextOfALongRecordKeepsAtMost255Bytes) {
  std::string record;
  // Position p holds the digit (p - 1) % 10, and 300 bytes are enough for the 255-byte limit to
  // take effect.
  for (int i = 0; i < 300; ++i) record += static_cast<char>('0' + i % 10);
  struct Case {
    std::int32_t from, to;
    std::size_t first, length;  // 1-based first byte and length expected
  };
  // The limit is applied before a from of 0 is raised to 1: 10..400 becomes 10..264, which is 255
  // bytes, but 0..300 becomes 0..254 and then 1..254, one byte fewer. Both ends count, so 50..60
  // is 11 bytes.
  const std::vector<Case> cases = {
      {0, 0, 1, 255},   {10, 400, 10, 255},  // to becomes from + 254
      {0, 300, 1, 254},                      // to becomes 0 + 254, then from counts as 1
      {290, 0, 1, 255},                      // from beyond to: 1..255
      {50, 60, 50, 11},
  };
  RecordStore store;
  AddText(store, record);
  for (const auto& c : cases) {
    EXPECT_EQ(store.TextOf(store.NodeAt(1), c.from, c.to), record.substr(c.first - 1, c.length))
        << c.from << ".." << c.to;
  }
}

// The expected size is passed in as a number apart from the store's own constant, so a changed
// record size fails here.
template <typename Store>
void ExpectTypedInsertionCopiesExactly(std::size_t size) {
  EXPECT_EQ(Store::kRecordSize, size);
  std::vector<std::uint8_t> bytes(size);
  // The cast keeps the low 8 bits, so byte 37 is 259 - 256 = 3. A step of 7 gives 256 different
  // values before repeating, which makes shifted bytes show up.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  Store store;
  // AddRecord takes a span of fixed extent, so the array's length is checked when compiling; a
  // vector would not convert by itself.
  std::array<std::uint8_t, Store::kRecordSize> record;
  std::copy(bytes.begin(), bytes.end(), record.begin());
  EXPECT_EQ(store.AddRecord(record), StoreResult::kStored);
  EXPECT_EQ(store.DataSize(store.NodeAt(1)), static_cast<std::int32_t>(size));
  std::array<std::uint8_t, Store::kRecordSize> back{};
  store.CopyOut(store.NodeAt(1), back);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes.begin()));
}

TEST(TypedStores, EachTakesExactlyItsRecordSize) {
  ExpectTypedInsertionCopiesExactly<QuestionStore>(548);
  ExpectTypedInsertionCopiesExactly<ChoiceStore>(253);
  ExpectTypedInsertionCopiesExactly<ReturnStack>(275);
}

// The store serves as a stack because Add works at the cursor and removing the last node hands the
// cursor to the one before it. The top is therefore at Count() after pushes and pops alike.
TEST(TypedStores, ReturnStackPushesAndPopsAtTheTop) {
  ReturnStack stack;
  for (std::uint8_t tag : {1, 2, 3}) {
    std::array<std::uint8_t, ReturnStack::kRecordSize> point{};
    point[0] = tag;
    stack.AddRecord(point);
  }
  std::array<std::uint8_t, ReturnStack::kRecordSize> top{};
  stack.CopyOut(stack.NodeAt(stack.Count()), top);
  EXPECT_EQ(top[0], 3);
  // A pop is a copy followed by Remove, in that order, since the node and its bytes are gone
  // afterwards. The cursor is then at 2, so the next push lands at position 3.
  stack.Remove(stack.NodeAt(stack.Count()));
  stack.CopyOut(stack.NodeAt(stack.Count()), top);
  EXPECT_EQ(top[0], 2);
  std::array<std::uint8_t, ReturnStack::kRecordSize> point{};
  point[0] = 4;
  stack.AddRecord(point);  // pushes on top again
  stack.CopyOut(stack.NodeAt(stack.Count()), top);
  EXPECT_EQ(top[0], 4);
  EXPECT_EQ(stack.Count(), 3);
}

}  // namespace
}  // namespace qg
