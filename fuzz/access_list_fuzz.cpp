// A file-access list of any content read field by field to its end, each line's name field
// matched against a name taken from the input: the fields keep their widths and forms, the
// reading ends, and every line's match is decided.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "dosfile/file_layer.h"
#include "host/settings_reader.h"
#include "support/scratch_dir.h"
#include "sysop/access_list.h"
#include "util/clock.h"

namespace {

const std::string& ListFile() {
  static const qg::test::ScratchDir scratch("fuzz-access");
  static const std::string path = scratch.File("ACCESS.LST");
  return path;
}

void CheckPath(const std::string& field) {
  if (field.size() > qg::AccessListFields::kPathWidth) abort();
  for (char c : field) {
    if (c >= 'a' && c <= 'z') abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::size_t nameLength = data[0] % 16;
  const char comment = data[1] & 1 ? ';' : '#';
  if (size < 2 + nameLength) return 0;
  const std::string name(reinterpret_cast<const char*>(data) + 2, nameLength);
  {
    std::ofstream out(ListFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data) + 2 + nameLength,
              static_cast<std::streamsize>(size - 2 - nameLength));
  }
  qg::ManualClock clock;
  qg::SilentText silent;
  qg::FileLayer files(clock, &silent);
  qg::SettingsReader reader(files, [](std::string_view) { abort(); });
  reader.commentChar = comment;
  reader.openfile(ListFile());
  if (!reader.isOpen()) abort();
  qg::AccessListFields fields(reader);
  // Each field takes a comma or a line: the reading cannot outlast the file.
  std::size_t reads = 0;
  while (!fields.AtEnd()) {
    const std::string dir = fields.ReadPathField();
    const std::string pattern = fields.ReadPathField();
    fields.ReadNumberField();
    const std::string password = fields.ReadPathField();
    CheckPath(dir);
    CheckPath(pattern);
    CheckPath(password);
    qg::NameMatches(pattern, name);
    reads += 4;
    if (reads > 4 * (size + 4)) abort();
  }
  reader.closefile();
  return 0;
}
