// The record reader over arbitrary files with arbitrary record sizes, block sizes and moves:
// every record it gives is the one at its position in the file, and it gives one whenever the
// file holds it.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dosfile/file_layer.h"
#include "dosfile/record_reader.h"
#include "support/scratch_dir.h"
#include "util/clock.h"

namespace {

// Runs a list of two-byte operations, each a seek or a read, against a reader opened on the rest
// of the input. The loop keeps no position of its own: Position() before a read tells whether a
// record must come and which bytes of the file it must equal.
const std::string& FuzzFile() {
  static const qg::test::ScratchDir scratch("fuzz-records");
  static const std::string path = scratch.File("NODES.DAT");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // Never zero, so the division that counts the records is defined.
  const std::size_t recordSize = 1 + (data[0] | (data[1] & 0x01) << 8);  // 1 to 512
  const int recordsPerBlock = data[2] % 70;
  const std::size_t opCount = data[3] % 64;
  if (size < 4 + 2 * opCount) return 0;
  const std::uint8_t* ops = data + 4;
  const std::string content(reinterpret_cast<const char*>(ops + 2 * opCount),
                            size - 4 - 2 * opCount);
  {
    std::ofstream out(FuzzFile(), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  qg::ManualClock clock;
  qg::SilentText text;
  qg::FileLayer files(clock, &text);
  qg::RecordReader reader(files);
  if (!reader.Open(FuzzFile(), recordsPerBlock, recordSize)) std::abort();
  // A partial record at the end isn't counted: 10 bytes with a record size of 4 make 2 records.
  const std::int64_t records = static_cast<std::int64_t>(content.size() / recordSize);
  std::vector<char> record(recordSize);
  for (std::size_t i = 0; i < opCount; ++i) {
    std::uint8_t kind = ops[2 * i];
    std::uint8_t arg = ops[2 * i + 1];
    if (kind & 1) {
      // Targets run from 0 to records + 2, so some seeks land past the end, and the modulus stays
      // above zero for an empty file.
      reader.Seek(static_cast<std::int32_t>(arg % (records + 3)));
      continue;
    }
    const std::int64_t at = reader.Position();
    bool got = reader.ReadNext(record.data());
    if (got != (at >= 0 && at < records)) std::abort();
    if (got && std::memcmp(record.data(), content.data() + at * recordSize, recordSize) != 0) {
      std::abort();
    }
    if (got && reader.Position() != at + 1) std::abort();
  }
  return 0;
}
