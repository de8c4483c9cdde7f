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

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qg {

class FileLayer;

class UsersSys {
 public:
  static constexpr std::size_t kHeaderSize = 40;
  static constexpr std::size_t kMaxRecordSize = 218;
  static constexpr std::size_t kCommentWidth = 31;

  // The header's fields.
  enum HeaderField : std::size_t {
    kRecordSize = 6,
    kConferenceCount = 8,
    kBitFieldCount = 10,
    kBitFieldSize = 12,
    kTrailingSizeFirst = 31,
    kTrailingSizeSecond = 33,
    kUpdatedFlag = 39,
  };

  // The fixed record's fields the door uses.
  enum RecordField : std::size_t {
    kSecurityLevel = 105,         // 16-bit signed
    kComment1 = 118,              // 31 characters
    kComment2 = 149,              // 31 characters
    kExpiryDay = 182,             // 16-bit unsigned day number, 0 for none
    kExpiredSecurityLevel = 184,  // 16-bit signed
    kDownloadField = 188,         // 32-bit signed, adjusted by the daily download setting
    kExtraDownloadField = 192,    // 32-bit signed, adjusted by the extra download setting
    kExtraDownloadWord = 208,     // 16-bit unsigned, adjusted by the extra download setting
  };

  // Error codes of a file that cannot be taken as it stands.
  static constexpr std::int16_t kShortFile = 100;       // a section ends before its size
  static constexpr std::int16_t kRecordTooLarge = 201;  // a fixed record beyond 218 bytes

  // Reads the five sections of the DOS name path. 0 on success; otherwise the DOS error of
  // the failed step (2 for a missing file), kShortFile for a file that ends inside a section,
  // or kRecordTooLarge; the sections are then empty.
  std::int16_t ReadUsersSys(FileLayer& files, std::string_view path);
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

  std::uint16_t HeaderWord(HeaderField f) const;
  std::uint8_t updatedFlag() const { return header_[kUpdatedFlag]; }
  void SetUpdatedFlag(std::uint8_t v) { header_[kUpdatedFlag] = v; }

  std::int16_t securityLevel() const { return S16(kSecurityLevel); }
  void SetSecurityLevel(std::int16_t v) { PutS16At(kSecurityLevel, v); }
  std::int16_t expiredSecurityLevel() const { return S16(kExpiredSecurityLevel); }
  void SetExpiredSecurityLevel(std::int16_t v) { PutS16At(kExpiredSecurityLevel, v); }
  std::uint16_t expiryDay() const { return U16(kExpiryDay); }
  void SetExpiryDay(std::uint16_t v) { PutU16At(kExpiryDay, v); }
  std::int32_t downloadField() const { return S32(kDownloadField); }
  void SetDownloadField(std::int32_t v) { PutS32At(kDownloadField, v); }
  std::int32_t extraDownloadField() const { return S32(kExtraDownloadField); }
  void SetExtraDownloadField(std::int32_t v) { PutS32At(kExtraDownloadField, v); }
  std::uint16_t extraDownloadWord() const { return U16(kExtraDownloadWord); }
  void SetExtraDownloadWord(std::uint16_t v) { PutU16At(kExtraDownloadWord, v); }
  std::string Comment(RecordField f) const;
  // Fills the comment with blanks and copies up to 31 characters of text into it.
  void SetComment(RecordField f, std::string_view text);

 private:
  std::int16_t Refuse(std::int16_t code);
  std::uint16_t U16(std::size_t at) const;
  std::int16_t S16(std::size_t at) const;
  std::int32_t S32(std::size_t at) const;
  void PutU16At(std::size_t at, std::uint16_t v);
  void PutS16At(std::size_t at, std::int16_t v);
  void PutS32At(std::size_t at, std::int32_t v);
  bool BitPosition(std::size_t fieldNumber, std::size_t bit, std::size_t* byte) const;

  std::array<std::uint8_t, kHeaderSize> header_{};
  // The door's copy of the record: the bytes beyond the file's record size stay zero and are
  // never written.
  std::array<std::uint8_t, kMaxRecordSize> record_{};
  std::size_t recordSize_ = 0;
  std::vector<std::uint8_t> conferences_;
  std::vector<std::uint8_t> bitFields_;
  std::vector<std::uint8_t> trailing_;
  bool loaded_ = false;
};

}  // namespace qg
