#include "host/capture.h"

#include "util/dates.h"

namespace qg {

Capture::Capture(FileLayer& files, DebugText* localScreen)
    : files_(files), localScreen_(localScreen) {}

Capture::~Capture() {
  if (isOpen()) CloseCapture();
}

bool Capture::OpenCapture(std::string_view name) {
  CloseCapture();
  file_.emplace(files_.dos_assign(name));
  bool opened = file_->Append() == 0;
  if (!opened) file_.reset();
  files_.setDebugging(opened);
  if (opened) files_.SetDebugText(this);
  return opened;
}

void Capture::CloseCapture() {
  if (file_) {
    // A failure to write the rest is reported on the local screen, not into this file.
    files_.SetDebugText(localScreen_);
    file_->Close();
    file_.reset();
  }
  files_.setDebugging(false);
  files_.SetDebugText(localScreen_);
}

void Capture::WriteFirstLine(const Clock& clock, std::string_view speedText,
                             std::string_view fullNameText) {
  std::string line = DateText(clock) + " " + TimeText(clock) + " (";
  line.append(speedText).append(") ").append(fullNameText);
  WriteLine(line);
}

void Capture::Write(std::string_view text) {
  if (!isOpen()) return;
  // A failing write reports on the debug text, which is this file: the report goes to the
  // local screen instead of coming back here.
  files_.SetDebugText(localScreen_);
  file_->Write(text);
  files_.SetDebugText(this);
}

void Capture::WriteLine(std::string_view line) {
  Write(std::string(line) + "\r\n");
}

}  // namespace qg
