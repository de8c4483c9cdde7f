/*
 * Judges a typed card number and leaves the verdict in the shared questionnaire state, where the
 * recording of the answer finds cardMessage. CardCheck goes from the cancelled-card list to the
 * run of equal digits, then to the check digit and the kind of card, and the first objection ends
 * it. Only a kind that the question accepts can request the upgrade or the branch. The masking for
 * files works on the text alone and needs no check beforehand.
 */
#include "questionnaire/card_check.h"

#include <array>

#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"
#include "dosfile/file_layer.h"
#include "dosfile/text_file.h"
#include "questionnaire/questionnaire_state.h"
#include "terminal/display.h"
#include "util/dates.h"
#include "util/strings.h"

namespace qg {
namespace {

// Counts separators too: 16 digits in groups of four take 19 characters.
constexpr std::size_t kCheckedCharacters = 20;
constexpr std::size_t kCardLineLength = 255;
constexpr std::size_t kShortestCardNumber = 13;
constexpr std::size_t kKeptHead = 6;
constexpr std::size_t kKeptTail = 4;

constexpr std::string_view kRejectedLine = "$RED$Credit Card number rejected";
constexpr std::string_view kInvalidLine = "$RED$Invalid credit number entered";
constexpr std::string_view kNotifyLine = "$RED$Please notify the SysOp.     ";
constexpr std::string_view kVerifyingLine = "$CYAN$Please Wait ... Verifying";
constexpr std::string_view kCheckDigitLine =
    "$RED$     Could NOT verify this number with any card type.";
constexpr std::string_view kVerifiedPrefix = "$YELLOW$     ";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A kind of card by its first digit: the letter that accepts it and the text that says so.
struct KnownKind {
  char firstDigit;
  char letter;
  std::string_view text;
};

constexpr std::array<KnownKind, 3> kKnownKinds{{
    {'3', 'A', kAmexText},
    {'4', 'V', kVisaText},
    {'5', 'M', kMastercardText},
}};

const KnownKind* FindKind(char firstDigit) {
  for (const KnownKind& k : kKnownKinds)
    if (k.firstDigit == firstDigit) return &k;
  return nullptr;
}

}  // namespace

std::string CardDigits(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (IsDigit(c)) digits += c;
  return digits;
}

// Returns the first digit when the check digit (Luhn) fits, otherwise nothing. For 4111 1111 1111
// 1111 the doubled digits give 8 + 7 * 2 = 22 and the others 7, together 29, so the last digit
// must be 1, and the answer is '4'.
std::optional<char> CardKind(std::string_view text) {
  std::string digits = CardDigits(text.substr(0, kCheckedCharacters));
  if (digits.empty()) return std::nullopt;
  int sum = 0;
  bool doubled = true;  // the next-to-last digit is the first one doubled
  for (std::size_t i = digits.size() - 1; i-- > 0;) {
    int d = digits[i] - '0';
    if (doubled) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
    doubled = !doubled;
  }
  int checkDigit = (10 - sum % 10) % 10;
  if (digits.back() - '0' != checkDigit) return std::nullopt;
  return digits.front();
}

// The five digits must be adjacent, so 4111 1111 typed with its blank has no run, while 41111111
// has one. Zeros are not looked for.
bool HasRunOfFive(std::string_view text) {
  for (char d = '1'; d <= '9'; ++d)
    if (text.find(std::string(5, d)) != std::string_view::npos) return true;
  return false;
}

// With 13 or more digits the first six and last four stay; with 5 to 12 only the last four do.
// Four or fewer digits come back unchanged. Separators are skipped without being counted.
std::string MaskCardNumber(std::string_view text) {
  std::size_t count = CardDigits(text).size();
  std::size_t head = count >= kShortestCardNumber ? kKeptHead : 0;
  std::size_t tailStart = count > kKeptTail ? count - kKeptTail : 0;
  std::string masked(text);
  std::size_t index = 0;
  for (char& c : masked) {
    if (!IsDigit(c)) continue;
    if (index >= head && index < tailStart) c = '*';
    ++index;
  }
  return masked;
}

CardChecker::CardChecker(QuestionnaireState& q, DoorFlags& flags, FileLayer& files,
                         ErrorReporter& reporter, Display& display, Clock& clock)
    : q_(q), flags_(flags), files_(files), reporter_(reporter), display_(display), clock_(clock) {}

void CardChecker::CardCheck(std::string_view answer) {
  if (flags_.logoffRequested) return;
  // Results of the previous card question are reset before any verdict.
  q_.answerAccepted = true;
  q_.cardCancelled = false;
  q_.cardChecked = true;
  q_.cardMessage.clear();

  CheckCancelledCards(CardDigits(answer));
  if (q_.cardCancelled) {
    Outcome(kCardCancelledText, kRejectedLine, kNotifyLine);
    return;
  }
  display_.NewLine();
  display_.ShowLine(kVerifyingLine);
  Delay(clock_, kCardVerifyWaitMs);
  if (HasRunOfFive(answer)) {
    Outcome(kCardRunText, kInvalidLine, kNotifyLine);
    return;
  }
  JudgeKind(answer);
  // A cancelled-card list that could not be read is in the error report, but does not end
  // the questionnaire.
  flags_.noFailure = true;
  flags_.errorLogged = false;
}

void CardChecker::JudgeKind(std::string_view answer) {
  std::optional<char> kind = CardKind(answer);
  if (!kind) {
    Outcome(kCardCheckDigitText, kCheckDigitLine);
    return;
  }
  const KnownKind* known = FindKind(*kind);
  if (!known) return;  // a kind the door does not know: no message
  // Upper-cased because the letters in the table are capitals: a parameter "vm" accepts first
  // digits 4 and 5, and a card beginning with 3 gets the not-accepted text. An empty parameter
  // accepts none.
  std::string parameter = UpperCased(q_.currentQuestion.parameter());
  if (parameter.find(known->letter) == std::string::npos) {
    Outcome(kCardNotAcceptedText, std::string(kVerifiedPrefix) + std::string(kCardNotAcceptedText));
    return;
  }
  Outcome(known->text, std::string(kVerifiedPrefix) + std::string(known->text));
  if (q_.currentQuestion.upgrade()) q_.upgradeRequested = true;
  if (q_.currentQuestion.branch()) q_.branchRequested = true;
}

void CardChecker::Outcome(std::string_view recorded, std::string_view shown1,
                          std::string_view shown2) {
  q_.cardMessage = recorded;
  display_.ShowLine(shown1);
  if (!shown2.empty()) display_.ShowLine(shown2);
}

void CardChecker::CheckCancelledCards(std::string_view digits) {
  q_.cardCancelled = false;
  TextFile list = files_.dos_assign(kCancelledCardFile);
  int result = list.OpenForReading();
  // Without a readable list cardCancelled stays false, and the remaining checks go on.
  if (!reporter_.Report(static_cast<std::int16_t>(result), kCancelledCardFile,
                        ErrorReporter::kReading))
    return;
  std::string line;
  while (!q_.cardCancelled && list.ReadLine(line, kCardLineLength)) {
    // A line without digits (a blank line) lists no card.
    std::string listed = CardDigits(line);
    // Both sides are reduced to digits, so a listed number matches however either was spaced. The
    // whole number has to be equal; a part of it is no match.
    if (!listed.empty() && listed == digits) q_.cardCancelled = true;
  }
  list.Close();
}

}  // namespace qg
