#pragma once
// What a key read gives besides a character, and the second codes of the extended keys (the PC
// keyboard's scan codes) that follow a 0.

#include <cstdint>

namespace qg {

inline constexpr std::uint8_t kExtendedKey = 0;  // a scan code follows
inline constexpr std::uint8_t kNoKey = 227;      // no key will come: carrier, time-out, logoff
inline constexpr std::uint8_t kNothing = 255;    // the key was used up locally

namespace scan {

inline constexpr std::uint8_t kAltI = 23;
inline constexpr std::uint8_t kAltP = 25;
inline constexpr std::uint8_t kAltF = 33;
inline constexpr std::uint8_t kAltX = 45;
inline constexpr std::uint8_t kAltB = 48;
inline constexpr std::uint8_t kAltN = 49;
inline constexpr std::uint8_t kAltM = 50;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kF2 = 60;
inline constexpr std::uint8_t kF3 = 61;
inline constexpr std::uint8_t kF4 = 62;
inline constexpr std::uint8_t kF5 = 63;
inline constexpr std::uint8_t kF7 = 65;
inline constexpr std::uint8_t kF8 = 66;
inline constexpr std::uint8_t kF9 = 67;
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kShiftF1 = 84;  // Shift-F1..F10 are 84..93
inline constexpr std::uint8_t kShiftF10 = 93;

}  // namespace scan
}  // namespace qg
