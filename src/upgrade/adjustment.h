#pragma once
// The one rule by which a setting changes a number: "~" leaves it, a leading "+" or "-" adds or
// subtracts the setting's value, anything else sets the number to that value. The value of a
// setting is the 16-bit signed form of its digits alone (DigitsValue16): "1,5" and "15" both
// give 15, and a setting without digits gives 0, so an empty setting sets the number to 0.

#include <cstdint>
#include <string_view>

namespace qg {

struct DoorFlags;

// The number changed by the adjustment text. The sum is kept within 32 bits (a result beyond
// them stands at the nearest end instead of wrapping).
std::int32_t ApplyAdjustment(std::int32_t current, std::string_view adjustment);

// The same, except that nothing changes once logoffRequested is set.
std::int32_t ApplyAdjustment(const DoorFlags& flags, std::int32_t current,
                             std::string_view adjustment);

// A result brought into the range of the field that receives it.
std::int32_t ClampToField(std::int64_t value, std::int64_t lowest, std::int64_t highest);

}  // namespace qg
