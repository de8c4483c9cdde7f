#pragma once
// The door's report of a failed operation on one of its own files (configuration,
// questionnaire files, answer files, logs, USERS.SYS). Lower layers see only this interface;
// door control implements it with the QUIZGATE.ERR file.
//
// Use: set errorCode from the outcome of the operation (0 for success, otherwise a DOS, I/O,
// critical, run-time or door-defined number), then ask ReportError whether all went well.

#include <cstdint>
#include <string_view>

namespace qg {

class ErrorReporter {
 public:
  // Operation indications.
  static constexpr char kReading = '1';
  static constexpr char kWriting = '2';

  virtual ~ErrorReporter() = default;

  // Answers true when errorCode is 0 (nothing is written); otherwise records an entry naming
  // the file and the operation and answers false.
  virtual bool ReportError(std::string_view fileName, char operation) = 0;

  // Sets errorCode and reports in one step.
  bool Report(std::int16_t code, std::string_view fileName, char operation) {
    errorCode = code;
    return ReportError(fileName, operation);
  }

  // The door's one error code, set just before ReportError.
  std::int16_t errorCode = 0;
};

}  // namespace qg
