/*
 * Converts between raw bytes and the texts, conference count and conference flags stored in them.
 * Text lengths are limited to the field width in both directions and flag numbers to the block,
 * but the caller must supply an image that covers the field and a header of at least two bytes.
 */
#include "questionnaire/question_files.h"

#include <algorithm>

#include "util/bits.h"

namespace qg {

std::uint8_t StoredLength(std::span<const std::uint8_t> image, TextField field) {
  return image[field.offset];
}

std::string ReadTextField(std::span<const std::uint8_t> image, TextField field) {
  const std::size_t length = std::min<std::size_t>(StoredLength(image, field), field.width);
  const auto* first = reinterpret_cast<const char*>(image.data() + field.offset + 1);
  return std::string(first, length);
}

void WriteTextField(std::span<std::uint8_t> image, TextField field, std::string_view text) {
  const std::size_t length = std::min(text.size(), field.width);
  image[field.offset] = static_cast<std::uint8_t>(length);
  std::uint8_t* positions = image.data() + field.offset + 1;
  // Zeroing every position first removes the tail of a longer text stored earlier.
  std::fill(positions, positions + field.width, std::uint8_t{0});
  std::copy_n(reinterpret_cast<const std::uint8_t*>(text.data()), length, positions);
}

std::uint16_t ReadConferenceCount(std::span<const std::uint8_t> file) {
  return kConferenceCountField.Get(file.data());
}

void WriteConferenceCount(std::span<std::uint8_t> file, std::uint16_t conferenceCount) {
  kConferenceCountField.Put(file.data(), conferenceCount);
}

bool ConferenceFlag(std::span<const std::uint8_t> flags, std::size_t k) {
  // The bound comes before the bit test: with 2 bytes, conference 16 gives index 2 and reads as
  // clear.
  return k / 8 < flags.size() && TestBit(flags.data(), k);
}

void SetConferenceFlag(std::span<std::uint8_t> flags, std::size_t k) {
  if (k / 8 < flags.size()) SetBit(flags.data(), k, true);
}

}  // namespace qg
