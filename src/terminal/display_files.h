#pragma once
// Display files: the sysop's text files (usually with ANSI colour) shown at fixed points and on
// request. The variant for the caller is chosen by security level, colour and language; lines
// are shown with macro expansion and page pauses; help files are organised in topics the
// caller browses from the "More:" prompt.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dosfile/file_layer.h"

namespace qg {

class Display;
class Input;
struct DoorFlags;
struct InputSettings;

// How a display file's lines are treated.
enum class DisplayMode {
  Ordinary = 1,  // macros expanded unless switched off; the control lines $NOMACS$, $HELPFILE$
  // A first ";" shown as a blank; macros always expanded. Shown while the caller is logged
  // off: no page pauses, and only the caller's line going (the carrier lost) ends it early.
  Closing = 2,
  Help = 4,  // as ordinary, with help topics
};

// The file names tried for name, in their order: for each suffix ("G" and the language, "G",
// the language, none; the "G" ones only with colour) the security variant, then the name with
// the suffix.
std::vector<std::string> DisplayFileCandidates(std::string_view name, bool ansiColor,
                                               std::string_view language, std::int16_t security);

// The security variant of a name: the first three characters of the base name replaced by the
// security level as three digits, when the base name is long enough (more than minLength
// characters) and its third character is above "9". Empty when the rule does not apply.
std::string SecurityVariant(std::string_view name, std::int16_t security, std::size_t minLength);

class DisplayFiles {
 public:
  // The read buffer: large blocks, so that a long file costs few reads (the largest free
  // memory block is large, so the quarter of it never makes the buffer smaller).
  static constexpr std::size_t kBufferSize = 32768;
  static constexpr std::size_t kLongLine = 200;
  static constexpr std::size_t kMaxTopicPath = 40;

  // Registers ShowHelp and DisplayRequest with the input's prompts for the lifetime of this.
  DisplayFiles(Display& display, Input& input, FileLayer& files, const DoorFlags& flags,
               const InputSettings& settings);
  ~DisplayFiles();
  DisplayFiles(const DisplayFiles&) = delete;
  DisplayFiles& operator=(const DisplayFiles&) = delete;

  void ShowFile(std::string_view name, DisplayMode mode = DisplayMode::Ordinary);
  void ShowHelp(std::string_view name) { ShowFile(name, DisplayMode::Help); }
  // A display file asked for through a prompt translation: shown when it exists and the
  // file-access check allows it, otherwise rejected in the caller log.
  void DisplayRequest(std::string_view name);

  // The first existing candidate; empty when none exists.
  std::string ChooseFile(std::string_view name);

  // Whether a display file is read one byte at a time, as its plain runs and colour codes read
  // whole must read it (a yardstick for the faster reading; off unless asked for).
  void ReadByteByByte(bool on) { byteByByte_ = on; }

 private:
  class Showing;

  // The check before a line: the page pause, or for the closing screen the carrier.
  bool DisplayStops(DisplayMode mode);

  Display& display_;
  Input& input_;
  FileLayer& files_;
  const DoorFlags& flags_;
  const InputSettings& settings_;
  bool byteByByte_ = false;
};

}  // namespace qg
