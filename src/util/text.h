#pragma once
// Bounded texts. Every text field of the door has a width; a longer value is cut to it on
// assignment, without notice. Texts are bytes of the PC character set, never UTF-8.

#include <cstddef>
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

}  // namespace qg
