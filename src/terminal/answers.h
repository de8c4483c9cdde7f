#pragma once
// The stacked answers: what the caller typed ahead, taken word by word by the prompts.

#include <string>

#include "terminal/terminal_state.h"

namespace qg {

// The longest word taken from the stacked answers.
inline constexpr std::size_t kMaxAnswerWord = 128;

// Takes the next word of stackedAnswers into currentAnswer and its digits into answerValue.
// A stopped display (lineCount 1000..1999) ends: lineCount becomes 1.
void NextAnswer(TerminalState& state);

// Puts currentAnswer back in front of stackedAnswers (nothing when it is empty).
void PushBackAnswer(TerminalState& state);

// Cuts a final " NS" or ";NS" from an answer line; true when it did. Only the first " NS"
// (or, without one, the first ";NS") counts, and only when the line ends there.
bool CutNonStopSuffix(std::string& line);

}  // namespace qg
