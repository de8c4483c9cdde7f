#pragma once
// The texts of qgset --help, qgset build --help, qgset dump --help,
// qgset demo --help and qgset check --help.

#include <string_view>

namespace qg {

std::string_view GeneralHelp();
std::string_view BuildHelp();
std::string_view DumpHelp();
std::string_view DemoHelp();
std::string_view CheckHelp();

// The example sources that qgset build --help shows, as their files hold them: a question set
// (SURVEY.toml) and a choice file (COLOURS.toml).
std::string_view ExampleQuestionSet();
std::string_view ExampleChoiceFile();

}  // namespace qg
