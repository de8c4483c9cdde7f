#include "dosfile/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "dosfile/dos_errors.h"

namespace qg {
namespace {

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
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string& dir, std::string_view name) {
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
    if (!any || entry < *found) *found = std::string(entry);
    any = true;
  }
  ::closedir(d);
  return any;
}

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

}  // namespace

std::string PrepareDosName(std::string_view name) {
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
  bool rooted = hasDrive || (!rest.empty() && (rest.front() == '\\' || rest.front() == '/'));
  if (rooted) {
    char drive = hasDrive ? rest[0] : 'C';
    if (hasDrive) rest.remove_prefix(2);
    if (!DriveDirectory(drive, &dir)) {
      result.dosError = kDosPathNotFound;
      return result;
    }
  }
  std::vector<std::string_view> parts = Components(rest);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::string exact = Join(dir, parts[i]);
    std::string found;
    if (parts[i] == "." || parts[i] == ".." || Exists(exact)) {
      dir = exact;
    } else if (FindIgnoringCase(dir, parts[i], &found)) {
      dir = Join(dir, found);
    } else if (last) {
      dir = exact;
    } else {
      result.dosError = kDosPathNotFound;
      return result;
    }
    if (!last && !IsDirectory(dir)) {
      result.dosError = kDosPathNotFound;
      return result;
    }
  }
  if (parts.empty() && dir.empty()) dir = ".";
  result.hostPath = dir;
  return result;
}

}  // namespace qg
