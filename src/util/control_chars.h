#pragma once
// The control characters the door gives a meaning to, by one name each: on the caller's line,
// at the local keyboard and in the board's text files.

#include <string_view>

namespace qg {

inline constexpr char kNul = 0;
inline constexpr char kBel = 7;
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kLf = 10;
inline constexpr char kCtrlK = 11;  // the caller's cancel of what is being shown
inline constexpr char kFf = 12;     // form feed: a clear screen
inline constexpr char kCr = 13;
inline constexpr char kCtrlS = 19;  // the caller's pause of what is being shown
inline constexpr char kCtrlZ = 26;  // the end of a DOS text file's data
inline constexpr char kEsc = 27;
inline constexpr char kDel = 127;

// The line end of the board's text files and of the caller's line.
inline constexpr std::string_view kCrLf = "\r\n";

}  // namespace qg
