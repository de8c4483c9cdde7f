#pragma once
// Environment lookups.

#include <string>
#include <string_view>

namespace qg {

// name is given with a final "=" ("PCBNODE="): cut to 20 characters, its last character
// dropped, and the variable of the remaining name looked up; its value (at most 128
// characters) or empty.
std::string EnvValue(std::string_view nameWithEquals);

// The variable's value, in upper case, equals "ON". name is given without "=".
bool EnvIsOn(std::string_view name);

}  // namespace qg
