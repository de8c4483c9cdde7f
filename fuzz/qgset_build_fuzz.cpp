// qgset's build over arbitrary sources. A source that builds must come back byte for byte
// through dump and build; the same bytes read as a question set or a choice file must dump
// into a source that builds into a file of as many whole records.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "qgset/build.h"
#include "qgset/dump.h"

namespace {

std::span<const std::uint8_t> BytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

void CheckRoundTrip(std::string_view source) {
  const qg::BuildResult built = qg::BuildFromSource(source);
  for (const qg::SourceError& e : built.errors) {
    if (e.at.line == 0 || e.at.column == 0 || e.message.empty()) std::abort();
  }
  if (!built.ok()) return;
  const qg::DumpResult dumped = qg::DumpToSource(BytesOf(built.bytes), *built.kind);
  const qg::BuildResult again = qg::BuildFromSource(dumped.source);
  if (!dumped.ok() || !again.ok() || again.bytes != built.bytes) std::abort();
}

void CheckDumpOfBytes(std::span<const std::uint8_t> file, qg::RecordKind kind) {
  const qg::DumpResult dumped = qg::DumpToSource(file, kind);
  if (file.size() < qg::kFileHeaderSize) return;
  const qg::BuildResult rebuilt = qg::BuildFromSource(dumped.source);
  if (!rebuilt.ok()) std::abort();
  const qg::RecordFileLayout layout{qg::FormatOf(kind).recordSize, qg::ReadConferenceCount(file)};
  const std::size_t whole = layout.WholeRecords(file.size());
  if (rebuilt.bytes.size() != qg::kFileHeaderSize + whole * layout.stride()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckRoundTrip({reinterpret_cast<const char*>(data), size});
  CheckDumpOfBytes({data, size}, qg::RecordKind::kQuestion);
  CheckDumpOfBytes({data, size}, qg::RecordKind::kChoice);
  return 0;
}
