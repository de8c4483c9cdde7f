#pragma once
// DOS error numbers of host failures, and their texts in the error reports.

#include <string>
#include <string_view>

namespace qg {

inline constexpr int kDosInvalidFunction = 1;
inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosTooManyOpenFiles = 4;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosInvalidHandle = 6;
inline constexpr int kDosOutOfMemory = 8;
inline constexpr int kDosNotSameDevice = 17;
inline constexpr int kDosWriteProtected = 19;
inline constexpr int kDosGeneralFailure = 31;
inline constexpr int kDosSharingViolation = 32;
inline constexpr int kDosDiskFull = 39;
inline constexpr int kDosFileExists = 80;

// The DOS number of an errno value. ENOENT gives 2; see DosErrorForPath for 3.
int DosErrorFromErrno(int err);

// As DosErrorFromErrno, but ENOENT gives 3 when the directory of hostPath does not exist.
int DosErrorForPath(int err, const std::string& hostPath);

// "FILE NOT FOUND", "DIR NOT FOUND", "ACCESS DENIED", or the number in decimal.
std::string DosErrorText(int dosError);

}  // namespace qg
