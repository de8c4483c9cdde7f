#pragma once
// The image of PCBOARD.SYS: 144 bytes the door interprets, followed by up to 1000 bytes it keeps
// byte for byte. Both counts read are remembered, so that writing back gives the file its
// original length and tail.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qg {

class DoorInfo {
 public:
  static constexpr std::size_t kHeadSize = 144;
  static constexpr std::size_t kTailSize = 1000;

  // Offsets and widths of the fields.
  enum Field : std::size_t {
    kDisplayOn = 0,
    kPrinterOn = 2,
    kPageBellOn = 4,
    kCallerAlarmOn = 6,
    kSysopFlag = 8,
    kErrorCorrected = 9,
    kGraphicsMode = 11,
    kNodeChatStatus = 12,
    kDteSpeed = 13,
    kConnectSpeed = 18,
    kUserRecordNumber = 23,
    kFirstName = 25,
    kLogonMinute = 52,
    kMinutesAdjust = 54,
    kLogonTime = 56,
    kTimeLimit = 61,
    kDownloadLimitK = 63,
    kConferenceByte = 65,
    kConferenceAddTime = 76,
    kCreditMinutes = 78,
    kLanguageExt = 80,
    kFullName = 84,
    kMinutesLeft = 109,
    kWideConference = 142,
  };

  // Every byte blank, both counts 0: the state before PCBOARD.SYS is read.
  DoorInfo();

  std::uint8_t* head() { return head_.data(); }
  const std::uint8_t* head() const { return head_.data(); }
  std::uint8_t* tail() { return tail_.data(); }
  const std::uint8_t* tail() const { return tail_.data(); }
  std::size_t headCount() const { return headCount_; }
  std::size_t tailCount() const { return tailCount_; }
  void SetCounts(std::size_t head, std::size_t tail);

  // The file's bytes as they are written back: exactly the counts read.
  std::string FileBytes() const;
  // Fills the image from the file's bytes (zeros beyond what the file holds in the first
  // part), as the reader does.
  void FromFileBytes(std::string_view bytes);

  // Two-character switches: on when the first character is "-".
  bool SwitchOn(Field f) const { return head_[f] == '-'; }
  // "-1" for on, " 0" for off.
  void SetSwitch(Field f, bool on);

  std::string Text(Field f, std::size_t width) const;
  void SetText(Field f, std::size_t width, std::string_view text);
  char Char(Field f) const { return static_cast<char>(head_[f]); }
  void SetChar(Field f, char c) { head_[f] = static_cast<std::uint8_t>(c); }
  std::uint16_t Word(Field f) const;
  std::int16_t SignedWord(Field f) const { return static_cast<std::int16_t>(Word(f)); }
  void SetWord(Field f, std::uint16_t v);
  void SetSignedWord(Field f, std::int16_t v) { SetWord(f, static_cast<std::uint16_t>(v)); }

  // Named accessors for the fields other parts of the door read most.
  std::string displayOn() const { return Text(kDisplayOn, 2); }
  std::string printerOn() const { return Text(kPrinterOn, 2); }
  std::string pageBellOn() const { return Text(kPageBellOn, 2); }
  std::string callerAlarmOn() const { return Text(kCallerAlarmOn, 2); }
  char sysopFlag() const { return Char(kSysopFlag); }
  char graphicsMode() const { return Char(kGraphicsMode); }
  char nodeChatStatus() const { return Char(kNodeChatStatus); }
  std::string dteSpeed() const { return Text(kDteSpeed, 5); }
  std::string connectSpeed() const { return Text(kConnectSpeed, 5); }
  std::uint16_t userRecordNumber() const { return Word(kUserRecordNumber); }
  std::string firstName() const { return Text(kFirstName, 15); }
  std::uint16_t logonMinute() const { return Word(kLogonMinute); }
  std::int16_t minutesAdjust() const { return SignedWord(kMinutesAdjust); }
  std::string logonTime() const { return Text(kLogonTime, 5); }
  std::int16_t timeLimit() const { return SignedWord(kTimeLimit); }
  std::int16_t downloadLimitK() const { return SignedWord(kDownloadLimitK); }
  std::int16_t conferenceAddTime() const { return SignedWord(kConferenceAddTime); }
  std::int16_t creditMinutes() const { return SignedWord(kCreditMinutes); }
  std::string languageExt() const { return Text(kLanguageExt, 4); }
  std::string fullName() const { return Text(kFullName, 25); }
  std::int16_t minutesLeft() const { return SignedWord(kMinutesLeft); }
  std::uint16_t wideConference() const { return Word(kWideConference); }

 private:
  std::array<std::uint8_t, kHeadSize> head_{};
  std::array<std::uint8_t, kTailSize> tail_{};
  std::size_t headCount_ = 0;
  std::size_t tailCount_ = 0;
};

}  // namespace qg
