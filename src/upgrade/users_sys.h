#pragma once
// USERS.SYS, the door file of PCBoard 14.5 in the board's system directory: a record of the
// caller and the caller's conference bit fields, read at start and written back whole at
// close-down. Five sections follow each other, numbers little-endian:
//
//   header            40 bytes: at 6 the size of the fixed record, at 8 the number of
//                     conferences, at 10 the number of bit fields, at 12 the size of one bit
//                     field, at 31 and 33 the two parts of the trailing block's size, at 39 the
//                     updated flag
//   fixed record      the size at header offset 6, at most 218 bytes
//   conference table  4 bytes per conference
//   bit fields        (number of bit fields) x (size of one), field k from (k - 1) x size
//   trailing block    the two sizes added
//
// Every byte the door does not change is written back as it was read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/byte_fields.h"

namespace qg {

class FileLayer;

class UsersSys {
 public:
  static constexpr std::size_t kMaxRecordSize = 218;

  // The header and its fields.
  class Header : public ByteImage<40> {
   public:
    static constexpr NumberAt<std::uint32_t> kRecordNumber{2};  // the caller's record
    static constexpr WordAt kRecordSize{6};
    static constexpr WordAt kConferenceCount{8};
    static constexpr WordAt kBitFieldCount{10};
    static constexpr WordAt kBitFieldSize{12};
    static constexpr WordAt kTrailingSizeFirst{31};
    static constexpr WordAt kTrailingSizeSecond{33};
    static constexpr ByteAt kUpdatedFlag{39};
  };
  static constexpr std::size_t kHeaderSize = Header::kSize;

  // The fixed record's fields the door uses. Texts are NUL-padded as a board writes them.
  static constexpr TextAt kName{0, 26};
  static constexpr TextAt kCity{26, 25};
  static constexpr TextAt kDataPhone{64, 14};
  static constexpr TextAt kHomePhone{78, 14};
  static constexpr WordAt kLastOnDay{92};  // a day number: 1 January 1900 is day 1, 0 none
  static constexpr TextAt kLastOnTime{94, 6};
  static constexpr ByteAt kExpert{100};  // 1 on
  static constexpr SignedWordAt kSecurityLevel{105};
  static constexpr WordAt kTimesOn{107};
  static constexpr ByteAt kPageLength{109};
  static constexpr WordAt kUploads{110};
  static constexpr WordAt kDownloads{112};
  static constexpr TextAt kComment1{118, 31};
  static constexpr TextAt kComment2{149, 31};
  static constexpr WordAt kExpiryDay{182};  // a day number, 0 for none
  static constexpr SignedWordAt kExpiredSecurityLevel{184};
  static constexpr WordAt kConference{186};                // the current conference
  static constexpr SignedLongAt kDownloadField{188};       // adjusted by the daily download
  static constexpr SignedLongAt kExtraDownloadField{192};  // adjusted by the extra download
  static constexpr WordAt kExtraDownloadWord{208};         // adjusted by the extra download

  // Error codes of a file that cannot be taken as it stands.
  static constexpr std::int16_t kShortFile = 100;       // a section ends before its size
  static constexpr std::int16_t kRecordTooLarge = 201;  // a fixed record beyond 218 bytes

  // Reads the five sections of the DOS name path. 0 on success; otherwise the DOS error of
  // the failed step (2 for a missing file), kShortFile for a file that ends inside a section,
  // or kRecordTooLarge; the sections are then empty.
  std::int16_t ReadUsersSys(FileLayer& files, std::string_view path);
  // Takes the file's bytes as a board other than PCBoard writes it for a door. The header and
  // the fixed record must be whole; a section the header announces but the file does not hold
  // (the file ends after the fixed record) stays empty, so that the file is written back no
  // longer than it came; bytes after the announced sections stay with the trailing block. 0,
  // kShortFile or kRecordTooLarge as for ReadUsersSys.
  std::int16_t TakeHostFile(std::string_view bytes);
  // Replaces the file whole by the five sections (a temporary file renamed over it). 0, or
  // the DOS error of the failed step; the old file is then left as it was.
  std::int16_t WriteUsersSys(FileLayer& files, std::string_view path) const;

  // Sets or clears bit of bit field fieldNumber (from 1). A bit not below the header's number
  // of conferences, or outside the field, is ignored.
  void SetUsersSysBit(std::size_t fieldNumber, std::size_t bit, bool value);
  bool UsersSysBit(std::size_t fieldNumber, std::size_t bit) const;

  bool loaded() const { return loaded_; }
  // The file as WriteUsersSys writes it.
  std::string FileBytes() const;

  Header& header() { return header_; }
  const Header& header() const { return header_; }

  // A field of the fixed record.
  template <class Field>
  typename Field::Value Get(const Field& field) const {
    return record_.Get(field);
  }
  template <class Field>
  void Set(const Field& field, typename Field::Input value) {
    record_.Set(field, value);
  }

 private:
  std::int16_t Refuse(std::int16_t code);
  bool BitPosition(std::size_t fieldNumber, std::size_t bit, std::size_t* byte) const;

  Header header_;
  // The door's copy of the record: the bytes beyond the file's record size stay zero and are
  // never written.
  ByteImage<kMaxRecordSize> record_;
  std::size_t recordSize_ = 0;
  std::vector<std::uint8_t> conferences_;
  std::vector<std::uint8_t> bitFields_;
  std::vector<std::uint8_t> trailing_;
  bool loaded_ = false;
};

}  // namespace qg
