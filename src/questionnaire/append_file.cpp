#include "questionnaire/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dosfile/dos_errors.h"
#include "dosfile/file_layer.h"
#include "dosfile/runtime_error.h"

namespace qg {

AppendFile::~AppendFile() {
  Close();
}

int AppendFile::Open(std::string_view name) {
  Close();
  std::string hostPath;
  if (!files_.TakeName(name, &hostPath)) {
    if (files_.lastFailure() == kDosPathNotFound)
      files_.Fail(DosOperation::kOpen, kDosPathNotFound);
    return files_.lastFailure();
  }
  int fd;
  do {
    fd = ::open(hostPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) {
    int dosError = DosErrorForPath(errno, hostPath);
    files_.Fail(DosOperation::kOpen, dosError);
    return dosError;
  }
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
