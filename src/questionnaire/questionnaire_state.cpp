/*
 * Maps an index to one of six separately named fields of differing widths, so both switches must
 * keep the same case order.
 */
#include "questionnaire/questionnaire_state.h"

#include "dosfile/runtime_error.h"

namespace qg {

std::string UpgradeSettings::Get(std::size_t i) const {
  switch (i) {
    case 0:
      return newSecurityLevel.str();
    case 1:
      return timeLimit.str();
    case 2:
      return downloadLimit.str();
    case 3:
      return extraDownload.str();
    case 4:
      return registrationPeriod.str();
    case 5:
      return expiredSecurityLevel.str();
  }
  // Index 6 or more lands here, as does a negative one, which converts to a huge std::size_t.
  throw RangeError();
}

void UpgradeSettings::Set(std::size_t i, std::string_view text) {
  switch (i) {
    case 0:
      newSecurityLevel = text;
      return;
    case 1:
      timeLimit = text;
      return;
    case 2:
      downloadLimit = text;
      return;
    case 3:
      extraDownload = text;
      return;
    case 4:
      registrationPeriod = text;
      return;
    case 5:
      expiredSecurityLevel = text;
      return;
  }
  // No field has been assigned on this path, so the settings stay unchanged.
  throw RangeError();
}

}  // namespace qg
