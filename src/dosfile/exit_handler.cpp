#include "dosfile/exit_handler.h"

#include "dosfile/fatal.h"
#include "dosfile/runtime_error.h"
#include "util/halt.h"

namespace qg {

int RunGuarded(FatalPath& fatal, const std::function<int()>& body) {
  RuntimeErrorInfo failure;
  try {
    return body();
  } catch (const Halt& halt) {
    return halt.exitCode;
  } catch (...) {
    failure = ClassifyCurrentException();
  }
  // Reported outside the handler, so the failed exception is released before the report.
  try {
    fatal.FatalError(RuntimeErrorText(failure));
  } catch (const Halt& halt) {
    return halt.exitCode;
  } catch (...) {
  }
  return kFatalExitCode;
}

}  // namespace qg
