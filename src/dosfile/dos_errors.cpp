/*
 * Turns errno values into DOS error numbers, and those into report texts. Several host errors
 * share one DOS number, so the way back to errno is lost.
 */
#include "dosfile/dos_errors.h"

#include <sys/stat.h>

#include <cerrno>

namespace qg {

int DosErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosOutOfMemory;
    case EXDEV:
      return kDosNotSameDevice;
    case EROFS:
      return kDosWriteProtected;
    case EAGAIN:
    case EDEADLK:
      return kDosSharingViolation;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDosDiskFull;
    case EEXIST:
      return kDosFileExists;
    case EINVAL:
      return kDosInvalidFunction;
    default:
      return kDosGeneralFailure;
  }
}

namespace {

bool DirectoryOfExists(const std::string& hostPath) {
  // Only the part before the last slash is checked: for "a/b/F" that is "a/b". For "/F" the slash
  // is at 0 and the part before it empty, so the root is named outright.
  std::string::size_type slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return true;  // the current directory
  std::string dir = slash == 0 ? std::string("/") : hostPath.substr(0, slash);
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int DosErrorForPath(int err, const std::string& hostPath) {
  // The host reports ENOENT for a missing file and a missing directory alike; a look at the
  // directory tells 2 from 3.
  if (err == ENOENT && !DirectoryOfExists(hostPath)) return kDosPathNotFound;
  return DosErrorFromErrno(err);
}

std::string DosErrorText(int dosError) {
  switch (dosError) {
    case kDosFileNotFound:
      return "FILE NOT FOUND";
    case kDosPathNotFound:
      return "DIR NOT FOUND";
    case kDosAccessDenied:
      return "ACCESS DENIED";
    default:
      // Only the low 16 bits are shown, without a sign: 32 gives "32" and -1 gives "65535".
      return std::to_string(static_cast<unsigned>(dosError) & 0xFFFFu);
  }
}

}  // namespace qg
