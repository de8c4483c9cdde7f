/*
 * Supplies the bytes of a file one at a time as keystrokes. Toggle opens or closes the file, and
 * NextKeystroke hands out the buffer and has Fill load the next block once pos_ reaches held_. A
 * handle_ of -1 means that no file is in use.
 */
#include "sysop/keystroke_file.h"

#include <string>

#include "host/door_layer.h"
#include "util/control_chars.h"

namespace qg {

namespace {}  // namespace

KeystrokeFile::~KeystrokeFile() {
  Close();
}

void KeystrokeFile::Toggle() {
  if (inUse()) {
    Close();
    return;
  }
  door_.display().NewLine();
  door_.input().AskPrompt("Input from what file:", "(Enter)=none? ");
  Text<255>& answers = door_.terminalState().stackedAnswers;
  if (answers.empty()) return;
  const std::string name = answers.str();
  FileLayer& files = door_.files();
  if (files.dos_exists(name)) {
    handle_ = files.dos_open(name, kOpenRead);
    pos_ = held_ = 0;
  }
  // Cleared whether or not the file exists, so the name does not stay behind as a stacked answer.
  answers.clear();
}

int KeystrokeFile::NextKeystroke() {
  if (!inUse()) return kNoKeystroke;
  if (pos_ == held_ && !Fill()) {
    Close();
    return kNoKeystroke;
  }
  const std::uint8_t key = buffer_[pos_++];
  if (key == kCtrlZ) {
    Close();
    return kNoKeystroke;
  }
  return key;
}

bool KeystrokeFile::Fill() {
  const std::int32_t got = door_.files().dos_read(handle_, buffer_, kBufferSize);
  pos_ = 0;
  // A failed read counts as no data and so closes the file like its end.
  held_ = got > 0 ? static_cast<std::size_t>(got) : 0;
  return held_ > 0;
}

void KeystrokeFile::Close() {
  if (handle_ == -1) return;
  door_.files().dos_close(handle_);
  handle_ = -1;
  pos_ = held_ = 0;
}

}  // namespace qg
