#pragma once
// The questionnaire's part of the door's state for the call: the question set and choice file
// in use with their working records, the answer being judged and the effects it earned, the
// answer-file and work-log switches, the return stack of called sets, the conference set the
// answers fill, and the six upgrade settings the answers may replace. One instance per door;
// the call-wide flags (logoffRequested, noFailure, errorLogged, configLoaded, the PCBoard
// modes) are in DoorFlags.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "questionnaire/question_files.h"
#include "questionnaire/record_store.h"
#include "util/text.h"

namespace qg {

// A block of conference flags: bit k of byte k / 8 stands for conference k.
using ConferenceFlags = std::vector<std::uint8_t>;

// The conference flag blocks of the records held in a store, by position: block i - 1 belongs
// to the record at position i. A record image cannot hold a pointer, so the blocks stand
// beside the store and are released with it (ReleaseFlags before the store is cleared).
using ConferenceFlagBlocks = std::vector<ConferenceFlags>;

// The configuration's lines 19 to 24: how the upgrade changes the caller's values. The
// questionnaire replaces them with the values a qualifying answer carries; the upgrade applies
// whatever they hold at the end.
struct UpgradeSettings {
  static constexpr std::size_t kCount = 6;
  static constexpr std::array<std::size_t, kCount> kWidths{4, 4, 5, 5, 4, 4};

  Text<4> newSecurityLevel{"~"};      // line 19
  Text<4> timeLimit{"~"};             // line 20 ("+" anywhere: credit minutes instead)
  Text<5> downloadLimit{"~"};         // line 21, K-bytes a day
  Text<5> extraDownload{"~"};         // line 22, K-bytes
  Text<4> registrationPeriod{"~"};    // line 23 ("U": no expiry date)
  Text<4> expiredSecurityLevel{"~"};  // line 24

  // Setting i (0..5) in the order of the lines; Set cuts the text to that setting's width.
  std::string Get(std::size_t i) const;
  void Set(std::size_t i, std::string_view text);
};

struct QuestionnaireState {
  // --- question set and choice file in use ---
  Text<45> questionSetName;  // at start the configuration's line 9; then the name opened
  Text<255> choiceFileName;
  Text<255> listFileName;
  QuestionRecord currentQuestion;  // working copy of the question being asked
  ChoiceRecord currentChoice;      // working copy of the choice last fetched
  // The conference flags of the working copies (copied with the record when it is fetched).
  ConferenceFlags currentQuestionFlags;
  ConferenceFlags currentChoiceFlags;
  bool questionSetLoaded = false;  // the store holds records whose flag blocks are to be released
  bool choiceFileLoaded = false;
  std::uint16_t questionFlagsSize = 0;  // F of the question set in use
  std::uint16_t choiceFlagsSize = 0;    // F of the choice file in use

  // --- conferences ---
  // From PCBOARD.DAT, replaced by the non-zero header of each question set or choice file read.
  std::uint16_t highestConference = 0;
  // ceil(PCBOARD.DAT's count / 8), at least 1, once the set exists.
  std::uint16_t conferenceSetSize = 0;
  ConferenceFlags conferenceSet;  // the conferences the answers register the caller in
  bool conferenceSetExists = false;

  // --- the answer being judged and its effects ---
  Text<255> answerText;
  bool answerAccepted = false;
  bool upgradeRequested = false;
  bool branchRequested = false;
  bool branchFromChoice = false;  // the branch and its return flag come from the selected choice
  bool skipUpgrade = false;       // an answer forbade the upgrade
  bool logoffAfterDialog = false;
  bool displayShown = false;
  bool questionPending = false;
  bool spacerLine = true;  // a blank spacer line goes before each prompt
  bool recordQuestion = false;
  bool recordAnswer = false;

  // --- card check ---
  bool cardChecked = false;
  Text<255> cardMessage;
  bool cardCancelled = false;

  // --- answer files and work log ---
  Text<255> ansFileName;
  Text<255> cdfFileName;
  bool ansFileOpen = false;
  bool cdfFileOpen = false;
  bool workLogHeaderPending = true;
  bool logEnabled = true;
  bool logAnswers = true;
  bool logComments = false;
  bool workLogOpen = false;  // the work log was opened by this call

  // --- navigation ---
  std::uint16_t callDepth = 0;         // return points that belong to calls in progress
  std::uint16_t questionPosition = 1;  // position of the current question, from 1

  UpgradeSettings upgradeSettings;

  // --- the three stores and the conference flags of their records ---
  QuestionStore questions;
  ChoiceStore choices;
  ReturnStack returns;
  ConferenceFlagBlocks questionFlags;
  ConferenceFlagBlocks choiceFlags;
};

}  // namespace qg
