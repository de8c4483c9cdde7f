#pragma once
// The caller's 400-byte record of the board's USERS file. Record n (from 1) starts at byte
// (n - 1) * 400. Texts are fixed-width and blank-padded; dates are YYMMDD; the byte counters are
// Microsoft Binary Format doubles that the door reads but never writes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qg {

class UserRecord {
 public:
  static constexpr std::size_t kSize = 400;

  enum Field : std::size_t {
    kName = 0,
    kCity = 25,
    kPassword = 49,
    kDataPhone = 61,
    kHomePhone = 74,
    kLastDateOn = 87,
    kLastTimeOn = 93,
    kExpertMode = 98,
    kLastDirScanDate = 101,
    kSecurityLevel = 107,
    kTimesOn = 108,
    kPageLength = 110,
    kUploads = 111,
    kDownloads = 113,
    kDailyDownloadBytes = 115,
    kComment1 = 123,
    kComment2 = 153,
    kMinutesUsedToday = 183,
    kExpirationDate = 185,
    kExpiredSecurityLevel = 191,
    kLastConference = 192,
    kRegisteredConfs = 193,
    kSelectedConfs = 203,
    kTotalDownloadBytes = 208,
    kTotalUploadBytes = 216,
    kDoorFlags = 392,
    kConferenceShown = 393,
    kScratchNumber = 394,
    kExtraDownloadK = 396,
  };
  static constexpr std::size_t kConferenceMapSize = 5;  // 40 conferences

  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }

  std::string Text(Field f, std::size_t width) const;
  void SetText(Field f, std::size_t width, std::string_view text);
  std::uint8_t Byte(Field f) const { return bytes_[f]; }
  void SetByte(Field f, std::uint8_t v) { bytes_[f] = v; }
  std::uint16_t Word(Field f) const;
  void SetWord(Field f, std::uint16_t v);
  // The whole part of an 8-byte MBF counter.
  std::int32_t Counter(Field f) const;

  std::string name() const { return Text(kName, 25); }
  std::string city() const { return Text(kCity, 24); }
  std::string password() const { return Text(kPassword, 12); }
  std::string dataPhone() const { return Text(kDataPhone, 13); }
  std::string homePhone() const { return Text(kHomePhone, 13); }
  std::string lastDateOn() const { return Text(kLastDateOn, 6); }
  std::string lastTimeOn() const { return Text(kLastTimeOn, 5); }
  char expertMode() const { return static_cast<char>(bytes_[kExpertMode]); }
  std::uint8_t securityLevel() const { return bytes_[kSecurityLevel]; }
  std::uint16_t timesOn() const { return Word(kTimesOn); }
  std::uint8_t pageLength() const { return bytes_[kPageLength]; }
  std::uint16_t uploads() const { return Word(kUploads); }
  std::uint16_t downloads() const { return Word(kDownloads); }
  std::string comment1() const { return Text(kComment1, 30); }
  std::string comment2() const { return Text(kComment2, 30); }
  std::int16_t minutesUsedToday() const {
    return static_cast<std::int16_t>(Word(kMinutesUsedToday));
  }
  std::string expirationDate() const { return Text(kExpirationDate, 6); }
  std::uint8_t expiredSecurityLevel() const { return bytes_[kExpiredSecurityLevel]; }
  std::uint8_t lastConference() const { return bytes_[kLastConference]; }
  std::uint8_t doorFlags() const { return bytes_[kDoorFlags]; }
  std::uint8_t conferenceShown() const { return bytes_[kConferenceShown]; }
  std::uint8_t scratchNumber() const { return bytes_[kScratchNumber]; }
  std::uint16_t extraDownloadK() const { return Word(kExtraDownloadK); }
  std::uint8_t* registeredConfs() { return &bytes_[kRegisteredConfs]; }
  const std::uint8_t* registeredConfs() const { return &bytes_[kRegisteredConfs]; }
  std::uint8_t* selectedConfs() { return &bytes_[kSelectedConfs]; }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

// The display forms of the record's dates (MM-DD-YY) and byte counters (K-bytes) are those of
// the display language: RecordDateText and ByteCountText of terminal/macros.h.

}  // namespace qg
