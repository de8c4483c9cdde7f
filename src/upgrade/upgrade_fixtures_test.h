#pragma once
// Test helpers of the access upgrade: a USERS.SYS file built byte by byte at the offsets its
// format documents (never through the door's own UsersSys), an error reporter that remembers
// what it was told, files read and written whole, and a scratch working directory.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"
#include "support/recording_reporter.h"
#include "support/scratch_dir.h"

namespace qg::upgradetest {

inline void PutLe(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::uint64_t GetLe(const std::string& bytes, std::size_t at, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width; ++i)
    v |= std::uint64_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
  return v;
}

// Bytes that differ from one position to the next, so that a byte out of place shows.
inline std::string Pattern(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 37 + seed * 11 + 5) & 0xFF);
  return s;
}

// A USERS.SYS: header of 40 bytes, the fixed record, the conference table, the bit fields and
// the trailing block, every uninterpreted byte filled with a pattern.
struct UsersSysFile {
  std::uint16_t recordSize = 218;
  std::uint16_t conferences = 20;
  std::uint16_t bitFields = 3;
  std::uint16_t bitFieldSize = 3;
  std::uint16_t trailingFirst = 5;
  std::uint16_t trailingSecond = 7;
  std::int16_t security = 20;
  std::string comment1 = "FIRST COMMENT";
  std::string comment2 = "SECOND COMMENT";
  std::uint16_t expiryDay = 0;
  std::int16_t expiredSecurity = 5;
  std::int32_t download188 = 700;
  std::int32_t extra192 = 300;
  std::uint16_t extra208 = 100;
  std::string bitFieldBytes;  // empty: zeros

  // Where each section starts.
  std::size_t RecordAt() const { return 40; }
  std::size_t ConferencesAt() const { return RecordAt() + recordSize; }
  std::size_t BitFieldsAt() const { return ConferencesAt() + std::size_t{conferences} * 4; }
  std::size_t TrailingAt() const { return BitFieldsAt() + std::size_t{bitFields} * bitFieldSize; }
  std::size_t Size() const { return TrailingAt() + trailingFirst + trailingSecond; }

  std::string Bytes() const {
    std::string header = Pattern(40, 1);
    PutLe(header, 6, recordSize, 2);
    PutLe(header, 8, conferences, 2);
    PutLe(header, 10, bitFields, 2);
    PutLe(header, 12, bitFieldSize, 2);
    PutLe(header, 31, trailingFirst, 2);
    PutLe(header, 33, trailingSecond, 2);
    header[39] = 0;

    std::string record = Pattern(218, 2);
    PutLe(record, 105, static_cast<std::uint16_t>(security), 2);
    PutText(record, 118, 31, comment1);
    PutText(record, 149, 31, comment2);
    PutLe(record, 182, expiryDay, 2);
    PutLe(record, 184, static_cast<std::uint16_t>(expiredSecurity), 2);
    PutLe(record, 188, static_cast<std::uint32_t>(download188), 4);
    PutLe(record, 192, static_cast<std::uint32_t>(extra192), 4);
    PutLe(record, 208, extra208, 2);
    record.resize(recordSize, '\0');

    std::string fields = bitFieldBytes;
    fields.resize(std::size_t{bitFields} * bitFieldSize, '\0');
    return header + record + Pattern(std::size_t{conferences} * 4, 3) + fields +
           Pattern(std::size_t{trailingFirst} + trailingSecond, 4);
  }

 private:
  static void PutText(std::string& bytes, std::size_t at, std::size_t width,
                      std::string_view text) {
    for (std::size_t i = 0; i < width; ++i) bytes[at + i] = i < text.size() ? text[i] : ' ';
  }
};

using test::RecordingReporter;
using test::Reported;

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool Exists(const std::string& path) {
  std::ifstream in(path);
  return in.good();
}

// A fresh working directory for one test, removed with its contents afterwards.
using test::ScratchWorkDir;

}  // namespace qg::upgradetest
