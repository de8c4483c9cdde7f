// Any file as USERS.SYS: read through the file layer; when it is taken, what would be written
// back is exactly the sections the header announced, and setting and clearing bits stays
// inside bit field 1.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "dosfile/file_layer.h"
#include "support/scratch_dir.h"
#include "upgrade/users_sys.h"
#include "util/clock.h"

namespace {

// The run's own file, in a directory removed when the run ends.
const std::string& ScratchFile() {
  static const qg::test::ScratchDir scratch("fuzz-users-sys");
  static const std::string file = scratch.File("USERS.SYS");
  return file;
}

std::uint16_t Word(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  qg::ManualClock clock;
  qg::SilentText silent;
  qg::FileLayer files(clock, &silent);
  qg::UsersSys sys;
  const std::int16_t code = sys.ReadUsersSys(files, ScratchFile());
  if (code != 0) {
    if (sys.loaded()) abort();
    return 0;
  }
  if (size < 40) abort();
  const std::size_t announced = 40 + std::size_t{Word(data + 6)} + std::size_t{Word(data + 8)} * 4 +
                                std::size_t{Word(data + 10)} * Word(data + 12) +
                                std::size_t{Word(data + 31)} + Word(data + 33);
  if (Word(data + 6) > qg::UsersSys::kMaxRecordSize || announced > size) abort();
  const std::string bytes = sys.FileBytes();
  if (bytes != std::string(reinterpret_cast<const char*>(data), announced)) abort();

  const std::uint16_t conferences = Word(data + 8);
  for (std::size_t bit : {std::size_t{0}, std::size_t{7}, std::size_t{conferences} - 1,
                          std::size_t{conferences}, std::size_t{65535}}) {
    sys.SetUsersSysBit(1, bit, true);
    if (sys.FileBytes().size() != announced) abort();
    if (sys.UsersSysBit(1, bit) && bit >= conferences) abort();
    sys.SetUsersSysBit(1, bit, false);
    if (sys.UsersSysBit(1, bit)) abort();
  }
  sys.Set(qg::UsersSys::kSecurityLevel,
          static_cast<std::int16_t>(sys.Get(qg::UsersSys::kSecurityLevel) + 1));
  sys.Set(qg::UsersSys::kComment2, sys.Get(qg::UsersSys::kComment1));
  if (sys.FileBytes().size() != announced) abort();
  return 0;
}
