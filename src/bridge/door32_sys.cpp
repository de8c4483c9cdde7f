/*
 * Parses DOOR32.SYS into a Door32File, names the caller's line from it and composes the
 * MODUSER.DAT text. The reader stops at the first line it cannot do without and returns a
 * DropFault in place of the file, so its caller is not handed a half-filled one. The comm type and
 * handle it stores are what Door32Line later turns into a name. ModUserText needs only the results
 * of the call, not the file that was read.
 */
#include "bridge/door32_sys.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "bridge/drop_checks.h"
#include "bridge/drop_text.h"
#include "terminal/telnet_line.h"

namespace qg::drop {
namespace {

namespace d32 = door32_sys;
namespace mu = moduser_dat;

// A string of blanks alone ends up empty: find_last_not_of gives npos, and npos + 1 wraps to 0, so
// the first erase takes everything.
std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// Unix time of local midnight of a YYYY-MM-DD date.
long long MidnightOf(const std::string& iso) {
  std::tm tm{};
  tm.tm_year = std::stoi(iso.substr(0, 4)) - 1900;
  tm.tm_mon = std::stoi(iso.substr(5, 2)) - 1;
  tm.tm_mday = std::stoi(iso.substr(8, 2));
  // Minus one lets mktime decide whether summer time is in force on that date.
  tm.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&tm));
}

// A time mktime cannot express comes back as -1 and is written as 0.
std::string Hex(long long n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llx", n < 0 ? 0LL : n);
  return buf;
}

}  // namespace

std::variant<Door32File, DropFault> ReadDoor32Sys(const std::string& path,
                                                  const std::string& bytes) {
  auto lines = TextDropLines(path, bytes, d32::kShortestFile);
  if (auto* fault = std::get_if<DropFault>(&lines)) return *fault;
  Door32File f;
  f.path = path;
  f.text = std::get<TextLines>(std::move(lines));
  const TextLines& t = f.text;
  const std::optional<std::int64_t> type = LineNumber(t.Line(d32::kCommType));
  if (!type || *type > d32::kTelnet) {
    return DropFault{
        path, LineName(d32::kCommType) + " is not 0, 1 or 2: " + Quoted(t.Line(d32::kCommType))};
  }
  f.commType = static_cast<int>(*type);
  if (f.commType != d32::kLocal) {
    // A local call skips this and keeps the handle at -1, whatever its line says.
    auto handle = RequiredNumber(path, t, d32::kHandle);
    if (auto* fault = std::get_if<DropFault>(&handle)) return *fault;
    f.handle = static_cast<int>(std::get<std::int64_t>(handle));
  }
  DropCaller& c = f.caller;
  c.local = f.commType == d32::kLocal;
  c.fullName = Trimmed(t.Line(d32::kRealName));
  if (c.fullName.empty()) c.fullName = Trimmed(t.Line(d32::kAlias));
  if (c.fullName.empty()) return DropFault{path, "lines 6 and 7 (real name, alias) name no caller"};
  if (auto fault = TakeLevelAndMinutes(path, t, d32::kSecurity, d32::kMinutesLeft, c)) {
    return *fault;
  }
  c.speed = Trimmed(t.Line(d32::kSpeed));
  // From here on a line without a number falls back to a default instead of being a fault: record
  // 0, graphics Y, node 1.
  c.recordNumber = static_cast<std::uint32_t>(LineNumber(t.Line(d32::kRecordNumber)).value_or(0));
  const std::optional<std::int64_t> emulation = LineNumber(t.Line(d32::kEmulation));
  c.graphics = emulation && *emulation == 0 ? 'N' : 'Y';
  c.node = static_cast<int>(std::max<std::int64_t>(1, LineNumber(t.Line(d32::kNode)).value_or(1)));
  return f;
}

std::string Door32Line(const Door32File& file) {
  if (file.commType == d32::kLocal) return "";
  const std::string fd = "fd:" + std::to_string(file.handle);
  return file.commType == d32::kTelnet ? std::string(kTelnetPrefix) + fd : fd;
}

std::string ModUserText(const DropResults& r) {
  std::string text;
  for (std::size_t line = 1; line <= mu::kLines; ++line) {
    // Lines count by position, so each pass adds its line end even when the value is left out.
    if (line == static_cast<std::size_t>(mu::kSecurity.line) && r.security != r.securityBefore) {
      text += std::to_string(r.security);
    }
    if (line == static_cast<std::size_t>(mu::kExpiry.line) && r.expiry != r.expiryBefore) {
      text += r.expiryIso.empty() ? "0" : Hex(MidnightOf(r.expiryIso));
    }
    text += "\n";
  }
  return text;
}

}  // namespace qg::drop
