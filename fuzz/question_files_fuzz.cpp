// Question set and choice files of arbitrary bytes, read the way the door reads them: a file
// of whole records loads every record with its flags; a file that ends inside its header, a
// record or a record's flags ends the door through the fatal report (exit code 99). Never a
// crash.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"
#include "dosfile/exit_handler.h"
#include "dosfile/fatal.h"
#include "dosfile/file_layer.h"
#include "dosfile/message_params.h"
#include "questionnaire/question_loader.h"
#include "questionnaire/questionnaire_state.h"
#include "support/scratch_dir.h"
#include "util/clock.h"

namespace {

// Writes the input out as a question set or a choice file, loads it under RunGuarded, then works
// out from the same bytes what the loader should have produced. The first two input bytes pick the
// file kind and the conference set size, and the rest is the file. The exit code is judged first,
// because the stores are compared with the file only after a load that succeeded.
class QuietFatal final : public qg::FatalHooks {};

class NoReports final : public qg::ErrorReporter {
 public:
  // Shows nothing and leaves errorCode as it is, so the answer is true only while no error is set.
  bool ReportError(std::string_view, char) override { return errorCode == 0; }
};

// The door's working directory for the run: the files and "$door.err" go there.
void EnterScratchDirectory() {
  static const qg::test::ScratchDir scratch("fuzz-question-files");
  // A static initialiser runs once per process, so later inputs reuse the directory, and the
  // relative file names used below resolve inside it.
  static const bool entered = [] {
    if (::chdir(scratch.path().c_str()) != 0) std::abort();
    return true;
  }();
  (void)entered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  EnterScratchDirectory();
  const bool choices = data[0] & 1;
  const std::uint16_t setSize = data[1] % 16;
  const std::string content(reinterpret_cast<const char*>(data + 2), size - 2);
  const char* fileName = choices ? "FUZZ.MNU" : "FUZZ.DTA";
  {
    // The inner block closes the stream, so all bytes are in the file before the loader opens it.
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }

  qg::ManualClock clock;
  qg::SilentText text;
  qg::FileLayer files(clock, &text);
  qg::MessageParams params;
  qg::DoorFlags flags;
  QuietFatal quiet;
  qg::FatalPath fatal(files, params, clock, flags, &quiet);
  NoReports reporter;
  qg::QuestionnaireState state;
  state.conferenceSetSize = setSize;
  qg::QuestionLoader loader(files, reporter, flags, state);

  const int code = qg::RunGuarded(fatal, [&] {
    if (choices) {
      state.choiceFileName = "FUZZ";
      loader.ReadChoiceFile();
    } else {
      state.questionSetName = "FUZZ";
      loader.ReadQuestionSet();
    }
    return 0;
  });

  // What a whole file holds.
  const std::size_t recordSize = choices ? 253 : 548;
  bool whole = content.size() >= 2;
  std::size_t records = 0;
  std::size_t f = 0;
  if (whole) {
    // The count is stored low byte first. Each char goes through uint8_t so that a byte above 127
    // isn't sign-extended: 09 01 gives 265.
    const std::uint16_t n = static_cast<std::uint16_t>(static_cast<std::uint8_t>(content[0]) |
                                                       static_cast<std::uint8_t>(content[1]) << 8);
    // One bit per conference, rounded up to whole bytes: 0 gives 0, 8 gives 1 and 9 gives 2.
    f = (n + 7u) / 8u;
    const std::size_t stride = recordSize + f;
    // A file of just the two header bytes counts as whole, with zero records.
    whole = (content.size() - 2) % stride == 0;
    records = (content.size() - 2) / stride;
  }
  if (!whole) {
    if (code != qg::kFatalExitCode) std::abort();
    return 0;
  }
  if (code != 0) std::abort();
  const qg::RecordStore& store = choices ? static_cast<const qg::RecordStore&>(state.choices)
                                         : static_cast<const qg::RecordStore&>(state.questions);
  if (store.Count() != static_cast<std::int32_t>(records)) std::abort();
  const qg::ConferenceFlagBlocks& blocks = choices ? state.choiceFlags : state.questionFlags;
  for (std::size_t i = 0; i < records; ++i) {
    // Fetch numbers start at 1, while the flag blocks and the file offsets count from 0.
    const bool fetched = choices ? loader.FetchChoice(static_cast<std::int32_t>(i + 1))
                                 : loader.FetchQuestion(static_cast<std::int32_t>(i + 1));
    if (!fetched) std::abort();
    const std::uint8_t* working =
        choices ? state.currentChoice.data() : state.currentQuestion.data();
    const char* expected = content.data() + 2 + i * (recordSize + f);
    if (std::memcmp(working, expected, recordSize) != 0) std::abort();
    const qg::ConferenceFlags& block = blocks[i];
    // A block is as long as the larger of the file's flag bytes and the set size. With f = 2 and
    // setSize = 5 it has five bytes, the last three of them zero.
    if (block.size() != std::max<std::size_t>(f, setSize)) std::abort();
    if (f > 0 && std::memcmp(block.data(), expected + recordSize, f) != 0) std::abort();
    for (std::size_t k = f; k < block.size(); ++k)
      if (block[k] != 0) std::abort();
  }
  return 0;
}
