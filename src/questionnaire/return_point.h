#pragma once
// One entry of the return stack: where a called question set comes back to, and the answer
// file that was open when the call was made. Held in memory only, as a 275-byte image.
//
// The set name keeps the whole questionSetName (45 characters), so that a set named with its
// directory comes back to the same file; the answer file name needs no more than the 40
// characters a record's name can have after expansion, so it has the rest of the image.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "questionnaire/question_files.h"
#include "questionnaire/record_store.h"

namespace qg {

class ReturnPoint : public RecordImage<kReturnPointSize> {
 public:
  static constexpr WordAt kResumePosition{0};
  static constexpr TextField kSetName{2, 45};
  static constexpr TextField kAnswerFileKind{48, 3};
  static constexpr TextField kAnswerFileName{52, 222};

  // The question position to continue at: the branching question's position plus 1.
  std::uint16_t resumePosition() const { return Get(kResumePosition); }
  void setResumePosition(std::uint16_t p) { Set(kResumePosition, p); }
  std::string setName() const { return Text(kSetName); }
  void setSetName(std::string_view s) { SetText(kSetName, s); }
  // "ANS", "CDF" or empty.
  std::string answerFileKind() const { return Text(kAnswerFileKind); }
  void setAnswerFileKind(std::string_view s) { SetText(kAnswerFileKind, s); }
  std::string answerFileName() const { return Text(kAnswerFileName); }
  void setAnswerFileName(std::string_view s) { SetText(kAnswerFileName, s); }
};

static_assert(ReturnPoint::kAnswerFileName.end() == kReturnPointSize);

}  // namespace qg
