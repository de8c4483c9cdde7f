/*
 * Finds which kind of drop file a directory holds and reads one file's bytes under a size limit.
 * FindDropFiles goes by names alone and opens none of the files, so an empty or unreadable
 * DOOR.SYS still hides a good DOOR32.SYS and is reported only by ReadDropFile. Names are compared
 * in upper case, but the paths returned keep the spelling on disk, which a case-sensitive file
 * system needs.
 */
#include "bridge/drop_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

#include "util/strings.h"

namespace qg::drop {
namespace {

constexpr std::size_t kLargestDropFile = 64 * 1024;

std::string Reason(int err) {
  return std::strerror(err);
}

// How a spelling of a name ranks: upper case first, then lower case, then any other.
int SpellingRank(const std::string& name) {
  if (name == UpperCased(name)) return 0;
  for (char c : name)
    if (c >= 'A' && c <= 'Z') return 2;
  return 1;
}

// The directory's entries by their names in upper case, the best-ranked spelling of each.
std::optional<std::map<std::string, std::string>> EntriesByUpperName(const std::string& dir,
                                                                     int* err) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) {
    *err = errno;
    return std::nullopt;
  }
  std::map<std::string, std::string> entries;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    auto [it, added] = entries.emplace(UpperCased(name), name);
    // Only a strictly better spelling replaces the one held: DOOR.SYS displaces door.sys in
    // whichever order they are listed, while between Door.Sys and door.SYS the first one listed
    // stays.
    if (!added && SpellingRank(name) < SpellingRank(it->second)) it->second = name;
  }
  ::closedir(d);
  return entries;
}

std::string InDir(const std::string& dir, const std::string& name) {
  // "/sbbs/node1" and "/sbbs/node1/" give the same path, with a single slash.
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

std::string KindName(DropKind kind) {
  switch (kind) {
    case DropKind::kPcboardPair:
      return "PCBOARD.SYS with USERS.SYS";
    case DropKind::kDoorSys:
      return "DOOR.SYS";
    case DropKind::kDoor32Sys:
      return "DOOR32.SYS";
  }
  return "";
}

std::variant<DropFiles, DropFault> FindDropFiles(const std::string& dir) {
  int err = 0;
  const auto entries = EntriesByUpperName(dir, &err);
  if (!entries) return DropFault{dir, "cannot be read (" + Reason(err) + ")"};
  auto found = [&](const char* upper) -> std::optional<std::string> {
    const auto it = entries->find(upper);
    if (it == entries->end()) return std::nullopt;
    return InDir(dir, it->second);
  };
  const auto pcboardSys = found("PCBOARD.SYS");
  const auto usersSys = found("USERS.SYS");
  if (pcboardSys && usersSys) return DropFiles{DropKind::kPcboardPair, *pcboardSys, *usersSys};
  if (const auto doorSys = found("DOOR.SYS")) return DropFiles{DropKind::kDoorSys, *doorSys, ""};
  if (const auto door32 = found("DOOR32.SYS")) return DropFiles{DropKind::kDoor32Sys, *door32, ""};
  // Judged last, so a PCBOARD.SYS left without its partner is a fault only when neither DOOR.SYS
  // nor DOOR32.SYS is there to use.
  if (pcboardSys) return DropFault{InDir(dir, "USERS.SYS"), "is missing beside PCBOARD.SYS"};
  return DropFault{dir, "holds no drop file (PCBOARD.SYS with USERS.SYS, DOOR.SYS or DOOR32.SYS)"};
}

std::variant<std::string, DropFault> ReadDropFile(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a writer when the name belongs to a FIFO; the check
  // for a regular file then turns it down.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return DropFault{path, "cannot be opened (" + Reason(errno) + ")"};
  struct stat st {};
  std::string bytes;
  std::optional<DropFault> fault;
  // Asked of the open descriptor, not of the path, so the answer is about the very file that is
  // read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    fault = DropFault{path, "is not a file"};
  } else if (st.st_size > static_cast<off_t>(kLargestDropFile)) {
    fault =
        DropFault{path, "is too large for a drop file (" + std::to_string(st.st_size) + " bytes)"};
  } else {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      // A signal that interrupts the read is no fault; the same read is tried again.
      if (n < 0 && errno == EINTR) continue;
      // The reason is taken here, before close can overwrite errno.
      if (n < 0) fault = DropFault{path, "cannot be read (" + Reason(errno) + ")"};
      if (n <= 0 || bytes.size() > kLargestDropFile) break;
      bytes.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  // Faults found after the open are returned only here, once the descriptor has been closed.
  if (fault) return *fault;
  if (bytes.empty()) return DropFault{path, "is empty"};
  return bytes;
}

}  // namespace qg::drop
