// A question of arbitrary type, lengths, parameter and flags, answered with arbitrary bytes by
// a caller who hangs up when asked again: the answer checks always end, never crash, never
// accept an answer shorter than the minimum, never accept an unknown type, and never keep more
// of the answer than the length read. With a switch bit the answer list (type L) holds the
// arbitrary bytes too, and so may a choice file (type M) whose name the parameter gives; only
// that file may end in the read failure of a short file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../src/questionnaire/quiz_rig_test.h"
#include "dosfile/runtime_error.h"

namespace {

constexpr std::string_view kTypes = "BCDGKLMNRUVWXZQ";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const char letter = kTypes[data[0] % kTypes.size()];
  const char digit = static_cast<char>('0' + data[1] % 10);
  const int min = data[2] % 100;
  const int max = data[3] % 100;
  const std::uint8_t switches = data[4];
  const std::size_t parameterLength = std::min<std::size_t>(data[5] % 71, size - 6);
  const std::string parameter(reinterpret_cast<const char*>(data + 6), parameterLength);
  const std::string rest(reinterpret_cast<const char*>(data + 6 + parameterLength),
                         size - 6 - parameterLength);
  // One line of input: the answer ends at the first Enter.
  const std::string answer = rest.substr(0, rest.find_first_of("\r\n"));

  qg::quiztest::QuizRig t;
  qg::quiztest::QuestionFixture q;
  q.question = "QUESTION?";
  q.type = std::string(1, letter) + digit;
  q.min = std::to_string(min);
  q.max = std::to_string(max);
  // Only names inside the working directory for the list and choice types.
  std::string safe = parameter;
  std::replace(safe.begin(), safe.end(), '/', '_');
  std::replace(safe.begin(), safe.end(), '\\', '_');
  std::replace(safe.begin(), safe.end(), ':', '_');
  q.parameter = safe;
  q.upgrade = switches & 1;
  q.branch = switches & 2;
  q.returns = switches & 4;
  t.SetQuestion(q);
  if (switches & 8) {
    // An answer list of arbitrary lines: the answer's own bytes and all that follows them.
    qg::quiztest::WriteBytes(safe + ".LST", std::vector<std::uint8_t>(rest.begin(), rest.end()));
  }
  t.Answers({answer});
  try {
    t.quiz.AskQuestion();
  } catch (const qg::IoError&) {
    // A choice file that ends inside a record is the designed read failure, which the door turns
    // into its fatal report; the check of the answer ends there.
    if (letter != 'M') std::abort();
    return 0;
  }

  const bool open = min > max;
  const int effectiveMin = open ? 0 : min;
  const int effectiveMax = open ? 68 : max;
  const std::string& recorded = t.state.answerText.str();
  if (recorded.size() > 255) std::abort();
  if (t.state.answerAccepted) {
    if (effectiveMin > 0 && recorded.size() < static_cast<std::size_t>(effectiveMin)) std::abort();
    if (effectiveMin > 0 && letter == 'Q') std::abort();
  }
  // At most max + 1 characters were read; the card check adds its outcome after them.
  if (!t.state.cardChecked && recorded != "\xe3" &&
      recorded.size() > static_cast<std::size_t>(effectiveMax) + 1)
    std::abort();
  return 0;
}
