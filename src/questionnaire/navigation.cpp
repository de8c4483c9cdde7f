/*
 * Moves the questionnaire on by rewriting the shared QuestionnaireState. ApplyAnswerEffects takes
 * the requests an answer left there, merges upgrades first, then steps to the next question or
 * branches, and finally unwinds ended calls. A new set and a return both go through
 * LoadQuestionSet, which tells them apart by comparing the number of stored return points with
 * callDepth, so the two must be changed in the right order.
 */
#include "questionnaire/navigation.h"

#include <algorithm>

#include "dosfile/door_flags.h"
#include "questionnaire/answer_services.h"
#include "questionnaire/question_loader.h"
#include "questionnaire/return_point.h"

namespace qg {
namespace {

constexpr std::string_view kUnchanged = "~";
constexpr std::string_view kPlainKind = "ANS";
constexpr std::string_view kDelimitedKind = "CDF";

}  // namespace

void OrConferenceFlags(const ConferenceFlags& recordFlags, QuestionnaireState& state) {
  // The smaller size bounds the writes, so a conferenceSetSize larger than the vector cannot run
  // past its end.
  const std::size_t n = std::min<std::size_t>(state.conferenceSetSize, state.conferenceSet.size());
  for (std::size_t i = 0; i < n && i < recordFlags.size(); ++i)
    state.conferenceSet[i] |= recordFlags[i];
}

Navigator::Navigator(DoorFlags& flags, QuestionnaireState& state, QuestionLoader& loader,
                     AnswerServices& answers)
    : flags_(flags), state_(state), loader_(loader), answers_(answers) {}

bool Navigator::Blocked() const {
  return flags_.logoffRequested || !flags_.noFailure;
}

void Navigator::ApplyAnswerEffects() {
  if (flags_.logoffRequested) return;
  if (!Blocked()) {
    // The ban is tested first and so wins over a requested upgrade.
    if (state_.skipUpgrade) {
      for (std::size_t i = 0; i < UpgradeSettings::kCount; ++i)
        state_.upgradeSettings.Set(i, kUnchanged);
    } else if (state_.upgradeRequested) {
      ApplyQuestionUpgrade();
    }
  }
  if (!Blocked()) {
    if (state_.branchRequested)
      Branch();
    else
      ++state_.questionPosition;
  }
  // Needed after a plain step too, since stepping past the last question is what ends a called
  // set.
  ReturnFromCall();
}

void Navigator::ApplyQuestionUpgrade() {
  ApplyUpgradeValues(state_.currentQuestion, QuestionRecord::kUpgradeValues,
                     state_.upgradeSettings);
  CombineFlags(state_.currentQuestionFlags);
}

void Navigator::ApplyChoiceUpgrade() {
  if (flags_.logoffRequested || !state_.upgradeRequested) return;
  ApplyUpgradeValues(state_.currentChoice, ChoiceRecord::kUpgradeValues, state_.upgradeSettings);
  CombineFlags(state_.currentChoiceFlags);
}

// Only a recognised PCBoard version has a conference set to register the caller from.
void Navigator::CombineFlags(const ConferenceFlags& recordFlags) {
  if (!(flags_.usersSysMode || flags_.classicUserMode) || !state_.conferenceSetExists) return;
  OrConferenceFlags(recordFlags, state_);
}

void Navigator::Branch() {
  const bool fromChoice = state_.branchFromChoice;
  // Must run before questionSetName is overwritten, because the return point saves the calling
  // set's name. One push serves even when both records ask for a return.
  if (state_.currentQuestion.returnAfterBranch() ||
      (fromChoice && state_.currentChoice.returnAfterBranch()))
    PushReturnPoint();
  state_.questionSetName =
      fromChoice ? state_.currentChoice.branchTarget() : state_.currentQuestion.branchTarget();
  LoadQuestionSet();
}

void Navigator::PushReturnPoint() {
  ++state_.callDepth;
  ReturnPoint point;
  // A call made at question 2 resumes at 3. After a set's last question this lies past its end,
  // which ReturnFromCall's loop handles.
  point.setResumePosition(static_cast<std::uint16_t>(state_.questionPosition + 1));
  point.setSetName(state_.questionSetName);
  if (state_.ansFileOpen) {
    point.setAnswerFileKind(kPlainKind);
    point.setAnswerFileName(state_.ansFileName);
  } else if (state_.cdfFileOpen) {
    point.setAnswerFileKind(kDelimitedKind);
    point.setAnswerFileName(state_.cdfFileName);
  }
  state_.returns.AddRecord(point.bytes());
}

// A called set that has ended goes back to its caller. A return that lands after the calling
// set's last question (the call was its last question) goes on back to that set's own caller,
// so that no set of the chain loses the rest of its questions. A load that failed stops the
// chain: the questionnaire ends on the report.
void Navigator::ReturnFromCall() {
  // An empty called set has position 1 > count 0, so it returns at once.
  while (state_.questionPosition > state_.questions.Count() && state_.returns.Count() > 0 &&
         !Blocked() && !flags_.errorLogged) {
    if (state_.callDepth > 0) --state_.callDepth;
    LoadQuestionSet();
  }
}

void Navigator::LoadQuestionSet() {
  if (flags_.logoffRequested) return;
  answers_.CloseAnswerFileOfSet();
  state_.branchRequested = false;
  state_.branchFromChoice = false;
  state_.questionPosition = 1;
  // After a call, one point and depth 1 are equal, so the new set starts at question 1.
  // ReturnFromCall first lowers the depth to 0, and 1 > 0 then restores the saved position, name
  // and answer file.
  if (state_.returns.Count() > state_.callDepth) {
    RecordNode* node = state_.returns.NodeAt(state_.returns.Count());
    ReturnPoint point;
    state_.returns.CopyOut(node, point.bytes());
    state_.questionPosition = point.resumePosition();
    state_.questionSetName = point.setName();
    const std::string kind = point.answerFileKind();
    if (kind == kPlainKind) {
      state_.ansFileName = point.answerFileName();
      answers_.OpenAnsFile();
    } else if (kind == kDelimitedKind) {
      state_.cdfFileName = point.answerFileName();
      answers_.OpenCdfFile();
    }
    // Removed only after its bytes were copied out, so the next return finds the outer caller's
    // point.
    state_.returns.Remove(node);
  }
  loader_.ReadQuestionSet();
}

}  // namespace qg
