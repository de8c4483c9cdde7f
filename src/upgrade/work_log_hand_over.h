#pragma once
// The hand-over of a caller's work log to the shared upgrade log, made safe against a door
// killed at any moment. Under the upgrade log's lock the work log is first renamed to its
// hand-over name, which carries the size of the upgrade log at that moment (where its block
// goes); the block is appended; the hand-over file is deleted. A hand-over file that is still
// there names a hand-over that was cut short: the next hand-over of the same work log, under
// the same lock, looks at the upgrade log from that offset and appends the block only when it
// is not there yet, so that each block reaches the log exactly once.

#include <cstdint>
#include <string>
#include <vector>

namespace qg {

// An interrupted hand-over found beside a work log.
struct HandOverFile {
  std::string hostPath;
  std::int64_t offset = 0;  // the upgrade log's size when the hand-over began
};

// The hand-over name of the work log at hostPath for a block that goes at offset: the work
// log's name followed by ".sent-at-" and the offset.
std::string HandOverName(const std::string& workLogHostPath, std::int64_t offset);

// The hand-over files of the work log at hostPath (its name in any case), in no order.
std::vector<HandOverFile> FindHandOvers(const std::string& workLogHostPath);

// What to do with an interrupted hand-over's block, from what the upgrade log holds from the
// offset on (up to the block's length plus one byte).
enum class HandOverState {
  kAppended,  // the block is there whole: nothing more to append
  kFragment,  // the log ends in the first part of the block: cut back to the offset, append
  kMissing,   // the block is not there: append it
};
HandOverState StateOfHandOver(const std::string& block, const std::string& logFromOffset);

}  // namespace qg
