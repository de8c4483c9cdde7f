// The card check over arbitrary input: the input up to its first NUL is the caller's answer,
// the rest is CARD.CAN. The check digit, the runs, the masking and the cancelled-card list must
// never crash, and the masked form must keep the answer's shape: the same length, every
// character that is not a digit in its place, every digit either kept or "*", and no more
// than ten digits kept.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"
#include "dosfile/file_layer.h"
#include "dosfile/message_params.h"
#include "questionnaire/card_check.h"
#include "questionnaire/questionnaire_state.h"
#include "support/scratch_dir.h"
#include "terminal/console.h"
#include "terminal/display.h"
#include "terminal/hooks.h"
#include "terminal/macro_source.h"
#include "terminal/output.h"
#include "terminal/serial_line.h"
#include "terminal/terminal_state.h"
#include "util/clock.h"

namespace {

class QuietReporter final : public qg::ErrorReporter {
 public:
  bool ReportError(std::string_view, char) override { return errorCode == 0; }
};

// CARD.CAN is looked for in the current directory: one of our own for the whole run.
void EnterWorkDirectory() {
  static const qg::test::ScratchDir scratch("fuzz-card-files");
  static const bool entered = [] {
    if (chdir(scratch.path().c_str()) != 0) std::abort();
    return true;
  }();
  (void)entered;
}

void WriteCardList(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen("CARD.CAN", "wb");
  if (!f) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

void CheckMaskShape(std::string_view answer) {
  std::string masked = qg::MaskCardNumber(answer);
  if (masked.size() != answer.size()) std::abort();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < answer.size(); ++i) {
    if (!IsDigit(answer[i])) {
      if (masked[i] != answer[i]) std::abort();
    } else if (masked[i] == answer[i]) {
      ++kept;
    } else if (masked[i] != '*') {
      std::abort();
    }
  }
  if (kept > 10) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterWorkDirectory();
  const std::uint8_t* end = data + size;
  const std::uint8_t* nul = data;
  while (nul != end && *nul != 0) ++nul;
  std::string answer(reinterpret_cast<const char*>(data), static_cast<std::size_t>(nul - data));
  if (answer.size() > 255) answer.resize(255);
  const std::uint8_t* list = nul == end ? end : nul + 1;
  WriteCardList(list, static_cast<std::size_t>(end - list));

  std::optional<char> kind = qg::CardKind(answer);
  if (kind && !IsDigit(*kind)) std::abort();
  if (qg::CardDigits(answer).empty() && kind) std::abort();
  (void)qg::HasRunOfFive(answer);
  CheckMaskShape(answer);

  qg::ManualClock clock;
  qg::TerminalState state;
  qg::LineSettings lineSettings;
  lineSettings.localCall = true;
  qg::SerialLine line(lineSettings);
  qg::Console console(clock);
  console.InitConsole(qg::ConsoleOptions{});
  qg::HostHooks host;
  qg::SysopHooks sysop;
  qg::Output output(state, line, console, host, sysop);
  qg::MessageParams params;
  qg::MacroSource source;
  qg::Display display(output, params, source, clock);
  qg::FileLayer files(clock);
  qg::DoorFlags flags;
  QuietReporter reporter;
  qg::QuestionnaireState q;
  qg::CardChecker checker(q, flags, files, reporter, display, clock);
  checker.CardCheck(answer);
  if (!q.answerAccepted || !q.cardChecked) std::abort();
  // A cancelled number is rejected before the wait; every other one waits the ten seconds.
  if (q.cardCancelled != (clock.sleptMs() < qg::kCardVerifyWaitMs)) std::abort();
  return 0;
}
