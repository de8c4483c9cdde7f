#pragma once
// The door's answer services: the answer files and the card check of this subsystem behind
// the interface the question loop and the navigation use.

#include "questionnaire/answer_services.h"

namespace qg {

class AnswerFiles;
class CardChecker;
struct QuestionnaireState;

class AnswerFileServices final : public AnswerServices {
 public:
  AnswerFileServices(AnswerFiles& files, CardChecker& cards, const QuestionnaireState& state)
      : files_(files), cards_(cards), state_(state) {}

  void ChooseAnswerFile() override;
  void WriteWorkLogHeader() override;
  void RecordComment(std::string_view comment) override;
  void RecordAnswer() override;
  void CloseAnswerFileOfSet() override;
  void OpenAnsFile() override;
  void OpenCdfFile() override;
  void CardCheck(std::string_view answer) override;
  std::string CardTextForRecord(std::string_view answer) override;

 private:
  AnswerFiles& files_;
  CardChecker& cards_;
  const QuestionnaireState& state_;
};

}  // namespace qg
