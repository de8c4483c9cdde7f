/*
 * Takes the caller through one record of the question set at a time: shows what the record
 * carries, reads and judges an answer, and leaves the outcome as request flags in
 * QuestionnaireState. AskNextQuestion fetches the record into the working copy that the other
 * methods read, and ends by letting the navigator act on the flags and move the position.
 * AskQuestion clears the old requests, then prompts until JudgeAnswer accepts, the caller is gone
 * or the attempts run out. A set must be loaded before the first step. Once noFailure is cleared
 * or logoffRequested is set, further steps return at once.
 */
#include "questionnaire/question_loop.h"

#include <array>

#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"
#include "dosfile/file_layer.h"
#include "dosfile/text_file.h"
#include "host/user_record.h"
#include "questionnaire/answer_checks.h"
#include "questionnaire/answer_files.h"
#include "questionnaire/answer_services.h"
#include "questionnaire/card_check.h"
#include "questionnaire/node_vars.h"
#include "questionnaire/questionnaire_state.h"
#include "terminal/display.h"
#include "terminal/display_files.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "util/numbers.h"
#include "util/strings.h"
#include "util/text.h"

namespace qg {
namespace {

constexpr std::size_t kDisplayNameWidth = 78;
constexpr std::size_t kShownNameWidth = 50;
constexpr int kSpacerWidth = 21;
// Stands in for a maximum below the minimum, which opens the question to any answer.
constexpr int kOpenTemplateMax = 68;
// Blanks count towards the length, so an answer needs at least 13 characters to reach the card
// check.
constexpr std::size_t kLongestCardAnswerRefused = 12;

// A text field of a record that is in use: neither "~" nor empty.
bool Used(std::string_view field) {
  return !field.empty() && field != "~";
}

struct UserField {
  char digit;
  TextAt field;
};

// Maps the second character of a type U question to the field the answer is compared with. '6' is
// left out because it stores the answer instead of comparing it.
constexpr std::array<UserField, 5> kUserFields{{
    {'1', UserRecord::kName},
    {'2', UserRecord::kCity},
    {'3', UserRecord::kDataPhone},
    {'4', UserRecord::kHomePhone},
    {'5', UserRecord::kComment1},
}};

// The digit that makes type U store its answer in the second comment.
constexpr char kStoreInComment2 = '6';

// The letter is taken in the case it was written, so a lower-case type matches no case in
// JudgeAnswer, nor does the '\0' of an empty type.
char TypeLetter(const QuestionRecord& q) {
  const std::string type = q.answerType();
  return type.empty() ? '\0' : type[0];
}

char TypeDigit(const QuestionRecord& q) {
  const std::string type = q.answerType();
  return type.size() < 2 ? '\0' : type[1];
}

}  // namespace

// The navigator is handed loader_, so the class must go on declaring loader_ before navigator_.
Questionnaire::Questionnaire(DoorFlags& flags, QuestionnaireState& state, Display& display,
                             Input& input, DisplayFiles& displayFiles, UserRecord& user,
                             ErrorReporter& reporter, FileLayer& files, AnswerServices& answers)
    : flags_(flags),
      state_(state),
      display_(display),
      input_(input),
      displayFiles_(displayFiles),
      user_(user),
      reporter_(reporter),
      files_(files),
      answers_(answers),
      loader_(files, reporter, flags, state),
      navigator_(flags, state, loader_, answers) {}

void Questionnaire::AskNextQuestion() {
  if (flags_.logoffRequested || !flags_.noFailure) return;
  loader_.FetchQuestion(state_.questionPosition);
  const QuestionRecord& q = state_.currentQuestion;
  state_.recordQuestion = q.recordQuestion();
  state_.recordAnswer = q.recordAnswer();
  // Has to come before the comment and the answer of the first record, which are recorded further
  // down.
  if (state_.questionPosition == 1) answers_.ChooseAnswerFile();
  if (state_.workLogHeaderPending) answers_.WriteWorkLogHeader();
  // Each step asks for noFailure again, since expanding a display name may have cleared it in the
  // step before.
  if (Used(q.displayFile()) && flags_.noFailure) ShowDisplayFile();
  if (Used(q.comment()) && flags_.noFailure) ShowComment();
  if (Used(q.questionText()) && flags_.noFailure) state_.questionPending = true;
  // Leaving here skips the navigator, so after a failure the position stays on this record.
  if (!flags_.noFailure) return;
  // A shown file is enough to ask: with "~" as its question the prompt then works as a pause after
  // the file.
  if (state_.displayShown || state_.questionPending) {
    AskQuestion();
    state_.displayShown = false;
    state_.questionPending = false;
    state_.spacerLine = true;
  } else {
    // A record that asks nothing earns nothing: the previous answer's upgrade is not applied
    // again with this record's values and flags.
    state_.upgradeRequested = false;
  }
  // Runs for a silent record as well, because this call also moves the position on.
  navigator_.ApplyAnswerEffects();
}

void Questionnaire::ShowDisplayFile() {
  QuestionRecord& q = state_.currentQuestion;
  display_.NewLine();
  state_.displayShown = true;
  std::string name = q.displayFile();
  if (name.find('%') != std::string::npos) {
    // The expanded name replaces the one in the working copy, so the record keeps the name that
    // was resolved.
    name = Cut(ExpandNodeVars(name, reporter_, flags_), kDisplayNameWidth);
    q.SetText(QuestionRecord::kDisplayFile, name);
  }
  // The caller checked noFailure before this method, so finding it cleared here means the
  // expansion failed, and displayShown is taken back.
  if (flags_.noFailure)
    displayFiles_.ShowFile(Cut(name, kShownNameWidth), DisplayMode::Ordinary);
  else
    state_.displayShown = false;
}

void Questionnaire::ShowComment() {
  const std::string comment = state_.currentQuestion.comment();
  answers_.RecordComment(comment);
  display_.NewLine();
  display_.Show("  ");
  display_.ShowLine("$GREEN$" + comment);
  // Makes the question follow its comment directly. AskNextQuestion turns the spacer on again once
  // a question has been asked.
  state_.spacerLine = false;
}

// Shown piece by piece: a whole template of 68 positions is longer, once its colours are
// expanded, than one display text may be.
void Questionnaire::ShowTemplate(int min, int max) {
  // Needs min <= max, which AskQuestion sees to. Equal values give asterisks alone; 0 and 68 give
  // 68 dashes.
  display_.Show(" ");
  display_.Show("$GREEN$[");
  for (int i = 0; i < min; ++i) display_.Show("$WHITE$*");
  for (int i = min; i < max; ++i) display_.Show("$GREEN$-");
  display_.ShowLine("$GREEN$]");
}

void Questionnaire::ReadAnswerLine(const QuestionRecord& q, std::string& typed,
                                   std::size_t maxLength) {
  if (!IsCardQuestion(q)) {
    input_.ReadLine(typed, maxLength);
    return;
  }
  Output& out = display_.output();
  // Capture is held while the keys are echoed, so the digits reach the caller's screen but not the
  // capture file. The masked line is written there afterwards, if a capture is open.
  out.HoldCapture(true);
  input_.ReadLine(typed, maxLength);
  out.HoldCapture(false);
  if (out.host().CaptureOpen()) out.host().WriteCapture(MaskCardNumber(typed));
}

void Questionnaire::AskQuestion() {
  if (flags_.logoffRequested) return;
  QuestionRecord& q = state_.currentQuestion;
  int min = DigitsValue16(q.minLength());
  int max = DigitsValue16(q.maxLength());
  // Clears what the previous question earned, so that the navigator acts on this answer alone.
  // logoffAfterDialog is not cleared here and stays set once earned.
  state_.answerAccepted = false;
  state_.upgradeRequested = false;
  state_.skipUpgrade = false;
  state_.branchRequested = false;
  state_.cardChecked = false;

  int attempts = 0;
  bool lineLost = false;
  std::string typed;
  do {
    if (state_.spacerLine) display_.ShowLine(std::string(kSpacerWidth, ' '));
    ++attempts;
    display_.Show("  ");
    display_.ShowLine("$GREEN$" + q.questionText());
    // A minimum of 5 with a maximum of 0 becomes 0 to 68. The minimum of 0 then accepts whatever
    // is typed, and the maximum above 0 still gets the answer recorded.
    if (min > max) {
      min = 0;
      max = kOpenTemplateMax;
    }
    if (min != 0 || max != 0) ShowTemplate(min, max);
    display_.Show("  ");
    typed.clear();
    // With both lengths 0 this reads a single character, enough for a pause.
    ReadAnswerLine(q, typed, static_cast<std::size_t>(max) + 1);
    // Answer and parameter are both upper-cased, so that the checks ignore case. The answer as
    // typed is put back after the loop.
    state_.answerText = UpperCased(typed);
    q.SetText(QuestionRecord::kParameter, UpperCased(q.parameter()));
    // The caller is gone (carrier, time limit): nothing is judged or said any more.
    if (flags_.logoffRequested) {
      lineLost = true;
      break;
    }
    state_.answerAccepted = JudgeAnswer(min);
    if (!state_.answerAccepted) {
      display_.NewLine();
      display_.ShowLine(kUnacceptable);
      display_.NewLine();
    }
  } while (!state_.answerAccepted && !flags_.logoffRequested && attempts < kMaxAttempts);

  state_.answerText = typed;
  // Applies to an accepted tenth answer too: the count decides, not the judgement.
  if (attempts == kMaxAttempts) state_.answerText = kExcessiveErrors;
  // What a lost line left in the answer is not the caller's answer and must not replace a
  // comment field of the caller's record.
  if (!lineLost) StoreComment();
  // Must come before the tenth attempt requests the logoff below, or the notice would not be
  // recorded. An answer of type Z that ended the call is not recorded, since logoffRequested is
  // already set.
  if (!flags_.logoffRequested && (min > 0 || max > 0)) answers_.RecordAnswer();
  if (attempts == kMaxAttempts) flags_.logoffRequested = true;
}

// An empty parameter counts as not contained: with it G and W earn nothing, K and X earn whatever
// the record offers, and Z ends the call.
bool Questionnaire::Contained() const {
  return Contains(state_.answerText.str(), state_.currentQuestion.parameter());
}

// Sets requests without applying them. A record with neither flag earns nothing, and then the
// logoff is not requested either.
void Questionnaire::EarnUpgradeOrBranch(bool alsoLogOff) {
  const QuestionRecord& q = state_.currentQuestion;
  if (q.upgrade()) {
    state_.upgradeRequested = true;
    if (alsoLogOff) state_.logoffAfterDialog = true;
  }
  if (q.branch()) {
    state_.branchRequested = true;
    if (alsoLogOff) state_.logoffAfterDialog = true;
  }
}

bool Questionnaire::JudgeAnswer(int min) {
  // Comes before the type is looked at, so with a minimum of 0 even an unknown type is accepted,
  // and nothing is earned.
  if (min <= 0) return true;
  const std::string& answer = state_.answerText.str();
  if (answer.size() < static_cast<std::size_t>(min)) return false;
  // Looks at the first min characters: with a minimum of 3, "   x" is blank and "  xyz" is not.
  const bool notBlank = !flags_.logoffRequested && NotBlank(answer, min);
  switch (TypeLetter(state_.currentQuestion)) {
    case 'B':
      return notBlank;
    case 'C':
      if (!notBlank || flags_.logoffRequested || !AllDigits(answer)) return false;
      // A number below the parameter is still a valid answer: 99 against 100 is accepted and earns
      // nothing.
      if (NumberAtLeast(answer, state_.currentQuestion.parameter())) EarnUpgradeOrBranch(false);
      return true;
    case 'D':
      return notBlank && !flags_.logoffRequested && AllPhoneChars(answer);
    case 'G':
      if (Contained()) EarnUpgradeOrBranch(true);
      return true;
    case 'K':
      if (!Contained()) EarnUpgradeOrBranch(true);
      return true;
    case 'L':
      // A blank answer is refused before the list is opened. Otherwise the check accepts whether
      // or not a line matches, and a match decides what is earned. Type M works the same way.
      return notBlank && CheckAnswerList();
    case 'M':
      return notBlank && CheckChoices();
    case 'N':
      return true;
    case 'R':
      if (!notBlank) return false;
      if (!Contained()) {
        // The branch is requested directly instead of through EarnUpgradeOrBranch, which would
        // also request the upgrade that this answer forbids.
        state_.skipUpgrade = true;
        if (state_.currentQuestion.branch()) state_.branchRequested = true;
      }
      return true;
    case 'U':
      return notBlank && CheckUserField();
    case 'V':
      if (!notBlank || answer.size() <= kLongestCardAnswerRefused) return false;
      // The outcome of the check does not decide acceptance: a number with a wrong check digit is
      // accepted but earns nothing.
      answers_.CardCheck(answer);
      return true;
    case 'W':
      if (!notBlank) return false;
      if (Contained()) EarnUpgradeOrBranch(false);
      return true;
    case 'X':
      if (!notBlank) return false;
      if (!Contained()) EarnUpgradeOrBranch(false);
      return true;
    case 'Z':
      if (!Contained())
        flags_.logoffRequested = true;
      else
        EarnUpgradeOrBranch(false);
      return true;
    default:
      return false;
  }
}

bool Questionnaire::CheckAnswerList() {
  state_.answerAccepted = true;
  const std::string parameter = state_.currentQuestion.parameter();
  const std::size_t at = parameter.find(".LST");
  // The extension counts from the second character on: "COLORS.LST" stays as it is, while ".LST"
  // has no name before it and becomes ".LST.LST".
  state_.listFileName = at != std::string::npos && at >= 1 ? parameter : parameter + ".LST";
  if (state_.listFileName.str().find('%') != std::string::npos) {
    state_.listFileName = ExpandNodeVars(state_.listFileName, reporter_, flags_);
    if (!flags_.noFailure) return true;
  }
  TextFile list = files_.dos_assign(state_.listFileName);
  const int result = list.OpenForReading();
  if (!reporter_.Report(static_cast<std::int16_t>(result), state_.listFileName,
                        ErrorReporter::kReading)) {
    flags_.noFailure = false;
    // Accepting the answer keeps the caller from being asked again about a file that cannot be
    // read; noFailure stops the questionnaire instead.
    return true;
  }
  const std::string& answer = state_.answerText.str();
  bool match = false;
  std::string line;
  while (!match && list.ReadLine(line, kMaxText)) {
    UpperCase(line);
    // Either text may hold the other: "DARK RED" holds the line "RED", and the line "GREEN SEA"
    // holds the answer "GREEN". An empty line matches nothing.
    match = Contains(answer, line) || Contains(line, answer);
  }
  list.Close();
  if (match) EarnUpgradeOrBranch(false);
  return true;
}

bool Questionnaire::CheckChoices() {
  state_.answerAccepted = true;
  state_.branchFromChoice = false;
  state_.choiceFileName = state_.currentQuestion.parameter();
  if (!loader_.ReadChoiceFile()) return true;
  const std::string& answer = state_.answerText.str();
  bool match = false;
  // Stops at the first match, which leaves the matching record in currentChoice for the code after
  // the loop.
  for (std::int32_t i = 1; i <= state_.choices.Count() && !match && !flags_.logoffRequested; ++i) {
    loader_.FetchChoice(i);
    const std::string text = state_.currentChoice.choiceText();
    // The choice's text is not upper-cased, unlike the answer, so letters in lower case cannot
    // match. A "~" anywhere in the text matches every answer.
    match = Contains(answer, text) || text.find('~') != std::string::npos;
  }
  if (!match) return true;
  const ChoiceRecord& choice = state_.currentChoice;
  if (choice.upgrade()) state_.upgradeRequested = true;
  if (choice.branch()) {
    state_.branchFromChoice = true;
    state_.branchRequested = true;
  }
  navigator_.ApplyChoiceUpgrade();
  // The choice's upgrade has just been applied. A request left standing would make the navigator
  // apply the question's own values as well.
  state_.upgradeRequested = false;
  return true;
}

bool Questionnaire::CheckUserField() {
  const std::string& answer = state_.answerText.str();
  const char digit = TypeDigit(state_.currentQuestion);
  // Decided for the open case: the answer is stored and accepted, since a question that can
  // never be answered would log every caller off.
  if (digit == kStoreInComment2) {
    // The answer is still in upper case at this point, so "my words" is stored as "MY WORDS".
    user_.Set(UserRecord::kComment2, answer);
    return true;
  }
  for (const UserField& f : kUserFields) {
    if (f.digit != digit) continue;
    // The record's fields come back padded with blanks, so the answer is padded to the same width
    // and must match in full: "JOHN" does not pass for "JOHN DOE".
    return PadRight(answer, static_cast<int>(f.field.width)) == user_.Get(f.field);
  }
  return false;
}

void Questionnaire::StoreComment() {
  const char letter = TypeLetter(state_.currentQuestion);
  const char digit = TypeDigit(state_.currentQuestion);
  // For type U the digit names the field compared, so U1 and U2 must not overwrite a comment.
  if (letter == 'U' || (digit != '1' && digit != '2')) return;
  std::string text = state_.answerText.str();
  // The comment field receives the masked form of a card number, not the digits typed.
  if (letter == 'V') text = answers_.CardTextForRecord(text);
  user_.Set(digit == '1' ? UserRecord::kComment1 : UserRecord::kComment2, text);
}

}  // namespace qg
