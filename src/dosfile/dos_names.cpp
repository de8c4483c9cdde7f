/*
 * Finds the host file a DOS name stands for. MapDosName first settles the starting directory from
 * the drive, then walks the components one at a time, extending the host path by the spelling
 * found on disk. The walk stops at the first missing directory and keeps the path it was trying to
 * reach. HostNameNote runs the same mapping to tell a sysop where a name led. Results depend on
 * the environment, the current directory and the disk at the time of the call.
 */
#include "dosfile/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "dosfile/dos_errors.h"

namespace qg {
namespace {

// Folds a to z only and leaves other bytes alone, whatever the locale.
char FoldCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone.
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a directory can be walked through.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string& dir, std::string_view name) {
  // An empty dir means the current directory; adding a slash here would turn a relative name into
  // one at the root.
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// The entry of dir that equals name without regard to case; the smallest such name when
// there are several, so that the choice never depends on the directory's order.
bool FindIgnoringCase(const std::string& dir, std::string_view name, std::string* found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool any = false;
  while (const dirent* e = ::readdir(d)) {
    std::string_view entry(e->d_name);
    if (!SameIgnoringCase(entry, name)) continue;
    // Entries are compared by byte value, so "USERS" wins over "users".
    if (!any || entry < *found) *found = std::string(entry);
    any = true;
  }
  ::closedir(d);
  return any;
}

// Empty components are dropped, so doubled and trailing separators do no harm: "\PCB\\MAIN\" gives
// "PCB" and "MAIN". The parts are views into path and must not outlive its text.
std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The directory a drive letter stands for, from DOSDRIVE_X.
bool DriveDirectory(char drive, std::string* dir) {
  std::string variable = "DOSDRIVE_";
  variable += FoldCase(drive);
  const char* value = std::getenv(variable.c_str());
  if (value == nullptr || *value == '\0') return false;
  *dir = value;
  return true;
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The components from first on, joined to dir as written: the path a lookup that stopped
// there was trying to reach.
std::string TriedPath(std::string dir, const std::vector<std::string_view>& parts,
                      std::size_t first) {
  for (std::size_t i = first; i < parts.size(); ++i) dir = Join(dir, parts[i]);
  return dir;
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  char cwd[4096];
  // If the current directory can't be read, the path is returned still relative.
  if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
  return Join(cwd, path);
}

}  // namespace

std::string PrepareDosName(std::string_view name) {
  // Codes are compared as unsigned below, because a plain char above 127 may be negative and would
  // be trimmed as a control character.
  std::size_t end = name.size();
  while (end > 0 && static_cast<unsigned char>(name[end - 1]) <= 32) --end;
  return std::string(name.substr(0, end));
}

DosPath MapDosName(std::string_view dosName) {
  DosPath result;
  if (!dosName.empty() && dosName.front() == '/') {
    result.hostPath = std::string(dosName);
    return result;
  }
  std::string dir;
  std::string_view rest = dosName;
  bool hasDrive = rest.size() >= 2 && rest[1] == ':' && IsDriveLetter(rest[0]);
  // A drive always starts at its mapped directory, with or without a backslash after the colon:
  // "C:PCB\X" and "C:\PCB\X" lead to the same file.
  bool rooted = hasDrive || (!rest.empty() && (rest.front() == '\\' || rest.front() == '/'));
  if (rooted) {
    char drive = hasDrive ? rest[0] : 'C';
    if (hasDrive) rest.remove_prefix(2);
    if (!DriveDirectory(drive, &dir)) {
      result.dosError = kDosPathNotFound;
      result.unmappedDrive = FoldCase(drive);
      return result;
    }
  }
  std::vector<std::string_view> parts = Components(rest);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::string exact = Join(dir, parts[i]);
    std::string found;
    // The exact spelling is tried before the directory is searched, so a file named just as asked
    // wins over one that differs in case.
    if (parts[i] == "." || parts[i] == ".." || Exists(exact)) {
      dir = exact;
    } else if (FindIgnoringCase(dir, parts[i], &found)) {
      dir = Join(dir, found);
    } else if (last) {
      dir = exact;
    } else {
      result.dosError = kDosPathNotFound;
      // exact already holds component i, so the rest is added from i + 1 on.
      result.hostPath = TriedPath(exact, parts, i + 1);
      return result;
    }
    // Catches a file in the way of a directory: for "C:\PCB\MAIN\USERS\X" with USERS a file, the
    // walk stops at USERS and reports the path with X added.
    if (!last && !IsDirectory(dir)) {
      result.dosError = kDosPathNotFound;
      result.hostPath = TriedPath(dir, parts, i + 1);
      return result;
    }
  }
  // Only a name with neither drive nor components gets here with dir empty; "C:\" keeps the
  // drive's directory.
  if (parts.empty() && dir.empty()) dir = ".";
  result.hostPath = dir;
  return result;
}

std::string HostNameNote(std::string_view dosName) {
  const std::string prepared = PrepareDosName(dosName);
  if (prepared.empty() || prepared.front() == '/') return "";
  const DosPath mapped = MapDosName(prepared);
  // Tested first, because without a drive mapping there is no host path to show. A missing
  // directory needs no case of its own, as hostPath then holds the path that was tried.
  if (mapped.unmappedDrive != 0) {
    const char drive = mapped.unmappedDrive;
    return std::string(" (drive ") + drive + ": has no DOSDRIVE_" + drive + " variable)";
  }
  return " (" + Absolute(mapped.hostPath) + ")";
}

}  // namespace qg
