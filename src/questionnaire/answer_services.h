#pragma once
// What the question loop and the navigation between sets need of the answer files and the
// card check. The answer-file module provides the door's implementation; tests may plug in
// their own.

#include <string>
#include <string_view>

namespace qg {

class AnswerServices {
 public:
  virtual ~AnswerServices() = default;

  // At position 1 of a set: the answer file the first record names, opened with its header.
  virtual void ChooseAnswerFile() = 0;
  // The work log's header, once per call, before the first question's lines.
  virtual void WriteWorkLogHeader() = 0;
  // A record's comment line into the work log (and the plain answer file).
  virtual void RecordComment(std::string_view comment) = 0;
  // The question and the settled answer into the work log and the set's answer file.
  virtual void RecordAnswer() = 0;

  // Leaving a set: an open plain answer file gets its closing line and is closed; an open
  // comma-delimited file is closed as it stands, so that a return continues its row.
  virtual void CloseAnswerFileOfSet() = 0;
  // Reopening the calling set's file on a return (ansFileName / cdfFileName), without header.
  virtual void OpenAnsFile() = 0;
  virtual void OpenCdfFile() = 0;

  // The card check of a type V answer (upper case, separators included).
  virtual void CardCheck(std::string_view answer) = 0;
  // What the caller's comment fields may hold of an answer to a card question.
  virtual std::string CardTextForRecord(std::string_view answer) = 0;
};

}  // namespace qg
