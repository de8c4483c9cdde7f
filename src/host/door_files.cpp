/*
 * Carries a call's state from disk to memory and back. LoadDoorInfo must come first, since it
 * fills info_, whose record number tells LoadUserRecord and SaveUserRecord which record of the
 * users file to use. LoadUserRecord must come before either save of the door file, because the
 * write-back copies the last conference out of user_. The objects are held by reference and shared
 * with the caller, so changes made to them between load and save reach the disk.
 */
#include "host/door_files.h"

#include <string>

#include "dosfile/dos_errors.h"
#include "dosfile/fatal.h"
#include "dosfile/file_layer.h"
#include "dosfile/message_params.h"
#include "dosfile/shared_files.h"
#include "host/board_settings.h"
#include "host/door_info.h"
#include "host/user_record.h"
#include "util/dates.h"
#include "util/saved.h"
#include "util/strings.h"

namespace qg {
namespace {

// Both ends are included, 119 bytes in all. The range covers the record number at offset 23, so a
// file written this way reads back as having no caller.
constexpr std::size_t kLoggedOffFrom = 9;
constexpr std::size_t kLoggedOffTo = 127;

// Reads up to count bytes, as many reads as it takes; a failed read ends what was read.
std::size_t ReadUpTo(FileLayer& files, int handle, std::uint8_t* into, std::size_t count) {
  // A short read is continued where it stopped. End of file and failure both just give a smaller
  // count, which the caller must judge.
  std::size_t got = 0;
  while (got < count) {
    std::int32_t n = files.dos_read(handle, into + got, count - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

bool ModeDeletesBatchFile(char modeChar) {
  return modeChar == '-' || modeChar == 'N' || modeChar == 'R';
}

}  // namespace

bool NoCallerLoggedIn(const DoorInfo& info) {
  // Raw bytes are compared because the record number is normally binary and only these markers are
  // text. The bytes are unsigned, so a name starting with a code above 127 counts as a name, while
  // a zero byte does not.
  const std::uint8_t* head = info.head();
  if (head[DoorInfo::kFullName.offset] <= ' ') return true;
  const std::uint8_t* number = head + DoorInfo::kUserRecordNumber.offset;
  if (number[0] == ' ' && number[1] == ' ') return true;
  return number[0] == '-' && number[1] == '1';
}

bool SubscriptionExpired(std::string_view expirationDate, std::string_view todayYYMMDD) {
  // Only "000000" means no expiry. A leading "0" once stood for the same because no real date
  // began with it; since 2000 one does, and compared across the century it is a real date.
  if (expirationDate.empty() || expirationDate.substr(0, 6) == UserRecord::kNoExpiry) return false;
  // The comparison is strict, so the expiry day itself still counts as valid: 921202 has not
  // expired on 921202.
  return CompareYYMMDD(expirationDate.substr(0, 6), todayYYMMDD.substr(0, 6)) < 0;
}

void DeriveCallValues(const DoorInfo& info, CallerValues& values) {
  values.localMode = info.Get(DoorInfo::kConnectSpeed)[0] == 'L';
  values.speedText = TrimmedRight(info.Get(DoorInfo::kConnectSpeed));
  values.ansiColor = info.Get(DoorInfo::kGraphicsMode) == 'Y';
  values.firstNameText = TrimmedRight(info.Get(DoorInfo::kFirstName));
  values.languageText = TrimmedRight(info.Get(DoorInfo::kLanguageExt));
}

DoorFiles::DoorFiles(FileLayer& files, FatalPath& fatal, MessageParams& params, const Clock& clock,
                     DoorInfo& info, UserRecord& user, const BoardSettings& board,
                     CallerValues& values)
    : files_(files),
      fatal_(fatal),
      params_(params),
      clock_(clock),
      info_(info),
      user_(user),
      board_(board),
      values_(values) {}

void DoorFiles::LoadDoorInfo(std::string_view doorInfoFile, std::string_view doorBatchFile,
                             char modeChar) {
  int handle = fatal_.OpenOrFail(doorInfoFile, kOpenRead, kCantOpenDoorInfoRead);
  std::string bytes(DoorInfo::kHeadSize + DoorInfo::kTailSize, '\0');
  auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
  std::size_t head = ReadUpTo(files_, handle, data, DoorInfo::kHeadSize);
  // The second part is read only after a full first part, so a 100-byte file gives the counts 100
  // and 0.
  std::size_t tail =
      head < DoorInfo::kHeadSize ? 0 : ReadUpTo(files_, handle, data + head, DoorInfo::kTailSize);
  // Closed before the caller check, which may end the program.
  files_.dos_close(handle);
  bytes.resize(head + tail);
  info_.FromFileBytes(bytes);

  if (NoCallerLoggedIn(info_)) {
    // This has to come before the report, which does not return.
    if (ModeDeletesBatchFile(modeChar)) files_.dos_delete(doorBatchFile);
    params_.p6W = info_.Get(DoorInfo::kUserRecordNumber);
    fatal_.FatalErrorBeep("Not Logged In or Invalid User Number in PCBOARD.SYS! U=$6W$");
  }
  DeriveCallValues(info_, values_);
}

void DoorFiles::SaveDoorInfo(std::string_view doorInfoFile) {
  const std::string bytes = DoorInfoWriteBack(false);
  if (!ReplaceWhole(files_, doorInfoFile, bytes)) ReplaceFailed(bytes.size());
}

std::string DoorFiles::DoorInfoWriteBack(bool loggedOff) {
  std::uint8_t* head = info_.head();
  if (loggedOff) {
    for (std::size_t i = kLoggedOffFrom; i <= kLoggedOffTo; ++i) head[i] = ' ';
  }
  // wideConference is written only by a file whose first part holds it whole.
  if (info_.headCount() >= FieldEnd(DoorInfo::kWideConference)) {
    // Offsets 142 and 143 lie beyond the blanked range, so the conference survives a logged-off
    // write. Both steps change info_ itself: after the blanking its record number reads 8224, so
    // SaveUserRecord has to run earlier.
    info_.Set(DoorInfo::kWideConference, user_.Get(UserRecord::kLastConference));
  }
  return info_.FileBytes();
}

// The replacement was abandoned and the old file stands: a full disk is the WRITE FAILURE
// report, any other failure the file that could not be created.
void DoorFiles::ReplaceFailed(std::size_t bytesAsked) {
  // Relies on the failure code and file name left in files_ by ReplaceWhole, so no other file call
  // may come in between.
  if (files_.lastFailure() != kDosDiskFull) fatal_.CantOpen(kCantOpenDoorInfoWrite);
  params_.p4 = files_.currentFileName();
  params_.p5W = 65535;
  params_.p6W = static_cast<std::uint16_t>(bytesAsked);
  fatal_.FatalErrorBeep("WRITE FAILURE, FN=$4$ AX=$5W$ CX=$6W$");
}

void DoorFiles::SaveDoorInfoLoggedOff(std::string_view doorInfoFile) {
  const std::string bytes = DoorInfoWriteBack(true);
  if (!ReplaceWhole(files_, doorInfoFile, bytes)) ReplaceFailed(bytes.size());
}

void DoorFiles::LoadUserRecord(bool localCall) {
  // Record numbers count from 1 and positions from 0: record 2 is index 1, at byte 400.
  std::int32_t index = static_cast<std::int32_t>(info_.Get(DoorInfo::kUserRecordNumber)) - 1;
  fatal_.ReadRecord(SavedOr(board_.usersFilePath), index, user_.data(), UserRecord::kSize);
  bool expired = board_.enforceExpiration &&
                 SubscriptionExpired(user_.Get(UserRecord::kExpirationDate), TodayYYMMDD(clock_));
  // Only the derived level changes; the record keeps both levels, so saving it later does not
  // store the lowered one.
  values_.currentSecurity = expired ? user_.Get(UserRecord::kExpiredSecurityLevel)
                                    : user_.Get(UserRecord::kSecurityLevel);
  values_.currentConference = 0;
  if (!localCall) values_.fullNameText = TrimmedRight(info_.Get(DoorInfo::kFullName));
}

void DoorFiles::SaveUserRecord() {
  std::int32_t index = static_cast<std::int32_t>(info_.Get(DoorInfo::kUserRecordNumber)) - 1;
  fatal_.WriteRecord(SavedOr(board_.usersFilePath), index, user_.data(), UserRecord::kSize);
}

}  // namespace qg
