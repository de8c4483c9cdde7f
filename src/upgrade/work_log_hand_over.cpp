#include "upgrade/work_log_hand_over.h"

#include <dirent.h>
#include <strings.h>

#include <string_view>

namespace qg {
namespace {

constexpr std::string_view kSentAt = ".sent-at-";

// The offset of a hand-over name's ending; -1 when it is not all digits.
std::int64_t OffsetOfEnding(std::string_view digits) {
  if (digits.empty() || digits.size() > 18) return -1;
  std::int64_t offset = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    offset = offset * 10 + (c - '0');
  }
  return offset;
}

}  // namespace

std::string HandOverName(const std::string& workLogHostPath, std::int64_t offset) {
  return workLogHostPath + std::string(kSentAt) + std::to_string(offset);
}

std::vector<HandOverFile> FindHandOvers(const std::string& workLogHostPath) {
  std::vector<HandOverFile> found;
  const std::string::size_type slash = workLogHostPath.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : workLogHostPath.substr(0, slash + 1);
  const std::string prefix =
      (slash == std::string::npos ? workLogHostPath : workLogHostPath.substr(slash + 1)) +
      std::string(kSentAt);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return found;
  while (const dirent* entry = ::readdir(d)) {
    const std::string_view name = entry->d_name;
    // The work log's name is matched without regard to case, as DOS names are.
    if (name.size() <= prefix.size() ||
        ::strncasecmp(name.data(), prefix.data(), prefix.size()) != 0) {
      continue;
    }
    const std::int64_t offset = OffsetOfEnding(name.substr(prefix.size()));
    if (offset < 0) continue;
    const std::string path =
        slash == std::string::npos ? std::string(name) : dir + std::string(name);
    found.push_back(HandOverFile{path, offset});
  }
  ::closedir(d);
  return found;
}

HandOverState StateOfHandOver(const std::string& block, const std::string& logFromOffset) {
  if (logFromOffset.compare(0, block.size(), block) == 0 && logFromOffset.size() >= block.size())
    return HandOverState::kAppended;
  // A door killed inside the write of its block, before anything else came after it.
  if (!logFromOffset.empty() && logFromOffset.size() < block.size() &&
      block.compare(0, logFromOffset.size(), logFromOffset) == 0) {
    return HandOverState::kFragment;
  }
  return HandOverState::kMissing;
}

}  // namespace qg
