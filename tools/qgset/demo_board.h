#pragma once
// qgset demo: a small, complete board written into a directory, so that the door can be tried
// in a local call and a sysop has a working example to change.
//
//   DIR/PCB/PCBOARD.DAT      version 14.1 (classic mode: no USERS.SYS), its paths on drive C:
//   DIR/PCB/MAIN/USERS       four callers, record 1 the sysop (at a newcomer's level)
//   DIR/QUIZ/QUIZGATE.CFG    the door's configuration; the door runs with DIR/QUIZ as its
//                            current directory, where it looks for the question sets,
//                            CARD.CAN and its work log
//   DIR/QUIZ/*.toml          the questionnaire's sources, and the .DTA and .MNU built from them
//
// Drive C: is DIR: the door and qgset check are run with DOSDRIVE_C=DIR.

#include <string>
#include <string_view>
#include <vector>

namespace qg {

// The door's names of the demo board's files, as its configuration and PCBOARD.DAT write them.
struct DemoBoardNames {
  static constexpr std::string_view kSystemDir = "C:\\PCB";
  static constexpr std::string_view kConfigFile = "QUIZGATE.CFG";  // in the door's directory
  static constexpr std::string_view kDoorDir = "QUIZ";             // under DIR
  static constexpr std::string_view kUpgradeLog = "C:\\QUIZ\\UPGRADE.LOG";
  static constexpr std::string_view kUsersFile = "C:\\PCB\\MAIN\\USERS";
  static constexpr std::string_view kAnswerDir = "C:\\QUIZ\\ANSWERS";
};

// Writes the board into dir (created when missing; files of the same names are replaced).
// Answers false with the complaints in problems when a file could not be written.
bool WriteDemoBoard(const std::string& dir, std::vector<std::string>& problems);

}  // namespace qg
