#pragma once
// The command line of qgset: build, dump, demo and check, their options and their exit statuses.

#include <ostream>
#include <string>
#include <vector>

namespace qg {

inline constexpr int kQgsetDone = 0;
inline constexpr int kQgsetInputErrors = 1;
inline constexpr int kQgsetUsage = 2;

// Runs qgset with its arguments (the program's name left out) and answers the exit status.
int RunQgset(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qg
