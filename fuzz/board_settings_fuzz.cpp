// PCBOARD.DAT of any content through LoadBoardSettings, then read again to its end with every
// line reader: nothing may be read past a buffer, and every value keeps its width.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "dosfile/door_flags.h"
#include "dosfile/fatal.h"
#include "dosfile/file_layer.h"
#include "dosfile/message_params.h"
#include "host/board_settings.h"
#include "host/settings_reader.h"
#include "support/scratch_dir.h"
#include "util/clock.h"
#include "util/saved.h"

namespace {

// The directory is made on the first call and kept for the whole process, so later inputs skip the
// mkdir, which would fail on an existing PCB. The scratch object comes first because the lambda
// reads its path.
const std::string& WorkDir() {
  static const qg::test::ScratchDir scratch("fuzz-dat");
  static const std::string dir = [] {
    if (chdir(scratch.path().c_str()) != 0) abort();
    if (mkdir("PCB", 0755) != 0) abort();
    setenv("DOSDRIVE_C", scratch.path().c_str(), 1);
    return scratch.path();
  }();
  return dir;
}

// A text that tests false passes without its size being read.
void CheckWidth(const qg::SavedText& t) {
  if (t && t->size() > 255) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WorkDir() + "/PCB/PCBOARD.DAT";
  {
    // The inner scope closes the stream, so the bytes are on disk before the loader opens the
    // file; trunc drops what a longer previous input left.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  qg::ManualClock clock;
  qg::SilentText silent;
  qg::FileLayer files(clock, &silent);
  qg::MessageParams params;
  qg::DoorFlags flags;
  qg::FatalHooks quiet;
  qg::FatalPath fatal(files, params, clock, flags, &quiet);
  int warnings = 0;
  qg::SettingsReader reader(files, [&warnings](std::string_view) { ++warnings; });
  qg::BoardSettings s;
  std::string local;
  // The first byte of the file also serves as the character argument, so it varies with the input;
  // an empty input has no byte to read and passes 'Y'.
  qg::LoadBoardSettings("C:\\PCB", reader, fatal, size > 0 ? static_cast<char>(data[0]) : 'Y', s,
                        [&local](std::string_view t) { local += t; });
  // Even an empty or garbled file must end as loaded, without a warning. The reader must be closed
  // too, since it opens the same file again below.
  if (!s.loaded || warnings != 0 || reader.isOpen()) abort();
  for (const qg::SavedText* t :
       {&s.sysopName, &s.usersFilePath, &s.callerLogPath, &s.fileAccessListPath, &s.nodeStatusPath,
        &s.logoffScreenPath, &s.offHookCommand, &s.nodeNumber, &s.boardName}) {
    CheckWidth(*t);
  }
  for (const auto& answer : s.cannedAnswers) CheckWidth(answer);
  if (s.versionLine.size() > 255 || s.archiveExt.size() > 4 || s.eventTime.size() > 7 ||
      s.defaultColorCode.size() > 12 || s.comPort > 9 || s.highestConference != 0) {
    abort();
  }
  if (local.find("\x1b[" + s.defaultColorCode.str() + "m") == std::string::npos) abort();

  // Every reader to the end of the data: each consumes exactly one line.
  reader.openfile("C:\\PCB\\PCBOARD.DAT");
  if (!reader.isOpen()) abort();
  std::size_t lines = 0;
  while (!reader.endfile()) {
    switch (lines++ % 5) {
      case 0:
        if (reader.readraw(200).size() > 199) abort();
        break;
      case 1:
        if (reader.readtext(40).size() > 39) abort();
        break;
      case 2:
        reader.readint();
        break;
      case 3:
        reader.readswitch();
        break;
      default:
        reader.skiplines(1);
        if (reader.skipped().size() > 254) abort();
        break;
    }
    // This also stops a reader that consumes nothing and would loop forever: with 3 bytes of
    // input, the fifth pass aborts.
    if (lines > size + 1) abort();  // a line is at least one byte of the file
  }
  // At the end of the data a read must give the single DOS end-of-file character, not an empty
  // text.
  if (reader.readraw(255) != std::string(1, '\x1a')) abort();
  reader.closefile();
  return 0;
}
