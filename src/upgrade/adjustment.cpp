/*
 * Works out what a setting's text makes of a number. The sum is formed in 64 bits, where a 32-bit
 * number plus or minus a 16-bit value cannot overflow, and is narrowed only afterwards.
 */
#include "upgrade/adjustment.h"

#include <algorithm>
#include <limits>

#include "dosfile/door_flags.h"
#include "util/numbers.h"

namespace qg {

std::int32_t ClampToField(std::int64_t value, std::int64_t lowest, std::int64_t highest) {
  // The cast loses nothing as long as both ends fit in 32 bits; lowest must not exceed highest,
  // which std::clamp requires.
  return static_cast<std::int32_t>(std::clamp(value, lowest, highest));
}

std::int32_t ApplyAdjustment(std::int32_t current, std::string_view adjustment) {
  const char first = adjustment.empty() ? '\0' : adjustment.front();
  const std::int64_t value = DigitsValue16(adjustment);
  std::int64_t result;
  if (first == '+') {
    result = std::int64_t{current} + value;
  } else if (first == '-') {
    result = std::int64_t{current} - value;
  } else if (adjustment.find('~') != std::string_view::npos) {
    // The sign was tested earlier, so a tilde decides only in unsigned text: "1~" leaves 20 at 20.
    result = current;
  } else {
    result = value;
  }
  return ClampToField(result, std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max());
}

std::int32_t ApplyAdjustment(const DoorFlags& flags, std::int32_t current,
                             std::string_view adjustment) {
  if (flags.logoffRequested) return current;
  return ApplyAdjustment(current, adjustment);
}

}  // namespace qg
