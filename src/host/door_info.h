#pragma once
// The image of PCBOARD.SYS: 144 bytes the door interprets, followed by up to 1000 bytes it keeps
// byte for byte. Both counts read are remembered, so that writing back gives the file its
// original length and tail.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/byte_fields.h"

namespace qg {

class DoorInfo : public ByteImage<144> {
 public:
  static constexpr std::size_t kHeadSize = kSize;
  static constexpr std::size_t kTailSize = 1000;

  // The fields of the 144 bytes.
  static constexpr SwitchAt kDisplayOn{0};
  static constexpr SwitchAt kPrinterOn{2};
  static constexpr SwitchAt kPageBellOn{4};
  static constexpr SwitchAt kCallerAlarmOn{6};
  static constexpr CharAt kSysopFlag{8};
  static constexpr SwitchAt kErrorCorrected{9};
  static constexpr CharAt kGraphicsMode{11};
  static constexpr CharAt kNodeChatStatus{12};
  static constexpr TextAt kDteSpeed{13, 5};
  static constexpr TextAt kConnectSpeed{18, 5};
  static constexpr WordAt kUserRecordNumber{23};
  static constexpr TextAt kFirstName{25, 15};
  static constexpr TextAt kPassword{40, 12};
  static constexpr WordAt kLogonMinute{52};
  static constexpr SignedWordAt kMinutesAdjust{54};
  static constexpr TextAt kLogonTime{56, 5};
  static constexpr SignedWordAt kTimeLimit{61};
  static constexpr SignedWordAt kDownloadLimitK{63};
  static constexpr ByteAt kConferenceByte{65};
  static constexpr SignedWordAt kConferenceAddTime{76};
  static constexpr SignedWordAt kCreditMinutes{78};
  static constexpr TextAt kLanguageExt{80, 4};
  static constexpr TextAt kFullName{84, 25};
  static constexpr SignedWordAt kMinutesLeft{109};
  static constexpr ByteAt kNode{111};
  static constexpr WordAt kWideConference{142};

  // Every byte blank, both counts 0: the state before PCBOARD.SYS is read.
  DoorInfo();

  std::uint8_t* head() { return data(); }
  const std::uint8_t* head() const { return data(); }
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

 private:
  std::array<std::uint8_t, kTailSize> tail_{};
  std::size_t headCount_ = 0;
  std::size_t tailCount_ = 0;
};

}  // namespace qg
