#pragma once
// Reading, checking and writing back PCBoard's door interface files: PCBOARD.SYS (DoorInfo)
// and the caller's record of the USERS file (UserRecord), with the values derived from them
// for the call. Every failure here ends the program through the fatal path; nothing is then
// written back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/clock.h"
#include "util/text.h"

namespace qg {

class DoorInfo;
class FatalPath;
class FileLayer;
class UserRecord;
struct BoardSettings;
struct MessageParams;

// The values derived for the call from the two images. Door start-up fills them itself for a
// local call (localMode stays true, the name texts "SYSOP", the speed text "Local").
struct CallerValues {
  bool localMode = true;               // connectSpeed begins with "L"
  bool ansiColor = false;              // graphicsMode "Y"
  Text<8> speedText;                   // connectSpeed, trailing blanks removed
  Text<20> firstNameText;              // firstName, trailing blanks removed; $FIRST$
  Text<30> fullNameText;               // fullName, trailing blanks removed; $NAME$ and @USER@
  Text<4> languageText;                // languageExt, trailing blanks removed
  std::uint8_t currentSecurity = 0;    // the security level in force; @SECURITY@
  std::int16_t currentConference = 0;  // always 0; $CONFNUM$
};

// No caller is logged in: the full name begins with a blank or a control character, or the
// record number field holds two blanks or "-1".
bool NoCallerLoggedIn(const DoorInfo& info);

// Whether today's date (YYMMDD) lies past the expiry date, the two compared as dates across
// the century; a date beginning with "0" never expires.
bool SubscriptionExpired(std::string_view expirationDate, std::string_view todayYYMMDD);

// The values derived from PCBOARD.SYS: localMode, the speed text, ansiColor, and the first
// name and language texts.
void DeriveCallValues(const DoorInfo& info, CallerValues& values);

class DoorFiles {
 public:
  DoorFiles(FileLayer& files, FatalPath& fatal, MessageParams& params, const Clock& clock,
            DoorInfo& info, UserRecord& user, const BoardSettings& board, CallerValues& values);

  // Reads PCBOARD.SYS (doorInfoFile): at most 144 bytes interpreted and 1000 kept, both counts
  // remembered. With no caller logged in, the door batch file is deleted when modeChar is "-",
  // "N" or "R" and the program ends with the "Not Logged In" report. Otherwise the derived
  // values are formed.
  void LoadDoorInfo(std::string_view doorInfoFile, std::string_view doorBatchFile, char modeChar);
  // Writes the image back, exactly the counts read, replacing the file whole: a failure leaves
  // the old file and ends the program (CantOpen (112), or the WRITE FAILURE report).
  void SaveDoorInfo(std::string_view doorInfoFile);
  // Blanks bytes 9 to 127 (no caller logged in) and writes the image back.
  void SaveDoorInfoLoggedOff(std::string_view doorInfoFile);
  // The bytes both write: the image with wideConference from the caller's record (when the
  // first part holds it), after the blanking of a logged-off caller.
  std::string DoorInfoWriteBack(bool loggedOff);

  // Reads record userRecordNumber of usersFilePath and derives currentSecurity,
  // currentConference and, for a remote call, the full name text.
  void LoadUserRecord(bool localCall);
  // Writes the image back to the same record: one positioned write of the 400 bytes.
  void SaveUserRecord();

 private:
  [[noreturn]] void ReplaceFailed(std::size_t bytesAsked);

  FileLayer& files_;
  FatalPath& fatal_;
  MessageParams& params_;
  const Clock& clock_;
  DoorInfo& info_;
  UserRecord& user_;
  const BoardSettings& board_;
  CallerValues& values_;
};

}  // namespace qg
