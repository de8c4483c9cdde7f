#pragma once
// The credit card check of a type V answer: the sysop's list of cancelled cards (CARD.CAN),
// runs of five equal digits, the check digit (Luhn, mod 10), and the card kind by its first
// digit against the kinds the question accepts. Whatever it finds, the answer counts as
// acceptable; the outcome is shown to the caller and kept in cardMessage, which the answer
// files record after the answer.
//
// The check works on the number as typed; MaskCardNumber gives the form in which a number may
// be written anywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qg {

class Clock;
class Display;
class ErrorReporter;
class FileLayer;
struct DoorFlags;
struct QuestionnaireState;

inline constexpr std::string_view kCancelledCardFile = "CARD.CAN";
inline constexpr std::int32_t kCardVerifyWaitMs = 10000;

// The recorded texts of the outcomes.
inline constexpr std::string_view kCardCancelledText = "Credit Card number rejected";
inline constexpr std::string_view kCardRunText = "Invalid credit card number entered";
inline constexpr std::string_view kCardCheckDigitText =
    "Could NOT verify this number with any card type.";
inline constexpr std::string_view kCardNotAcceptedText =
    "Credit card type is not accepted on this system.";
inline constexpr std::string_view kAmexText = "Card was verified as a valid Amex Card Number.";
inline constexpr std::string_view kVisaText = "Card was verified as a valid VISA Card Number.";
inline constexpr std::string_view kMastercardText =
    "Card was verified as a valid Mastercard Number.";

// The digits of a text, in order; every other character dropped.
std::string CardDigits(std::string_view text);

// The first digit of the number formed by the digits among the first 20 characters of text,
// when its last digit is the right check digit; nothing otherwise (also for no digits).
std::optional<char> CardKind(std::string_view text);

// Whether text holds a run of five equal digits 1 to 9 as typed (a separator breaks a run;
// zeros are not tested).
bool HasRunOfFive(std::string_view text);

// The number with its middle digits replaced by "*": of 13 digits or more the first six and
// the last four are kept (4111 11** **** 1111); of fewer, only the last four. Every other
// character stays where it is.
std::string MaskCardNumber(std::string_view text);

class CardChecker {
 public:
  CardChecker(QuestionnaireState& q, DoorFlags& flags, FileLayer& files, ErrorReporter& reporter,
              Display& display, Clock& clock);

  // The check of a type V answer (upper case, as typed, separators included). Sets
  // answerAccepted, cardChecked, cardMessage, cardCancelled and, for an accepted kind, the
  // upgrade and branch the record's flags ask for.
  void CardCheck(std::string_view answer);
  // Sets cardCancelled when a line of CARD.CAN has exactly these digits. A list that cannot
  // be opened is reported (kind "1") and cancels nothing.
  void CheckCancelledCards(std::string_view digits);

 private:
  void Outcome(std::string_view recorded, std::string_view shown1, std::string_view shown2 = {});
  void JudgeKind(std::string_view answer);

  QuestionnaireState& q_;
  DoorFlags& flags_;
  FileLayer& files_;
  ErrorReporter& reporter_;
  Display& display_;
  Clock& clock_;
};

}  // namespace qg
