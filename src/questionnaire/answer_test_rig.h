#pragma once
// Test helpers of the answer files and the card check: an error reporter that remembers what
// it was told, record fields written at their documented offsets, and files read back whole.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>
#include "support/recording_reporter.h"

#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"
#include "questionnaire/question_files.h"

namespace qg::answertest {

using test::RecordingReporter;
using test::Reported;

// A text field written by hand: the length byte at offset, the characters after it.
inline void PutField(QuestionRecord& record, std::size_t offset, std::string_view text) {
  record.data()[offset] = static_cast<std::uint8_t>(text.size());
  std::memcpy(record.data() + offset + 1, text.data(), text.size());
}

// Offsets of the question record's fields these tests fill.
inline constexpr std::size_t kQuestionTextAt = 158;
inline constexpr std::size_t kAnswerTypeAt = 243;
inline constexpr std::size_t kParameterAt = 246;
inline constexpr std::size_t kUpgradeFlagAt = 317;
inline constexpr std::size_t kBranchFlagAt = 351;
inline constexpr std::size_t kFileKindAt = 373;
inline constexpr std::size_t kFileNameAt = 377;

// The bytes of a file of the working directory; empty when it does not exist.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool FileExists(const std::string& path) {
  std::ifstream in(path);
  return in.good();
}

inline void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace qg::answertest
