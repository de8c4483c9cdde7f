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

#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"
#include "questionnaire/question_files.h"

namespace qg::answertest {

struct Reported {
  int code;
  std::string file;
  char operation;
};

// Records every report; a failure sets errorLogged, as the door's error file does.
class RecordingReporter final : public ErrorReporter {
 public:
  explicit RecordingReporter(DoorFlags& flags) : flags_(flags) {}
  bool ReportError(std::string_view fileName, char operation) override {
    if (errorCode == 0) return true;
    reports.push_back({errorCode, std::string(fileName), operation});
    flags_.errorLogged = true;
    return false;
  }
  std::vector<Reported> reports;

 private:
  DoorFlags& flags_;
};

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
