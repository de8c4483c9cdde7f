#pragma once
// The capture file of a debugging call: a copy of everything shown to the caller, and the
// file layer's debug text while it is open.

#include <optional>
#include <string>
#include <string_view>

#include "dosfile/file_layer.h"
#include "dosfile/text_file.h"
#include "util/clock.h"

namespace qg {

class Capture final : public DebugText {
 public:
  // localScreen is the debug text of the local screen, given back on close (null: standard
  // error).
  Capture(FileLayer& files, DebugText* localScreen);
  ~Capture() override;
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  // Opens name for appending (created when missing). The capture flag and debugging become
  // whether it opened; while open, the debug text goes to it.
  bool OpenCapture(std::string_view name);
  // Closes the file when open; the capture flag and debugging go off, the debug text back to
  // the local screen.
  void CloseCapture();
  bool isOpen() const { return file_ && file_->isOpen(); }

  // The first line: MM-DD-YY, a blank, HH:MM, " (", the speed text, ") " and the full name.
  void WriteFirstLine(const Clock& clock, std::string_view speedText,
                      std::string_view fullNameText);
  // The output routines' copy of what the caller is shown.
  void Write(std::string_view text);
  // The debug text: one line and CR LF.
  void WriteLine(std::string_view line) override;

 private:
  FileLayer& files_;
  DebugText* localScreen_;
  std::optional<TextFile> file_;
};

}  // namespace qg
