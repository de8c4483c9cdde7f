#include "util/paths.h"

#include <algorithm>

#include "util/strings.h"
#include "util/text.h"

namespace qg {
namespace {

// Position just past the last "\" or ":", 0 when there is none.
std::size_t DirectoryPartLength(std::string_view path) {
  std::size_t at = path.find_last_of("\\:");
  return at == std::string_view::npos ? 0 : at + 1;
}

// Only drive names, rooted names and names of one or two characters are taken apart; a
// relative name with directories, or one starting below "A", is left as it came.
bool HasSplittableForm(std::string_view path) {
  if (path.empty() || static_cast<unsigned char>(path[0]) < 'A') return false;
  return path.size() <= 2 || path[1] == ':' || path[0] == '\\';
}

}  // namespace

std::string NameAsKept(std::string_view name, std::size_t dosWidth) {
  return Cut(name, IsHostPath(name) ? kMaxText : dosWidth);
}

std::string FileNameOf(std::string_view path) {
  if (!HasSplittableForm(path)) return NameAsKept(path);
  std::string dos(path);
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return Cut(std::string_view(dos).substr(DirectoryPartLength(dos)), kDosNameWidth);
}

std::string DirOf(std::string_view path) {
  std::string_view dir = path.substr(0, DirectoryPartLength(path));
  if (!dir.empty() && dir.back() == '\\') dir.remove_suffix(1);
  return Cut(dir, kDosNameWidth);
}

bool IsHostPath(std::string_view name) {
  return !name.empty() && name.front() == '/';
}

std::string DosNameCase(std::string_view name) {
  std::string named(name);
  if (!IsHostPath(named)) UpperCase(named);
  return named;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  const char separator = IsHostPath(dir) ? '/' : '\\';
  std::string joined(dir);
  // An empty directory is the current one: the name alone, not a name in the root.
  if (!joined.empty() && joined.back() != separator) joined += separator;
  joined += name;
  return NameAsKept(DosNameCase(joined));
}

std::string JoinPath3(std::string_view a, std::string_view b, std::string_view c) {
  std::string joined(a);
  joined += b;
  joined += c;
  return NameAsKept(DosNameCase(joined));
}

}  // namespace qg
