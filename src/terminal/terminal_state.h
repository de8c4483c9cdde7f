#pragma once
// The display and input state shared by the output router, the display engine and line input:
// one instance per door. It is plain data; the operations that change it live in their modules.

#include <cstdint>
#include <string>

#include "util/text.h"

namespace qg {

struct TerminalState {
  // The marks of the page line counter's ranges: 1..999 lines since the last prompt;
  // 1000..1999 the caller stopped a display at "More:"; 2000 and more a redraw is pending;
  // above 3000 the line editor redraws before it starts; above 8000 a cancel is pending (9000
  // marks it); -30000 non-stop.
  static constexpr std::int16_t kLastCountedLine = 999;
  static constexpr std::int16_t kStopped = 1000;
  static constexpr std::int16_t kRedrawPending = 2000;
  static constexpr std::int16_t kRedrawAtStart = 3000;
  static constexpr std::int16_t kCancelPending = 8000;
  static constexpr std::int16_t kCancelMark = 9000;
  static constexpr std::int16_t kNonStop = -30000;

  // The page line counter.
  std::int16_t lineCount = 0;
  FixedText<255> currentLine;  // characters sent since the last carriage return
  Text<30> currentColor;       // escape text of the last colour produced; empty when colour is off
  Text<255> typeAhead;         // keys the sysop typed while output was being sent
  Text<255> stackedAnswers;    // answers typed ahead, upper case
  Text<255> currentAnswer;     // the word last taken from stackedAnswers
  std::int16_t answerValue = 0;        // the digits of currentAnswer as a number
  bool ansiColor = false;              // the caller uses ANSI colour
  std::uint8_t savedAttribute = 0x07;  // the local attribute remembered by @X00
};

}  // namespace qg
