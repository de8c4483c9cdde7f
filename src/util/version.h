#pragma once
// The program's version, as --version prints it and the package is named. The build reads it
// from here, so it is written in one place.

#include <string>
#include <string_view>

namespace qg {

inline constexpr std::string_view kProgramVersion = "3.12";

// What program --version prints: its name, the version, the copyright and the licence.
inline std::string VersionLines(std::string_view program) {
  std::string lines(program);
  lines.append(" (QuizGate) ").append(kProgramVersion).append("\n");
  lines.append("Copyright (c) 2026 The QuizGate developers\n");
  lines.append("This is free software under the MIT licence (the file LICENSE).\n");
  return lines;
}

}  // namespace qg
