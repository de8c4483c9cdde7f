// PCBOARD.SYS of any length and content through LoadDoorInfo; a file that names a caller is
// written back and must come out as the bytes read (at most 1144), wideConference aside.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "dosfile/door_flags.h"
#include "dosfile/fatal.h"
#include "dosfile/file_layer.h"
#include "dosfile/message_params.h"
#include "host/board_settings.h"
#include "host/door_files.h"
#include "host/door_info.h"
#include "host/user_record.h"
#include "support/scratch_dir.h"
#include "util/clock.h"
#include "util/halt.h"

namespace {

const std::string& WorkDir() {
  static const qg::test::ScratchDir scratch("fuzz-sys");
  static const std::string dir = [] {
    if (chdir(scratch.path().c_str()) != 0) abort();  // the fatal path's "$door.err" lands here
    return scratch.path();
  }();
  return dir;
}

// Binary mode keeps every byte as stored. A file that can't be opened reads as empty, so a missing
// copy fails the comparison unless nothing was expected.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = WorkDir();
  const std::string sys = dir + "/PCBOARD.SYS";
  const std::string back = dir + "/BACK.SYS";
  // Built with an explicit size, so NUL bytes in the input are kept.
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(sys, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }

  qg::ManualClock clock;
  qg::SilentText silent;
  qg::FileLayer files(clock, &silent);
  qg::MessageParams params;
  qg::DoorFlags flags;
  qg::FatalHooks quiet;
  qg::FatalPath fatal(files, params, clock, flags, &quiet);
  qg::DoorInfo info;
  qg::UserRecord user;
  qg::BoardSettings board;
  qg::CallerValues values;
  qg::DoorFiles doorFiles(files, fatal, params, clock, info, user, board, values);

  try {
    doorFiles.LoadDoorInfo(sys, dir + "/$DOOR.BAT", 'K');
  } catch (const qg::Halt& h) {
    // The name is relative and relies on the chdir in WorkDir. Removing the report keeps one
    // input's failure from reaching the next.
    unlink("$door.err");
    // A halt is accepted only with exit code 99 and a record that names no caller; any other halt
    // is a failure. The check after the try block covers the reverse: a normal return needs a
    // caller.
    if (h.exitCode != 99 || !qg::NoCallerLoggedIn(info)) abort();
    return 0;
  }
  if (qg::NoCallerLoggedIn(info)) abort();
  if (info.headCount() > qg::DoorInfo::kHeadSize || info.tailCount() > qg::DoorInfo::kTailSize) {
    abort();
  }
  doorFiles.SaveDoorInfo(back);
  // substr clips a long input to head plus tail but leaves a shorter one whole, so a short file
  // must be written back at its own length.
  std::string expected = input.substr(0, qg::DoorInfo::kHeadSize + qg::DoorInfo::kTailSize);
  // With a complete head, bytes 142 and 143 must come back as zero whatever was read: 05 01 there
  // is expected as 00 00. A file that ends inside the head is compared unchanged.
  if (expected.size() >= qg::DoorInfo::kHeadSize) {
    expected[142] = 0;  // lastConference of an empty record
    expected[143] = 0;
  }
  if (ReadAll(back) != expected) abort();
  return 0;
}
