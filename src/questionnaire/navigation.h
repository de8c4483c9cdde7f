#pragma once
// After each question: what the answer earned (upgrade values and conference flags) and what
// comes next: the next question, a branch to another question set (a call when it is to come
// back), or, at the end of a called set, the return to the set that called it.

#include <cstddef>
#include <string>

#include "questionnaire/question_files.h"
#include "questionnaire/questionnaire_state.h"

namespace qg {

class AnswerServices;
class QuestionLoader;
struct DoorFlags;

// The six values of a record replace the upgrade settings, each cut to its setting's width;
// a value containing "~" leaves its setting unchanged.
template <std::size_t Size>
void ApplyUpgradeValues(const RecordImage<Size>& record, const UpgradeValueFields& fields,
                        UpgradeSettings& settings) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string value = record.Text(fields[i]);
    if (value.find('~') == std::string::npos) settings.Set(i, value);
  }
}

// ORs the first conferenceSetSize bytes of a record's flags into conferenceSet (a shorter
// block counts as zeros beyond its end).
void OrConferenceFlags(const ConferenceFlags& recordFlags, QuestionnaireState& state);

class Navigator {
 public:
  Navigator(DoorFlags& flags, QuestionnaireState& state, QuestionLoader& loader,
            AnswerServices& answers);

  // After a question was asked: its upgrade or the ban on upgrades, the branch or the next
  // position, and the returns of the called sets that have ended.
  void ApplyAnswerEffects();
  // Switches to questionSetName, or back to the newest return point of an ended call.
  void LoadQuestionSet();
  // After a choice was selected: its values and conference flags, when it earned the upgrade.
  void ApplyChoiceUpgrade();

 private:
  void ApplyQuestionUpgrade();
  void Branch();
  void PushReturnPoint();
  void ReturnFromCall();
  void CombineFlags(const ConferenceFlags& recordFlags);
  bool Blocked() const;

  DoorFlags& flags_;
  QuestionnaireState& state_;
  QuestionLoader& loader_;
  AnswerServices& answers_;
};

}  // namespace qg
