/*
 * Passes the answer services on to AnswerFiles and CardChecker, and picks the recordable form of
 * an answer from the shared questionnaire state. It holds references, so those three objects must
 * outlive it.
 */
#include "questionnaire/answer_file_services.h"

#include "questionnaire/answer_files.h"
#include "questionnaire/card_check.h"
#include "questionnaire/questionnaire_state.h"

namespace qg {

void AnswerFileServices::ChooseAnswerFile() {
  files_.ChooseAnswerFile();
}
void AnswerFileServices::WriteWorkLogHeader() {
  files_.WriteWorkLogHeader();
}
void AnswerFileServices::RecordComment(std::string_view comment) {
  files_.RecordComment(comment);
}
void AnswerFileServices::RecordAnswer() {
  files_.RecordAnswer();
}
void AnswerFileServices::CloseAnswerFileOfSet() {
  files_.CloseSetAnswerFile();
}
void AnswerFileServices::OpenAnsFile() {
  files_.OpenAnsFile();
}
void AnswerFileServices::OpenCdfFile() {
  files_.OpenCdfFile();
}
void AnswerFileServices::CardCheck(std::string_view answer) {
  cards_.CardCheck(answer);
}

// The question current at the time of the call decides whether the answer is masked.
std::string AnswerFileServices::CardTextForRecord(std::string_view answer) {
  return AnswerForRecords(state_.currentQuestion, answer);
}

}  // namespace qg
