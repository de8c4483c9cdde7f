#pragma once
// Typed fields of the board's fixed byte images (PCBOARD.SYS, a USERS record, USERS.SYS). A
// field is its offset, its width and, by its type, its kind: a record's layout is one table of
// such fields, and every reader and writer takes a field's width and form from that table.
// Numbers are little-endian. No file is ever read into a C++ struct.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "util/numbers.h"

namespace qg {

// A blank-padded text of a fixed width, without a length byte.
struct TextAt {
  using Value = std::string;
  using Input = std::string_view;
  std::size_t offset;
  std::size_t width;
  std::string Get(const std::uint8_t* image) const {
    return std::string(reinterpret_cast<const char*>(image + offset), width);
  }
  // Blanks, with the first min(width, length) characters of text over them.
  void Put(std::uint8_t* image, std::string_view text) const {
    for (std::size_t i = 0; i < width; ++i) {
      image[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{' '};
    }
  }
};

// One character.
struct CharAt {
  using Value = char;
  using Input = char;
  static constexpr std::size_t width = 1;
  std::size_t offset;
  char Get(const std::uint8_t* image) const { return static_cast<char>(image[offset]); }
  void Put(std::uint8_t* image, char c) const { image[offset] = static_cast<std::uint8_t>(c); }
};

// A little-endian number as wide as its type.
template <class Number>
struct NumberAt {
  using Value = Number;
  using Input = Number;
  static constexpr std::size_t width = sizeof(Number);
  std::size_t offset;
  Number Get(const std::uint8_t* image) const {
    std::make_unsigned_t<Number> v = 0;
    for (std::size_t i = 0; i < width; ++i) {
      v = static_cast<decltype(v)>(v | (static_cast<decltype(v)>(image[offset + i]) << (8 * i)));
    }
    return static_cast<Number>(v);
  }
  void Put(std::uint8_t* image, Number number) const {
    const auto v = static_cast<std::make_unsigned_t<Number>>(number);
    for (std::size_t i = 0; i < width; ++i) {
      image[offset + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
    }
  }
};
using ByteAt = NumberAt<std::uint8_t>;
using WordAt = NumberAt<std::uint16_t>;
using SignedWordAt = NumberAt<std::int16_t>;
using SignedLongAt = NumberAt<std::int32_t>;

// A switch of two characters: on is "-1" and off " 0"; a "-" first reads as on.
struct SwitchAt {
  using Value = bool;
  using Input = bool;
  static constexpr std::size_t width = 2;
  std::size_t offset;
  bool Get(const std::uint8_t* image) const { return image[offset] == '-'; }
  void Put(std::uint8_t* image, bool on) const { text().Put(image, on ? "-1" : " 0"); }
  // The switch's two characters as they stand.
  constexpr TextAt text() const { return TextAt{offset, width}; }
};

// A byte counter held as an 8-byte Microsoft Binary Format double: read for its whole part
// (cut toward zero), never written.
struct CounterAt {
  using Value = std::int32_t;
  static constexpr std::size_t width = 8;
  std::size_t offset;
  std::int32_t Get(const std::uint8_t* image) const { return MbfDoubleToLong(image + offset); }
};

// Bytes taken as they are, such as a map of bits.
struct BytesAt {
  using Value = std::span<const std::uint8_t>;
  std::size_t offset;
  std::size_t width;
  std::span<const std::uint8_t> Get(const std::uint8_t* image) const {
    return {image + offset, width};
  }
  std::span<std::uint8_t> Of(std::uint8_t* image) const { return {image + offset, width}; }
};

// The offset just past a field.
template <class Field>
constexpr std::size_t FieldEnd(const Field& field) {
  return field.offset + field.width;
}

// A fixed-size byte image read and written through its fields.
template <std::size_t Size>
class ByteImage {
 public:
  static constexpr std::size_t kSize = Size;

  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }

  template <class Field>
  typename Field::Value Get(const Field& field) const {
    return field.Get(bytes_.data());
  }
  template <class Field>
  void Set(const Field& field, typename Field::Input value) {
    field.Put(bytes_.data(), value);
  }
  // The bytes of a field, to be changed in place.
  std::span<std::uint8_t> Bytes(const BytesAt& field) { return field.Of(bytes_.data()); }

 private:
  std::array<std::uint8_t, Size> bytes_{};
};

}  // namespace qg
