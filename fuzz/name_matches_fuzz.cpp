// The file-name pattern match over any pattern and name: it always ends, and it keeps
// the rules that do not depend on how it is built: "*.*" matches every name, a name without
// wildcards matches itself in any case, and "*" at the end matches any longer name with the
// same start.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sysop/access_list.h"
#include "util/strings.h"

namespace {

bool Plain(const std::string& s) {
  for (char c : s) {
    if (c == '*' || c == '?' || c == ' ' || (c >= 'a' && c <= 'z')) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::size_t split = data[0] % (size);
  const std::string pattern(reinterpret_cast<const char*>(data) + 1, split > 0 ? split - 1 : 0);
  const std::string name(reinterpret_cast<const char*>(data) + (split > 0 ? split : 1),
                         size - (split > 0 ? split : 1));
  qg::NameMatches(pattern, name);
  if (!qg::NameMatches("*.*", name)) abort();

  const std::string upper = qg::UpperCased(name);
  if (upper.size() <= 12 && Plain(upper) && !qg::NameMatches(upper, name)) abort();
  if (upper.size() < 12 && Plain(upper) && !upper.empty()) {
    const std::string prefix = upper.substr(0, upper.size() - 1);
    if (!qg::NameMatches(prefix + "*", name)) abort();
  }
  return 0;
}
