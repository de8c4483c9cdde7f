#pragma once
// Bounded texts. Every text field of the door has a width; a longer value is cut to it on
// assignment, without notice. Texts are bytes of the PC character set, never UTF-8.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace qg {

// The longest text the door keeps anywhere.
inline constexpr std::size_t kMaxText = 255;

// Cuts a text to at most n bytes.
inline std::string Cut(std::string_view s, std::size_t n) {
  return std::string(s.substr(0, n));
}

template <std::size_t N>
class Text {
 public:
  static constexpr std::size_t kCapacity = N;

  Text() = default;
  Text(std::string_view s) : s_(s.substr(0, N)) {}  // NOLINT: a text converts implicitly
  Text(const char* s) : Text(std::string_view(s)) {}
  Text(const std::string& s) : Text(std::string_view(s)) {}

  Text& operator=(std::string_view s) {
    s_.assign(s.substr(0, N));
    return *this;
  }
  Text& operator=(const char* s) { return *this = std::string_view(s); }
  Text& operator=(const std::string& s) { return *this = std::string_view(s); }

  // Appends as much of s as fits.
  Text& operator+=(std::string_view s) {
    s_.append(s.substr(0, N - s_.size()));
    return *this;
  }
  Text& operator+=(char c) {
    if (s_.size() < N) s_.push_back(c);
    return *this;
  }

  const std::string& str() const { return s_; }
  operator std::string_view() const { return s_; }  // NOLINT
  std::size_t size() const { return s_.size(); }
  bool empty() const { return s_.empty(); }
  char operator[](std::size_t i) const { return s_[i]; }
  void clear() { s_.clear(); }

  friend bool operator==(const Text& a, std::string_view b) { return a.s_ == b; }
  friend bool operator==(const Text& a, const char* b) { return a.s_ == std::string_view(b); }
  friend bool operator==(const Text& a, const std::string& b) { return a.s_ == b; }
  friend bool operator==(const Text& a, const Text& b) { return a.s_ == b.s_; }

 private:
  std::string s_;
};

// The same kind of text kept in place, without a string behind it: emptying it, appending to it
// and setting it are a few instructions and a copy. For the text of the current output line,
// which every line shown appends to and every line end empties.
template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t kCapacity = N;

  FixedText() = default;
  FixedText(std::string_view s) { *this = s; }  // NOLINT: a text converts implicitly

  FixedText& operator=(std::string_view s) {
    size_ = std::min(s.size(), N);
    if (size_ > 0) std::memmove(bytes_, s.data(), size_);
    return *this;
  }
  FixedText& operator=(const char* s) { return *this = std::string_view(s); }
  FixedText& operator=(const std::string& s) { return *this = std::string_view(s); }

  // Appends as much of s as fits.
  FixedText& operator+=(std::string_view s) {
    const std::size_t n = std::min(s.size(), N - size_);
    if (n > 0) std::memcpy(bytes_ + size_, s.data(), n);
    size_ += n;
    return *this;
  }
  FixedText& operator+=(char c) {
    if (size_ < N) bytes_[size_++] = c;
    return *this;
  }

  std::string str() const { return std::string(bytes_, size_); }
  operator std::string_view() const { return {bytes_, size_}; }  // NOLINT
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t i) const { return bytes_[i]; }
  void clear() { size_ = 0; }

 private:
  std::size_t size_ = 0;
  char bytes_[N];
};

}  // namespace qg
