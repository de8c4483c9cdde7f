/*
 * Loads a question set or a choice file into the shared state and later copies single records into
 * the current-record buffers. Both kinds of file go through ReadRecords, with a Target naming the
 * parts of the state to fill. The record store and its flag blocks grow together, one entry each
 * per record, and are cleared together, which lets a fetch pair them by position. A failed open is
 * reported and gives false, whereas a failed or incomplete read throws IoError.
 */
#include "questionnaire/question_loader.h"

#include <algorithm>
#include <limits>
#include <span>

#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"
#include "dosfile/file_layer.h"
#include "dosfile/open_handle.h"
#include "dosfile/runtime_error.h"
#include "dosfile/text_file.h"
#include "questionnaire/question_files.h"
#include "questionnaire/questionnaire_state.h"
#include "util/text.h"

namespace qg {

// One of the two stores being filled, with everything that belongs to it.
struct QuestionLoader::Target {
  // The references point into the QuestionnaireState, so filling a target changes the state at
  // once.
  RecordStore& store;
  ConferenceFlagBlocks& blocks;
  bool& loaded;
  std::uint16_t& flagsSize;
  // Its length doubles as the record size in the file: 548 bytes for questions, 253 for choices.
  std::span<std::uint8_t> working;
  ConferenceFlags& workingFlags;
  std::int32_t maxRecords;
};

namespace {

constexpr std::size_t kChoiceNameWidth = 255;
constexpr std::size_t kSetNameWidth = 45;
constexpr int kReportedOpenFailure = TextFile::kReportedOpenFailure;

// Reads count bytes; the bytes got (fewer only at the end of the file). A refused read is a
// run-time read failure.
std::size_t ReadUpTo(FileLayer& files, int handle, std::uint8_t* buffer, std::size_t count,
                     std::string_view name) {
  std::size_t got = 0;
  // A read may return less than asked for, so reading goes on until the count is reached or a read
  // returns 0.
  while (got < count) {
    const std::int32_t n = files.dos_read(handle, buffer + got, count - got);
    if (n < 0) throw IoError("READ FAILURE, FN=" + std::string(name), false);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

void ReadExactly(FileLayer& files, int handle, std::uint8_t* buffer, std::size_t count,
                 std::string_view name) {
  // A count of 0, as in a file without conferences, succeeds without reading.
  if (ReadUpTo(files, handle, buffer, count, name) != count)
    throw IoError("READ FAILURE, FN=" + std::string(name), false);
}

void ReleaseBlocks(RecordStore& store, ConferenceFlagBlocks& blocks, bool& loaded) {
  loaded = false;
  blocks.clear();
  store.Clear();
}

bool Fetch(const RecordStore& store, const ConferenceFlagBlocks& blocks, std::int32_t position,
           std::span<std::uint8_t> working, ConferenceFlags& workingFlags) {
  const RecordNode* node = store.NodeAt(position);
  // Returning before any copy leaves the previous record and its flags in the working buffers.
  if (node == nullptr || store.DataSize(node) == 0) return false;
  store.CopyOut(node, working);
  // Positions start at 1 and blocks at 0, so position 3 takes blocks[2].
  const auto index = static_cast<std::size_t>(position - 1);
  workingFlags = index < blocks.size() ? blocks[index] : ConferenceFlags{};
  return true;
}

}  // namespace

std::string QuestionFileName(std::string_view name, std::string_view extension, std::size_t width) {
  // Everything from the first dot on is dropped, so "COLORS.OLD" becomes "COLORS.DTA" for a
  // question set. A name already in that form comes out unchanged, which makes repeated loading
  // harmless to it.
  std::string file(name.substr(0, name.find('.')));
  file += extension;
  return Cut(file, width);
}

QuestionLoader::QuestionLoader(FileLayer& files, ErrorReporter& reporter, DoorFlags& flags,
                               QuestionnaireState& state)
    : files_(files), reporter_(reporter), flags_(flags), state_(state) {}

bool QuestionLoader::ReadQuestionSet() {
  // ReadRecords appends to the store, so without this release the new records would follow the old
  // ones.
  if (state_.questionSetLoaded) ReleaseQuestionSet();
  state_.questionSetName = QuestionFileName(state_.questionSetName, ".DTA", kSetNameWidth);
  Target target{state_.questions,
                state_.questionFlags,
                state_.questionSetLoaded,
                state_.questionFlagsSize,
                state_.currentQuestion.bytes(),
                state_.currentQuestionFlags,
                kMaxQuestions};
  return ReadRecords(state_.questionSetName, target);
}

bool QuestionLoader::ReadChoiceFile() {
  if (state_.choiceFileLoaded) ReleaseChoiceFile();
  state_.choiceFileName = QuestionFileName(state_.choiceFileName, ".MNU", kChoiceNameWidth);
  Target target{state_.choices,
                state_.choiceFlags,
                state_.choiceFileLoaded,
                state_.choiceFlagsSize,
                state_.currentChoice.bytes(),
                state_.currentChoiceFlags,
                std::numeric_limits<std::int32_t>::max()};
  return ReadRecords(state_.choiceFileName, target);
}

// Both files are only read, so both open for reading: a sysop's file on read-only media
// loads as well as any other.
bool QuestionLoader::OpenReported(std::string_view name, int* handle) {
  // Cleared first so that it stays false if the open or the report throws.
  flags_.configLoaded = false;
  *handle = files_.dos_open(name, kOpenRead);
  int code = 0;
  // A failure that was already reported, or that has no code, is passed on as
  // kReportedOpenFailure; a successful open reports code 0.
  if (*handle == -1)
    code = files_.lastFailureReported() || files_.lastFailure() == 0 ? kReportedOpenFailure
                                                                     : files_.lastFailure();
  flags_.configLoaded =
      reporter_.Report(static_cast<std::int16_t>(code), name, ErrorReporter::kReading);
  // The reporter's answer goes only into configLoaded; the handle alone decides the result.
  return *handle != -1;
}

bool QuestionLoader::ReadRecords(std::string_view name, Target& target) {
  int handle = -1;
  if (!OpenReported(name, &handle)) return false;
  OpenHandle file(files_, handle);
  // Set before the first read, so that after an IoError the records loaded so far are still
  // released by the next load.
  target.loaded = true;

  std::uint8_t header[kFileHeaderSize];
  ReadExactly(files_, handle, header, sizeof header, name);
  const std::uint16_t n = ReadConferenceCount(header);
  const std::size_t f = ConferenceFlagsSize(n);
  target.flagsSize = static_cast<std::uint16_t>(f);
  // A file with a count of 0 leaves the highest conference of an earlier file in place.
  if (n != 0) state_.highestConference = n;

  // With 2 flag bytes per record and a conferenceSetSize of 5, blocks are 5 bytes long; the file
  // fills the first 2 and the rest stay clear.
  const std::size_t blockSize = std::max<std::size_t>(f, state_.conferenceSetSize);
  const std::size_t recordSize = target.working.size();
  // Records beyond maxRecords are left unread, without an error.
  while (target.store.Count() < target.maxRecords) {
    const std::size_t got = ReadUpTo(files_, handle, target.working.data(), recordSize, name);
    // The end of the file is accepted only between records; a partial record or missing flag bytes
    // throw.
    if (got == 0) break;
    if (got != recordSize) throw IoError("READ FAILURE, FN=" + std::string(name), false);
    ConferenceFlags block(blockSize, 0);
    ReadExactly(files_, handle, block.data(), f, name);
    // This copy must come before the block is moved away below. After the loop the working buffers
    // hold the last record read.
    target.workingFlags = block;
    target.store.Add(target.working.data(), recordSize);
    target.blocks.push_back(std::move(block));
  }
  return true;
}

bool QuestionLoader::FetchQuestion(std::int32_t position) {
  return Fetch(state_.questions, state_.questionFlags, position, state_.currentQuestion.bytes(),
               state_.currentQuestionFlags);
}

bool QuestionLoader::FetchChoice(std::int32_t position) {
  return Fetch(state_.choices, state_.choiceFlags, position, state_.currentChoice.bytes(),
               state_.currentChoiceFlags);
}

// The current question and its flags keep their contents; only the store, the blocks and the
// loaded flag are reset.
void QuestionLoader::ReleaseQuestionSet() {
  ReleaseBlocks(state_.questions, state_.questionFlags, state_.questionSetLoaded);
}

void QuestionLoader::ReleaseChoiceFile() {
  ReleaseBlocks(state_.choices, state_.choiceFlags, state_.choiceFileLoaded);
}

}  // namespace qg
