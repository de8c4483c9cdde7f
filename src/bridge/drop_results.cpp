/*
 * Formats the outcome of a call as KEY=value lines in a fixed order. ResultFileText takes
 * expiryIso as it stands and does not derive it from the six-digit expiry; IsoDate makes that
 * conversion.
 */
#include "bridge/drop_results.h"

#include "bridge/drop_layouts.h"
#include "bridge/drop_text.h"

namespace qg::drop {
namespace {

namespace rf = result_file;

std::string Line(const rf::Key& key, const std::string& value) {
  return std::string(key.name) + "=" + value + "\n";
}

std::string Joined(const std::vector<int>& numbers) {
  std::string s;
  // No comma before the first number: {1, 3, 12} gives "1,3,12", an empty list gives "".
  for (int n : numbers) s += (s.empty() ? "" : ",") + std::to_string(n);
  return s;
}

}  // namespace

std::string IsoDate(const std::string& yymmdd) {
  // Only the length is checked, so the caller must pass six digits.
  if (yymmdd.size() != 6 || yymmdd == "000000") return "";
  const int year = FullYear((yymmdd[0] - '0') * 10 + (yymmdd[1] - '0'));
  return std::to_string(year) + "-" + yymmdd.substr(2, 2) + "-" + yymmdd.substr(4, 2);
}

std::string ResultFileText(const DropResults& r) {
  return Line(rf::kSecurityBefore, std::to_string(r.securityBefore)) +
         Line(rf::kSecurity, std::to_string(r.security)) + Line(rf::kExpiry, r.expiryIso) +
         Line(rf::kMinutes, std::to_string(r.timeLimit)) +
         Line(rf::kDownloadK, std::to_string(r.downloadK)) +
         Line(rf::kConferences, Joined(r.conferences)) +
         Line(rf::kCompleted, r.completed ? "yes" : "no");
}

}  // namespace qg::drop
