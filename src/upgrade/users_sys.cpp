/*
 * Splits the bytes of a USERS.SYS into sections in memory, lets single bits be changed there, and
 * joins the sections again for writing. Bytes come in from disk through ReadUsersSys or from a
 * caller's buffer through TakeHostFile; both start from an empty object and take the header first,
 * because its numbers give the sizes of what follows. A failure on either way goes through Refuse,
 * so the object is either loaded whole or empty. FileBytes joins the sections in the order they
 * were taken, and WriteUsersSys replaces the file with that result.
 */
#include "upgrade/users_sys.h"

#include <algorithm>

#include "dosfile/file_layer.h"
#include "dosfile/open_handle.h"
#include "dosfile/runtime_error.h"
#include "dosfile/shared_files.h"

namespace qg {
namespace {

// Reads count bytes; 0, the DOS error of a failed read, or the short-file code.
std::int16_t ReadExactly(FileLayer& files, int handle, std::uint8_t* into, std::size_t count) {
  // A read may deliver fewer bytes than asked for, so the loop goes on from where the last one
  // stopped. A count of 0 reads nothing and succeeds.
  std::size_t got = 0;
  while (got < count) {
    const std::int32_t n = files.dos_read(handle, into + got, count - got);
    if (n < 0) return static_cast<std::int16_t>(files.lastFailure());
    // Nothing read while bytes are still wanted means the file has ended.
    if (n == 0) return UsersSys::kShortFile;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

// The memory is taken before the read, so the caller must first have checked size against the
// file.
std::int16_t ReadSection(FileLayer& files, int handle, std::vector<std::uint8_t>& section,
                         std::size_t size) {
  section.assign(size, 0);
  return ReadExactly(files, handle, section.data(), size);
}

}  // namespace

// Clears what was read so far, so that loaded() is false and no half-filled section remains, and
// hands the code back for the caller to return.
std::int16_t UsersSys::Refuse(std::int16_t code) {
  *this = UsersSys();
  return code;
}

std::int16_t UsersSys::ReadUsersSys(FileLayer& files, std::string_view path) {
  *this = UsersSys();
  OpenHandle file(files, files.dos_open(path, kOpenRead));
  if (file.get() == -1) return Refuse(static_cast<std::int16_t>(files.lastFailure()));
  // The offset of the file's end is its size. The second seek is needed because the header would
  // otherwise be read from the end and seem cut short.
  const std::int32_t fileSize = files.dos_lseek(file.get(), 0, kSeekEnd);
  if (fileSize < 0 || files.dos_lseek(file.get(), 0, kSeekStart) != 0)
    return Refuse(static_cast<std::int16_t>(files.lastFailure()));

  if (std::int16_t code = ReadExactly(files, file.get(), header_.data(), kHeaderSize))
    return Refuse(code);
  recordSize_ = header_.Get(Header::kRecordSize);
  // This must come before the record is read: record_ has room for 218 bytes and no more.
  if (recordSize_ > kMaxRecordSize) return Refuse(kRecordTooLarge);
  // Widening to size_t before multiplying keeps large counts whole: 65535 conferences take 262140
  // bytes, more than 16 bits hold.
  const std::size_t conferenceBytes = std::size_t{header_.Get(Header::kConferenceCount)} * 4;
  const std::size_t bitFieldBytes =
      std::size_t{header_.Get(Header::kBitFieldCount)} * header_.Get(Header::kBitFieldSize);
  const std::size_t trailingBytes = std::size_t{header_.Get(Header::kTrailingSizeFirst)} +
                                    header_.Get(Header::kTrailingSizeSecond);
  // Sections announced beyond the file's end are refused before anything is taken for them.
  const std::size_t announced =
      kHeaderSize + recordSize_ + conferenceBytes + bitFieldBytes + trailingBytes;
  // For a record of 218, 20 conferences, 3 fields of 3 bytes and trailing sizes 5 and 7, this is
  // 40 + 218 + 80 + 9 + 12 = 359, so a file of 358 bytes is refused.
  if (announced > static_cast<std::size_t>(fileSize)) return Refuse(kShortFile);

  // Each read continues where the one before ended, so the order must be the file's; after the
  // first error the rest are skipped.
  std::int16_t code = ReadExactly(files, file.get(), record_.data(), recordSize_);
  if (code == 0) code = ReadSection(files, file.get(), conferences_, conferenceBytes);
  if (code == 0) code = ReadSection(files, file.get(), bitFields_, bitFieldBytes);
  if (code == 0) code = ReadSection(files, file.get(), trailing_, trailingBytes);
  if (code != 0) return Refuse(code);
  loaded_ = true;
  return 0;
}

std::int16_t UsersSys::TakeHostFile(std::string_view bytes) {
  *this = UsersSys();
  // Copies the next n bytes and moves the view past them. It does not check the length, so each
  // use needs that check before it.
  auto take = [&bytes](std::uint8_t* into, std::size_t n) {
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data()), n, into);
    bytes.remove_prefix(n);
  };
  if (bytes.size() < kHeaderSize) return Refuse(kShortFile);
  take(header_.data(), kHeaderSize);
  recordSize_ = header_.Get(Header::kRecordSize);
  if (recordSize_ > kMaxRecordSize) return Refuse(kRecordTooLarge);
  if (bytes.size() < recordSize_) return Refuse(kShortFile);
  take(record_.data(), recordSize_);
  // A section is there whole, or the file has ended before it.
  auto section = [&](std::vector<std::uint8_t>& into, std::size_t size) {
    // Once the view is used up, this and the later sections stay empty and count as taken; some
    // bytes, but too few, mean a cut inside the section.
    if (bytes.empty()) return true;
    if (bytes.size() < size) return false;
    into.resize(size);
    take(into.data(), size);
    return true;
  };
  const std::size_t conferenceBytes = std::size_t{header_.Get(Header::kConferenceCount)} * 4;
  const std::size_t bitFieldBytes =
      std::size_t{header_.Get(Header::kBitFieldCount)} * header_.Get(Header::kBitFieldSize);
  const std::size_t trailingBytes = std::size_t{header_.Get(Header::kTrailingSizeFirst)} +
                                    header_.Get(Header::kTrailingSizeSecond);
  // The calls run from left to right and each uses up its bytes, so their order is the file's
  // order.
  if (!section(conferences_, conferenceBytes) || !section(bitFields_, bitFieldBytes) ||
      !section(trailing_, trailingBytes)) {
    return Refuse(kShortFile);
  }
  trailing_.insert(trailing_.end(), bytes.begin(), bytes.end());
  loaded_ = true;
  return 0;
}

std::string UsersSys::FileBytes() const {
  std::string bytes;
  auto add = [&bytes](const std::uint8_t* p, std::size_t n) {
    bytes.append(reinterpret_cast<const char*>(p), n);
  };
  add(header_.data(), Header::kSize);
  // Just the size the header gave, not all 218 bytes: with a record of 120, the padding would push
  // the later sections 98 bytes out of place.
  add(record_.data(), recordSize_);
  add(conferences_.data(), conferences_.size());
  add(bitFields_.data(), bitFields_.size());
  add(trailing_.data(), trailing_.size());
  return bytes;
}

std::int16_t UsersSys::WriteUsersSys(FileLayer& files, std::string_view path) const {
  if (ReplaceWhole(files, path, FileBytes())) return 0;
  // A failure without a DOS error still needs a code other than 0, which would read as success.
  return files.lastFailure() != 0 ? static_cast<std::int16_t>(files.lastFailure())
                                  : static_cast<std::int16_t>(kRuntimeWrite);
}

// Finds the byte of bitFields_ that holds a bit: with fields of 3 bytes, bit 9 of field 2 is in
// byte (2 - 1) * 3 + 9 / 8 = 4. The result in byte is valid only when true is returned.
bool UsersSys::BitPosition(std::size_t fieldNumber, std::size_t bit, std::size_t* byte) const {
  const std::size_t fieldSize = header_.Get(Header::kBitFieldSize);
  if (fieldNumber < 1 || fieldNumber > header_.Get(Header::kBitFieldCount)) return false;
  // Both limits are needed: with 20 conferences and fields of 3 bytes, bit 20 would fit in the
  // field but belongs to no conference.
  if (bit >= header_.Get(Header::kConferenceCount) || bit / 8 >= fieldSize) return false;
  *byte = (fieldNumber - 1) * fieldSize + bit / 8;
  // After TakeHostFile the header can announce fields that the file did not hold, so the bytes
  // really present are checked too.
  return *byte < bitFields_.size();
}

void UsersSys::SetUsersSysBit(std::size_t fieldNumber, std::size_t bit, bool value) {
  std::size_t byte = 0;
  if (!BitPosition(fieldNumber, bit, &byte)) return;
  const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
  bitFields_[byte] =
      static_cast<std::uint8_t>(value ? bitFields_[byte] | mask : bitFields_[byte] & ~mask);
}

// False means either a clear bit or a position that does not exist.
bool UsersSys::UsersSysBit(std::size_t fieldNumber, std::size_t bit) const {
  std::size_t byte = 0;
  if (!BitPosition(fieldNumber, bit, &byte)) return false;
  return (bitFields_[byte] >> (bit % 8)) & 1u;
}

}  // namespace qg
