// Copying and moving files through the file layer.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "dosfile/dos_errors.h"
#include "dosfile/dos_names.h"
#include "dosfile/file_layer.h"

namespace qg {
namespace {

// The file a DOS name stands for, when it exists.
bool StatDosName(std::string_view name, struct stat* st) {
  // Uses local variables instead of TakeName, so currentFileName_ and lastFailure_ stay as
  // dos_open left them.
  std::string prepared = PrepareDosName(name);
  if (prepared.empty()) return false;
  DosPath mapped = MapDosName(prepared);
  return mapped.dosError == 0 && ::stat(mapped.hostPath.c_str(), st) == 0;
}

// Compares device and inode, so two names linked to one file match. A destination that does not
// exist gives false.
bool NamesSameFile(int source, std::string_view to) {
  struct stat st {
  }, src{};
  return StatDosName(to, &st) && ::fstat(source, &src) == 0 && st.st_dev == src.st_dev &&
         st.st_ino == src.st_ino;
}

}  // namespace

// The loop ends at the first block that is not full. With a 32768-byte buffer, 70000 bytes go as
// 32768, 32768 and 4464, while 65536 need a third, empty read. Both handles are closed before it
// returns, so the caller must not close them again.
bool FileLayer::CopyContents(int source, int destination, std::size_t bufferSize) {
  MemoryBlock buffer;
  dos_getmem(buffer, bufferSize);
  std::int32_t got = 0;
  std::int32_t written = 0;
  for (;;) {
    got = dos_read(source, buffer.data(), bufferSize);
    if (got < 0) break;
    written = dos_write(destination, buffer.data(), static_cast<std::size_t>(got));
    if (written != static_cast<std::int32_t>(bufferSize)) break;
  }
  dos_freemem(buffer);
  dos_close(source);
  dos_close(destination);
  return got >= 0 && written == got;
}

bool FileLayer::copy_file(std::string_view from, std::string_view to) {
  int source = dos_open(from, kOpenRead);
  if (source == -1) return false;
  // Creating the destination would empty the source itself.
  if (NamesSameFile(source, to)) {
    dos_close(source);
    return true;
  }
  int destination = dos_creat(to);
  if (destination == -1) {
    dos_close(source);
    return false;
  }
  std::string destinationName = currentFileName_;
  // The fixed 65520 leaves 63472 here, so the buffer gets its full 32768 bytes.
  std::int32_t room = dos_maxavail() - 2048;
  if (room <= 0) {
    dos_close(source);
    dos_close(destination);
    hooks().ShowAndLog("Can't allocate COPY_FILE buffer!", true);
    return false;
  }
  std::size_t bufferSize = std::min(kCopyBufferSize, static_cast<std::size_t>(room));
  if (CopyContents(source, destination, bufferSize)) return true;
  // A delete that succeeds leaves lastFailure_ from the failed copy step, which move_file returns.
  dos_delete(destinationName);
  hooks().ShowAndLog("Sorry, no disk space for " + destinationName, true);
  return false;
}

// Tries a rename first and falls back to copying and deleting when that fails, as it does between
// file systems.
int FileLayer::move_file(std::string_view from, std::string_view to) {
  std::string fromPath, toPath;
  bool named = TakeName(to, &toPath) && TakeName(from, &fromPath);
  if (named && ::rename(fromPath.c_str(), toPath.c_str()) == 0) {
    // The moved file gets the current time: its first byte is read and written back.
    int handle = dos_open(to, kOpenReadWrite);
    // Returning 0 would tell the caller the move succeeded, so an unset lastFailure_ becomes a
    // general failure.
    if (handle == -1) return lastFailure_ != 0 ? lastFailure_ : kDosGeneralFailure;
    char first = 0;
    int result = 0;
    // An empty file gives 0 and nothing is rewritten. Otherwise the position is now 1, hence the
    // seek before the write.
    std::int32_t got = dos_read(handle, &first, 1);
    if (got < 0) {
      result = lastFailure_;
    } else if (got == 1 &&
               (dos_lseek(handle, 0, kSeekStart) != 0 || dos_write(handle, &first, 1) != 1)) {
      result = lastFailure_;
    }
    dos_close(handle);
    return result;
  }
  if (copy_file(from, to)) {
    dos_delete(from);
    return 0;
  }
  return lastFailure_ != 0 ? lastFailure_ : kDosGeneralFailure;
}

}  // namespace qg
