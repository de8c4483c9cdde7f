/*
 * Turns the text of DOOR.SYS into a DoorSysFile and later renders it again with the call's results
 * in it. Reading can end in a DropFault over the name, the level or the minutes left; the other
 * numbers and dates fall back to defaults. The parsed lines are kept beside the caller's view, and
 * the write-back edits a copy of them, so whatever it does not set goes out as it was read. The
 * conference list found on reading decides whether that line may be changed at all.
 */
#include "bridge/door_sys.h"

#include <algorithm>

#include "bridge/drop_checks.h"
#include "util/strings.h"

namespace qg::drop {
namespace {

namespace ds = door_sys;

int NumberOr(const TextLines& t, const LineField& field, int otherwise) {
  const std::optional<std::int64_t> n = LineNumber(t.Line(field));
  return n ? static_cast<int>(*n) : otherwise;
}

// "COM0:" is a local call; "COMn:" port n.
void TakePort(const std::string& line, DropCaller& c) {
  // A line that is not COM and a number leaves local and port as they were. Without a colon find
  // gives npos and the rest of the line is taken, so COM2 is port 2 just as COM2: is.
  if (UpperCased(line.substr(0, 3)) != "COM") return;
  const std::optional<std::int64_t> n = LineNumber(line.substr(3, line.find(':') - 3));
  if (!n) return;
  c.local = *n == 0;
  c.port = static_cast<int>(*n);
}

char GraphicsOf(const std::string& line) {
  if (line.starts_with("NG")) return 'N';
  if (line.starts_with("7E")) return '7';
  return 'Y';  // GR, and whatever a board writes for its ANSI callers
}

}  // namespace

std::variant<DoorSysFile, DropFault> ReadDoorSys(const std::string& path,
                                                 const std::string& bytes) {
  auto lines = TextDropLines(path, bytes, ds::kShortestFile);
  if (auto* fault = std::get_if<DropFault>(&lines)) return *fault;
  DoorSysFile f;
  f.path = path;
  f.text = std::get<TextLines>(std::move(lines));
  const TextLines& t = f.text;
  DropCaller& c = f.caller;
  c.fullName = t.Line(ds::kFullName);
  // Trailing blanks go, but a leading one is a fault; a line of blanks fails the check as empty.
  c.fullName.erase(c.fullName.find_last_not_of(' ') + 1);
  if (c.fullName.empty() || c.fullName.front() == ' ') {
    return DropFault{path, LineName(ds::kFullName) + " names no caller"};
  }
  if (auto fault = TakeLevelAndMinutes(path, t, ds::kSecurity, ds::kMinutesLeft, c)) return *fault;
  TakePort(t.Line(ds::kPort), c);
  c.speed = t.Line(ds::kSpeed);
  c.node = std::max(1, NumberOr(t, ds::kNode, 1));
  c.city = t.Line(ds::kCity);
  c.homePhone = t.Line(ds::kHomePhone);
  c.dataPhone = t.Line(ds::kDataPhone);
  c.timesOn = NumberOr(t, ds::kTimesOn, 0);
  c.lastDateOn = LineDate(t.Line(ds::kLastCall)).value_or("000000");
  c.graphics = GraphicsOf(t.Line(ds::kGraphics));
  c.pageLength = NumberOr(t, ds::kPageLength, 23);
  c.expert = t.Line(ds::kExpert).starts_with("Y") || t.Line(ds::kExpert).starts_with("y");
  f.conferences = LineConferences(t.Line(ds::kConferences));
  if (f.conferences) c.conferences = f.conferences->numbers;
  c.conference = NumberOr(t, ds::kConference, 0);
  c.expiry = LineDate(t.Line(ds::kExpiry)).value_or(std::string(UserRecord::kNoExpiry));
  c.recordNumber = static_cast<std::uint32_t>(NumberOr(t, ds::kRecordNumber, 0));
  c.uploads = NumberOr(t, ds::kUploads, 0);
  c.downloads = NumberOr(t, ds::kDownloads, 0);
  c.downloadLimitK = NumberOr(t, ds::kKLimit, 0);
  c.sysopName = t.Line(ds::kSysopName);
  c.comment1 = t.Line(ds::kComment);
  return f;
}

std::string DoorSysWriteBack(const DoorSysFile& file, const DropResults& r) {
  TextLines t = file.text;
  auto set = [&t](const LineField& field, const std::string& value) {
    // Fields count lines from 1. A file that ended early gets no new lines: one of 19 lines does
    // not gain an expiry.
    if (t.Has(field)) t.lines[static_cast<std::size_t>(field.line) - 1] = value;
  };
  if (r.security != r.securityBefore) set(ds::kSecurity, std::to_string(r.security));
  if (r.expiry != r.expiryBefore) {
    set(ds::kExpiry, DateLine(r.expiry, DateSeparator(t.Line(ds::kExpiry))));
  }
  // Negative time becomes 0, and both lines come from the same number: 85 minutes give 5100
  // seconds.
  const int left = std::max(0, r.minutesLeft);
  set(ds::kSecondsLeft, std::to_string(left * 60));
  set(ds::kMinutesLeft, std::to_string(left));
  if (file.conferences && !r.added.empty()) {
    std::string list = t.Line(ds::kConferences);
    // Blanks at the end would otherwise stand between the last number and the new separator.
    list.erase(list.find_last_not_of(" \t") + 1);
    for (int n : r.added) list += file.conferences->separator + std::to_string(n);
    set(ds::kConferences, list);
  }
  return t.Joined();
}

}  // namespace qg::drop
