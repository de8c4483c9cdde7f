/*
 * Supplies macro values from the door info, the user record, the board settings, the caller's
 * values and the file names. Value picks the source by macro and returns a string: decimal digits
 * for plain numbers, raw bytes for the transfer counters. The remaining methods answer single
 * questions about conferences, the default colour and the page length.
 */
#include "host/record_macros.h"

#include "host/board_settings.h"
#include "host/door_file_names.h"
#include "host/door_files.h"
#include "host/door_info.h"
#include "host/time_figures.h"
#include "host/user_record.h"
#include "util/bits.h"

namespace qg {
namespace {

std::string Number(std::int32_t n) {
  return std::to_string(n);
}

// The 8 bytes of a Microsoft Binary Format counter of the record.
std::string CounterBytes(const UserRecord& user, CounterAt f) {
  // The length is passed explicitly because the bytes are binary and can be zero: 1500000 is
  // stored as 00 00 00 00 00 1B 37 95 in hex, which a zero-terminated copy would cut to an empty
  // string.
  return std::string(reinterpret_cast<const char*>(user.data() + f.offset), f.width);
}

}  // namespace

RecordMacros::RecordMacros(const DoorInfo& info, const UserRecord& user, const BoardSettings& board,
                           const CallerValues& values, const DoorFileNames& names,
                           const Clock& clock)
    : info_(info), user_(user), board_(board), values_(values), names_(names), clock_(clock) {}

std::optional<std::string> RecordMacros::Value(Macro m) const {
  switch (m) {
    case Macro::ConnectSpeed:
      return info_.Get(DoorInfo::kConnectSpeed);
    case Macro::DteSpeed:
      return info_.Get(DoorInfo::kDteSpeed);
    case Macro::ComPort:
      return Number(board_.comPort);
    case Macro::ResponseFile:
      return names_.responseFile;
    case Macro::HomeDir:
      return homeDir_;
    case Macro::FirstName:
      return values_.firstNameText.str();
    case Macro::ScratchFile:
      return names_.scratchFile;
    case Macro::MailFile:
      return names_.mailFile;
    case Macro::SysopName:
      return board_.sysopName;
    case Macro::FullName:
      // Taken from values_, not from the space-padded kFullName field of info_.
      return values_.fullNameText.str();
    case Macro::ConferenceShown:
      return Number(user_.Get(UserRecord::kConferenceShown));
    case Macro::MinutesLeft:
      return Number(info_.Get(DoorInfo::kMinutesLeft));
    case Macro::NodeNumber:
      return board_.nodeNumber;
    case Macro::BoardName:
      return board_.boardName;
    case Macro::DownloadLimitK:
      return Number(info_.Get(DoorInfo::kDownloadLimitK));
    case Macro::DownloadKLeft:
      return Number(DownloadKLeft(info_, user_));
    case Macro::City:
      return user_.Get(UserRecord::kCity);
    case Macro::DataPhone:
      return user_.Get(UserRecord::kDataPhone);
    case Macro::DailyDownloadBytes:
      return CounterBytes(user_, UserRecord::kDailyDownloadBytes);
    case Macro::TotalDownloadBytes:
      return CounterBytes(user_, UserRecord::kTotalDownloadBytes);
    case Macro::Downloads:
      return Number(user_.Get(UserRecord::kDownloads));
    case Macro::ExpirationDate:
      return user_.Get(UserRecord::kExpirationDate);
    case Macro::HomePhone:
      return user_.Get(UserRecord::kHomePhone);
    case Macro::LastDateOn:
      return user_.Get(UserRecord::kLastDateOn);
    case Macro::LastTimeOn:
      return user_.Get(UserRecord::kLastTimeOn);
    case Macro::TimesOn:
      return Number(user_.Get(UserRecord::kTimesOn));
    case Macro::CurrentSecurity:
      // The user record has a security level field too; this macro follows values_, so the two can
      // differ.
      return Number(values_.currentSecurity);
    case Macro::TimeLimit:
      return Number(info_.Get(DoorInfo::kTimeLimit));
    case Macro::MinutesUsed:
      // Worked out from the clock on each request, so a later one can give another figure.
      return Number(MinutesUsed(info_, clock_));
    case Macro::TotalUploadBytes:
      return CounterBytes(user_, UserRecord::kTotalUploadBytes);
    case Macro::Uploads:
      return Number(user_.Get(UserRecord::kUploads));
    case Macro::EventTime:
      return board_.eventTime.str();
    case Macro::StartDir:
      return startDir_;
  }
  // Reached only by a macro without a case above. Leaving out a default label lets a compiler warn
  // when a new enumerator is not handled.
  return std::nullopt;
}

int RecordMacros::HighestConference() const {
  return board_.highestConference;
}

bool RecordMacros::IsMember(int conference) const {
  // The field holds one bit per conference, so its width sets the limit: 5 bytes would cover 0 to
  // 39. Numbers outside, negative ones included, count as not a member, which keeps TestBit within
  // the field.
  if (conference < 0 || conference >= static_cast<int>(UserRecord::kRegisteredConfs.width * 8)) {
    return false;
  }
  // data() is used within the same full expression, so even a temporary returned by Get would
  // still be alive.
  return TestBit(user_.Get(UserRecord::kRegisteredConfs).data(),
                 static_cast<std::size_t>(conference));
}

std::string RecordMacros::DefaultColorCode() const {
  return board_.defaultColorCode.str();
}

int RecordMacros::PageLength() const {
  return user_.Get(UserRecord::kPageLength);
}

}  // namespace qg
