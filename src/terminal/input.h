#pragma once
// Line input and prompts: single keys with the keyboard time-out, the line editor, the
// caller's answers (typed ahead and taken word by word), the prompts, the prompt translation
// file, and the page pause ("More:") with "Press (Enter) to continue:".
//
// Keys come from four sources, in this order: the keys the sysop typed while output was sent
// (typeAhead), the sysop's keystroke file, the local keyboard, and the caller's line.
//
// Input is written in four files: input.cpp (the object, the answers, the prompts and the page
// pause), input_keys.cpp (one key), input_line_editor.cpp (the line editor) and
// input_translate.cpp (the prompt translation file).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "terminal/key_codes.h"
#include "terminal/key_waiter.h"
#include "terminal/transfer_table.h"
#include "util/clock.h"
#include "util/control_chars.h"
#include "util/text.h"

namespace qg {

class Console;
class Display;
class FatalPath;
class FileLayer;
class HostHooks;
class Output;
class SerialLine;
class SysopHooks;
struct DoorFlags;
struct TerminalState;

// The settings input reads; start-up fills them from PCBOARD.DAT, PCBOARD.SYS, the caller's
// record and the command line, and keeps them current.
struct InputSettings {
  std::int16_t keyboardTimeoutMinutes = 0;  // 0: no keyboard time-out
  bool allowEscInInput = false;             // ESC may be typed into a line that ends when full
  std::int16_t currentSecurity = 0;         // the caller's security level in force
  std::int16_t pageLength = 0;              // of the caller's record; 5 or less: no page pause
  bool noPagePause = false;                 // the door mode turned the page pause off
  char modeChar = '-';                      // "K" in a local call: no time-left tag at "More:"
};

class Input {
 public:
  static constexpr std::string_view kTranslationFile = "PROXMORE";
  static constexpr std::string_view kMoreHelpFile = "PROMORE";

  // Registers PressEnter as the display's @WAIT@ prompt for the lifetime of the input.
  Input(Display& display, FatalPath& fatal, FileLayer& files, DoorFlags& flags,
        const InputSettings& settings, TransferTable& transfer, Clock& clock, KeyWaiter& waiter);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The display files this input opens: the help of the "More:" prompt (ShowHelp) and the
  // files a translation asks for (DisplayRequest).
  void SetDisplayFiles(std::function<void(std::string_view)> showHelp,
                       std::function<void(std::string_view)> displayRequest);

  // Waits for one key: a character, or kNoKey, kNothing or kCtrlK.
  std::uint8_t GetKey();
  // The last key GetKey delivered came from the node (type-ahead, keystroke file, keyboard),
  // not from the caller's line.
  bool lastKeyLocal() const { return lastKeyLocal_; }
  void KeyboardTimeout();

  // The line editor; text's contents are the starting value. On kNoKey the text becomes that
  // single character.
  void InputLine(Text<255>& text, std::size_t maxLength, bool echo, bool enterWhenFull);
  // InputLine of an emptied text, echo on, not ended when full.
  void ReadLine(std::string& text, std::size_t maxLength);

  // Reads one line into the stacked answers, upper case; erase above 0 wipes the prompt line
  // afterwards, otherwise a line end follows. A final " NS" or ";NS" means non-stop.
  void ReadAnswer(std::int16_t erase);
  void NextAnswer();
  void PushBackAnswer();

  void AskPrompt(std::string_view prompt, std::string_view choices);
  void AskOptional(std::string_view prompt);
  void PressEnter();
  // The page check before a display line: true when the display is to stop.
  bool MorePrompt();
  void TranslateAnswer(std::string_view name);
  // Makes the line editor show its prompt and typed text again.
  void RequestRedraw();

 private:
  struct Editing;

  TerminalState& state();
  Output& output();
  HostHooks& host();
  SysopHooks& sysop();
  Console& console();
  SerialLine& line();

  std::uint8_t TakeKey();
  std::uint8_t WaitForKey();
  std::uint8_t LocalKey();
  void WaitForNextSecond();

  void RedrawLine(const std::string& prompt);
  void SendTyped(const Editing& e);
  void ActOnKey(Editing& e);
  bool AddChar(Editing& e, std::uint8_t c);
  void AddBlanks(Editing& e);
  void EraseTyped(Editing& e);

  bool PagePauseDue();
  [[gnu::noinline]] bool PauseAtPage();
  bool AskMore();
  std::string TranslationFileName(std::string_view name);
  bool FindTranslation(const std::string& fileName, std::string& translation);

  Display& display_;
  FatalPath& fatal_;
  FileLayer& files_;
  DoorFlags& flags_;
  const InputSettings& settings_;
  TransferTable& transfer_;
  Clock& clock_;
  KeyWaiter& waiter_;
  // The display's own, kept at hand for the page check made before every line.
  TerminalState& state_;
  Console& console_;
  HostHooks& host_;
  std::function<void(std::string_view)> showHelp_;
  std::function<void(std::string_view)> displayRequest_;
  bool lastKeyLocal_ = true;
};

}  // namespace qg
