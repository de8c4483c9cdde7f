#pragma once
// The caller's 400-byte record of the board's USERS file. Record n (from 1) starts at byte
// (n - 1) * 400. Texts are fixed-width and blank-padded; dates are YYMMDD; the byte counters are
// Microsoft Binary Format doubles that the door reads but never writes.

#include <cstddef>
#include <string_view>

#include "util/byte_fields.h"

namespace qg {

class UserRecord : public ByteImage<400> {
 public:
  // The expiration date of a registration that never runs out.
  static constexpr std::string_view kNoExpiry = "000000";

  // The record's fields.
  static constexpr TextAt kName{0, 25};
  static constexpr TextAt kCity{25, 24};
  static constexpr TextAt kPassword{49, 12};
  static constexpr TextAt kDataPhone{61, 13};
  static constexpr TextAt kHomePhone{74, 13};
  static constexpr TextAt kLastDateOn{87, 6};
  static constexpr TextAt kLastTimeOn{93, 5};
  static constexpr CharAt kExpertMode{98};
  static constexpr TextAt kLastDirScanDate{101, 6};
  static constexpr ByteAt kSecurityLevel{107};
  static constexpr WordAt kTimesOn{108};
  static constexpr ByteAt kPageLength{110};
  static constexpr WordAt kUploads{111};
  static constexpr WordAt kDownloads{113};
  static constexpr CounterAt kDailyDownloadBytes{115};
  static constexpr TextAt kComment1{123, 30};
  static constexpr TextAt kComment2{153, 30};
  static constexpr SignedWordAt kMinutesUsedToday{183};
  static constexpr TextAt kExpirationDate{185, 6};
  static constexpr ByteAt kExpiredSecurityLevel{191};
  static constexpr ByteAt kLastConference{192};
  // Conferences 0 to 39, bit k of byte k / 8 for conference k.
  static constexpr BytesAt kRegisteredConfs{193, 5};
  static constexpr BytesAt kSelectedConfs{203, 5};
  static constexpr CounterAt kTotalDownloadBytes{208};
  static constexpr CounterAt kTotalUploadBytes{216};
  static constexpr ByteAt kDoorFlags{392};
  static constexpr ByteAt kConferenceShown{393};
  static constexpr ByteAt kScratchNumber{394};
  static constexpr WordAt kExtraDownloadK{396};
};

// The display forms of the record's dates (MM-DD-YY) and byte counters (K-bytes) are those of
// the display language: RecordDateText and ByteCountText of terminal/macros.h.

}  // namespace qg
