#pragma once
// The door layer's transfer table: 44 entries keyed by the characters "0" to "[", one of them
// current. Start-up builds the table; the key input, the sysop chat and the status line only
// need to know which entry is current.

namespace qg {

struct TransferTable {
  static constexpr char kFirstKey = '0';
  static constexpr char kLastKey = '[';
  static constexpr int kEntries = kLastKey - kFirstKey + 1;  // 44

  // The key of the current entry.
  char current = kFirstKey;

  // Makes the entry of key current; a key outside "0".."[" changes nothing.
  void Select(char key) {
    if (key >= kFirstKey && key <= kLastKey) current = key;
  }
};

}  // namespace qg
