/*
 * Splits the typed-ahead line into words, one per prompt, with the remainder kept in the
 * TerminalState the caller passes in.
 */
#include "terminal/answers.h"

#include <string_view>

#include "util/numbers.h"
#include "util/strings.h"

namespace qg {
namespace {

bool EndsWord(char c) {
  // Without the cast, bytes above 127 would be negative where char is signed and would count as
  // blanks.
  return static_cast<unsigned char>(c) <= 32 || c == ';' || c == ',';
}

}  // namespace

void NextAnswer(TerminalState& state) {
  if (state.lineCount >= 1000 && state.lineCount < 2000) state.lineCount = 1;
  std::string rest = Trimmed(state.stackedAnswers.str());
  std::size_t end = 0;
  while (end < rest.size() && !EndsWord(rest[end])) ++end;
  std::string word = rest.substr(0, end);
  // Drops the word with one delimiter, so "A;;B" leaves ";B" and the next word is empty.
  rest.erase(0, end < rest.size() ? end + 1 : end);
  state.stackedAnswers = rest;
  state.currentAnswer = Cut(word, kMaxAnswerWord);
  state.answerValue = DigitsValue16(state.currentAnswer.str());
}

void PushBackAnswer(TerminalState& state) {
  if (state.currentAnswer.empty()) return;
  std::string joined = state.currentAnswer.str() + " " + state.stackedAnswers.str();
  state.stackedAnswers = TrimmedRight(Cut(joined, kMaxText));
}

bool CutNonStopSuffix(std::string& line) {
  std::size_t p = line.find(" NS");
  if (p == std::string::npos) p = line.find(";NS");
  if (p == std::string::npos || p + 3 != line.size()) return false;
  line.resize(p);
  return true;
}

}  // namespace qg
