/*
 * Keeps one descriptor per file and hands each piece to the system in a single call. A piece that
 * does not arrive whole is not continued with a second write, which could land behind another
 * node's line; it ends in IoError.
 */
#include "questionnaire/append_file.h"

#include <unistd.h>

#include <cerrno>

#include "dosfile/dos_errors.h"
#include "dosfile/file_layer.h"
#include "dosfile/runtime_error.h"
#include "dosfile/shared_files.h"

namespace qg {

AppendFile::~AppendFile() {
  Close();
}

int AppendFile::Open(std::string_view name) {
  Close();
  const int fd = OpenSharedForAppending(files_, name);
  if (fd == -1) return files_.lastFailure();
  fd_ = fd;
  name_ = files_.currentFileName();
  return 0;
}

void AppendFile::Write(std::string_view bytes) {
  if (fd_ == -1 || bytes.empty()) return;
  ssize_t n;
  do {
    n = ::write(fd_, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(bytes.size())) return;
  // Other files may have been used since Open, so the failure is given this file's name first.
  files_.SetCurrentFileName(name_);
  files_.Fail(DosOperation::kWrite, n < 0 ? DosErrorFromErrno(errno) : kDosDiskFull);
  throw IoError("write of " + name_, true);
}

void AppendFile::WriteLine(std::string_view line) {
  std::string bytes(line);
  bytes += "\r\n";
  Write(bytes);
}

void AppendFile::Close() {
  if (fd_ == -1) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace qg
