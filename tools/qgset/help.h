#pragma once
// The texts of qgset --help, qgset build --help and qgset dump --help.

#include <string_view>

namespace qg {

std::string_view GeneralHelp();
std::string_view BuildHelp();
std::string_view DumpHelp();

}  // namespace qg
