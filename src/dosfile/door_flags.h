#pragma once
// The flags of the call that every layer tests or sets. One instance per door. Every step of
// the door begins by testing logoffRequested and does nothing when it is set.

namespace qg {

struct DoorFlags {
  // The caller is to be logged off: time up, carrier lost, the sysop or an answer ended it.
  bool logoffRequested = false;
  // The dialog is over (declined at the intro, or told "already registered").
  bool dialogFinished = false;
  // No failure was reported during the call.
  bool noFailure = true;
  // The error report file was written since this was last cleared.
  bool errorLogged = false;
  // The configuration (and the questionnaire file last opened) was read.
  bool configLoaded = false;
  // PCBoard 14.5 with its USERS.SYS door file.
  bool usersSysMode = false;
  // PCBoard 14.0 to 14.2, or 14.5 without a readable USERS.SYS.
  bool classicUserMode = false;
  // The time limit is not enforced (configuration, or the sysop's chat).
  bool timeCheckSuspended = false;
};

}  // namespace qg
