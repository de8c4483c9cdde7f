#pragma once
// The question loop: each record of the question set in use is put to the caller (its display
// file, its comment line, the question with a length template), the answer is judged by the
// record's answer type in up to ten attempts, recorded, and handed to the navigation, which
// applies what it earned and moves on.

#include <cstdint>
#include <string>
#include <string_view>

#include "questionnaire/navigation.h"
#include "questionnaire/question_loader.h"

namespace qg {

class AnswerServices;
class Display;
class DisplayFiles;
class ErrorReporter;
class FileLayer;
class Input;
class UserRecord;
struct DoorFlags;
struct QuestionnaireState;

class Questionnaire {
 public:
  static constexpr int kMaxAttempts = 10;
  static constexpr std::string_view kUnacceptable = "Unacceptable response ...";
  static constexpr std::string_view kExcessiveErrors = " excessive command line errors ";

  Questionnaire(DoorFlags& flags, QuestionnaireState& state, Display& display, Input& input,
                DisplayFiles& displayFiles, UserRecord& user, ErrorReporter& reporter,
                FileLayer& files, AnswerServices& answers);
  Questionnaire(const Questionnaire&) = delete;
  Questionnaire& operator=(const Questionnaire&) = delete;

  // Loads questionSetName (the first set, from the configuration).
  void LoadQuestionSet() { navigator_.LoadQuestionSet(); }
  // One step of the loop: the record at questionPosition.
  void AskNextQuestion();
  // The prompt and the attempts for currentQuestion.
  void AskQuestion();

  // The type checks that need files or the caller's record; each answers whether the answer
  // is acceptable.
  bool CheckAnswerList();
  bool CheckChoices();
  bool CheckUserField();

  QuestionLoader& loader() { return loader_; }

 private:
  // Reads the caller's answer; the echo of a card number reaches the capture file masked.
  void ReadAnswerLine(const QuestionRecord& q, std::string& typed, std::size_t maxLength);
  void ShowDisplayFile();
  void ShowComment();
  void ShowTemplate(int min, int max);
  bool JudgeAnswer(int min);
  void EarnUpgradeOrBranch(bool alsoLogOff);
  void StoreComment();
  bool Contained() const;

  DoorFlags& flags_;
  QuestionnaireState& state_;
  Display& display_;
  Input& input_;
  DisplayFiles& displayFiles_;
  UserRecord& user_;
  ErrorReporter& reporter_;
  FileLayer& files_;
  AnswerServices& answers_;
  QuestionLoader loader_;
  Navigator navigator_;
};

}  // namespace qg
