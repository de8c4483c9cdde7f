/*
 * Carries out the keys the sysop presses at the node and plugs the features behind them into the
 * door layer. SysopKey is the way in: it clears the input error count, lets DoKey perform the
 * action, then redraws the status area. DoKey either changes the door's shared state (switches,
 * credit, flags) or hands over to a feature such as the chat or the shell. Locking out and
 * disconnecting do not end the call here; they set logoffRequested.
 */
#include "sysop/sysop_features.h"

#include <sys/resource.h>

#include <string>

#include "host/door_layer.h"
#include "terminal/display_files.h"
#include "terminal/key_codes.h"
#include "util/numbers.h"

namespace qg {

SysopFeatures::SysopFeatures(DoorLayer& door, DisplayFiles& displayFiles)
    : door_(door),
      displayFiles_(displayFiles),
      status_(door, printTheCall_),
      chat_(door, displayFiles, status_),
      shell_(door),
      keystrokes_(door),
      nodes_(door, displayFiles),
      access_(door) {
  // Done in the body, when the members are all built, so the door never holds a half-made console.
  door_.SetSysopConsole(this);
}

SysopFeatures::~SysopFeatures() {
  // Runs before the members are destroyed, so the door lets go while they still exist.
  door_.SetSysopConsole(nullptr);
}

void SysopFeatures::SysopKey(std::uint8_t second) {
  door_.fatal().CountInputError(0);
  // The action comes before the redraw, so the status area shows its result, such as a capture
  // file just opened.
  DoKey(second);
  switch (second) {
    case scan::kHome:
      status_.DrawStatus(StatusArea::kKeyHelp);
      break;
    case scan::kPageUp:
      status_.DrawStatus(StatusArea::kConferenceMap);
      break;
    case scan::kPageDown:
      status_.DrawStatus(StatusArea::kCallerDetails);
      break;
    default:
      status_.DrawStatus(StatusArea::kCallStatus);
      break;
  }
}

void SysopFeatures::DoKey(std::uint8_t second) {
  switch (second) {
    case scan::kF2:
      LockOut();
      break;
    case scan::kF3:
      ToggleSwitch(DoorInfo::kPrinterOn);
      break;
    case scan::kF4:
      ToggleSwitch(DoorInfo::kPageBellOn);
      break;
    case scan::kF5:
      shell_.SysopShell();
      break;
    case scan::kF7:
      ToggleSwitch(DoorInfo::kCallerAlarmOn);
      break;
    case scan::kF8:
      Disconnect();
      break;
    case scan::kF9:
      ToggleSwitch(DoorInfo::kDisplayOn);
      break;
    case scan::kF10:
      RunChat();
      break;
    case scan::kUp:
      door_.timeChecks().AddCreditSeconds(kFiveMinutes);
      break;
    case scan::kDown:
      TakeTime();
      break;
    case scan::kAltB:
      ShowMemory();
      break;
    case scan::kAltF:
      ToggleCapture();
      break;
    case scan::kAltI:
      keystrokes_.Toggle();
      break;
    case scan::kAltM:
      RunNodeList();
      break;
    case scan::kAltN:
      ToggleSysopFlag('N');
      break;
    case scan::kAltP:
      TogglePrintTheCall();
      break;
    case scan::kAltX:
      ToggleSysopFlag('X');
      break;
    default:
      // The range check keeps the index within 0..9: Shift-F3 is 86 and Shift-F1 is 84, so it
      // picks answer 2.
      if (second >= scan::kShiftF1 && second <= scan::kShiftF10) {
        CannedAnswer(second - scan::kShiftF1);
      }
      break;
  }
}

// Only a caller on the line can be locked out; at the node the sysop is the caller.
void SysopFeatures::LockOut() {
  if (door_.startFields().localCall) return;
  door_.userRecord().Set(UserRecord::kSecurityLevel, 0);
  door_.callerLog().ShowAndLog("Automatic Lock-Out completed!", true);
  door_.flags().logoffRequested = true;
}

void SysopFeatures::Disconnect() {
  door_.callerLog().ShowAndLog("Automatic Disconnect Completed!", false);
  displayFiles_.ShowFile("PRODUMP");
  door_.flags().logoffRequested = true;
}

void SysopFeatures::ToggleSwitch(SwitchAt field) {
  DoorInfo& info = door_.doorInfo();
  info.Set(field, !info.Get(field));
}

void SysopFeatures::TakeTime() {
  // With 5 minutes or more left the key takes 5; below that it takes 1, so 4 left gives a credit
  // of -1.
  const bool fiveLeft = door_.doorInfo().Get(DoorInfo::kMinutesLeft) >= 5;
  door_.timeChecks().AddCreditSeconds(fiveLeft ? -kFiveMinutes : -kOneMinute);
}

// The figures of the door's memory: the largest block the file layer hands out and the
// process's peak resident size.
void SysopFeatures::ShowMemory() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  door_.console().Write(
      "Largest block: " + LongText(door_.files().dos_maxavail()) +
      " bytes  Peak resident: " + LongText(static_cast<std::int32_t>(usage.ru_maxrss)) + "K\r\n");
}

void SysopFeatures::ToggleCapture() {
  Capture& capture = door_.capture();
  if (capture.isOpen()) {
    capture.CloseCapture();
  } else {
    capture.OpenCapture(door_.fileNames().captureFile);
  }
}

void SysopFeatures::ToggleSysopFlag(char flag) {
  DoorInfo& info = door_.doorInfo();
  // The same key again blanks the flag, while the other key replaces it: 'X' followed by Alt-N
  // leaves 'N'.
  info.Set(DoorInfo::kSysopFlag, info.Get(DoorInfo::kSysopFlag) == flag ? ' ' : flag);
}

// Printing the call prints plain text: the caller's colour goes off with it.
void SysopFeatures::TogglePrintTheCall() {
  printTheCall_ = !printTheCall_;
  // Switching the printing off leaves the colour off; nothing here restores it.
  if (!printTheCall_) return;
  door_.callerValues().ansiColor = false;
  door_.terminalState().ansiColor = false;
  door_.doorInfo().Set(DoorInfo::kGraphicsMode, 'N');
}

void SysopFeatures::CannedAnswer(int index) {
  // The carriage return ends the answer as Enter would. It is added before the cut and so counts
  // towards the 128 characters.
  const std::string answer =
      SavedOr(door_.boardSettings().cannedAnswers[static_cast<std::size_t>(index)]) + "\r";
  door_.terminalState().typeAhead = Cut(answer, kCannedAnswerWidth);
}

void SysopFeatures::RunChat() {
  chat_.SysopChat();
  door_.input().RequestRedraw();
}

void SysopFeatures::RunNodeList() {
  nodes_.NodeList();
  door_.input().RequestRedraw();
}

}  // namespace qg
