/*
 * Turns a settings file into lines and typed values through one read buffer. openfile takes the
 * handle and the buffer, Fill reloads the buffer, NextLine assembles a line from it, and readraw
 * cuts that line for the typed readers built on top. Running out of data is a state and not an
 * error: dataEnded_ stays set until the next successful open, and until then reads yield the
 * Ctrl-Z line.
 */
#include "host/settings_reader.h"

#include "util/paths.h"
#include "util/strings.h"

namespace qg {

SettingsReader::SettingsReader(FileLayer& files, std::function<void(std::string_view)> warn)
    : files_(files), warn_(std::move(warn)) {}

SettingsReader::~SettingsReader() {
  closefile();
}

void SettingsReader::openfile(std::string_view name) {
  std::string n = NameAsKept(name, 65);
  if (n.empty()) {
    open_ = false;
    return;
  }
  // A held buffer, not open_, marks a file as still open, because an empty name clears open_ but
  // leaves the handle and buffer in place.
  if (!buffer_.empty()) {
    if (warn_) warn_("?READBAS: openfile " + n + " during " + currentName_ + "!");
    // The file still open is closed rather than left holding its handle and buffer.
    closefile();
  }
  // Set only after the warning, which has to name the previous file.
  currentName_ = NameAsKept(n);
  handle_ = files_.dos_open(n, kOpenRead);
  open_ = handle_ >= 0;
  // A failed open takes no buffer, so the next openfile gives no warning.
  if (!open_) return;
  files_.dos_getmem(buffer_, kBufferSize);
  pos_ = held_ = 0;
  dataEnded_ = false;
  lineCounter_ = 1;
}

// Only peeks: it may refill the buffer but never moves pos_, so the next read still gets the whole
// line.
bool SettingsReader::endfile() {
  if (!open_ || dataEnded_) return true;
  if (pos_ >= held_ && !Fill()) return true;
  return buffer_.data()[pos_] == static_cast<std::uint8_t>(kCtrlZ);
}

void SettingsReader::closefile() {
  if (handle_ >= 0) files_.dos_close(handle_);
  handle_ = -1;
  open_ = false;
  dataEnded_ = true;
  pos_ = held_ = 0;
  files_.dos_freemem(buffer_);
}

// Overwrites the buffer, so it may be called only when pos_ has reached held_. A read error ends
// the data just as the end of the file does.
bool SettingsReader::Fill() {
  if (dataEnded_ || handle_ < 0 || buffer_.empty()) return false;
  std::int32_t n = files_.dos_read(handle_, buffer_.data(), buffer_.size());
  if (n <= 0) {
    dataEnded_ = true;
    return false;
  }
  pos_ = 0;
  held_ = static_cast<std::size_t>(n);
  return true;
}

// CR is dropped wherever it stands, LF ends the line, Ctrl-Z ends the data; a line keeps at
// most 255 characters (the rest of a longer line is passed over).
std::string SettingsReader::NextLine() {
  std::string line;
  // Tells an empty line from the end of the data: a bare line end sets it and returns an empty
  // text, while no character at all returns the Ctrl-Z line.
  bool any = false;
  for (;;) {
    if (pos_ >= held_ && !Fill()) break;
    std::uint8_t c = buffer_.data()[pos_];
    // The Ctrl-Z is not consumed, and text before it is still returned: "tw", Ctrl-Z, "o" gives
    // "tw" now and the Ctrl-Z line on the next read.
    if (c == static_cast<std::uint8_t>(kCtrlZ)) {
      dataEnded_ = true;
      break;
    }
    ++pos_;
    any = true;
    if (c == '\r') continue;
    if (c == '\n') break;
    if (line.size() < kMaxLine) line.push_back(static_cast<char>(c));
  }
  if (!any) return std::string(1, kCtrlZ);
  ++lineCounter_;
  return line;
}

std::string SettingsReader::readraw(std::size_t width) {
  std::string line = (!open_ || dataEnded_) ? std::string(1, kCtrlZ) : NextLine();
  // A width of 10 keeps nine characters. A width of 0 or 1 keeps none, which empties even the
  // Ctrl-Z line.
  std::size_t keep = width > 0 ? width - 1 : 0;
  if (line.size() > keep) line.resize(keep);
  return line;
}

std::string SettingsReader::readtext(std::size_t width) {
  std::string s = readraw(width);
  // Has to come before TrimLeft, which removes control characters and would turn the end mark into
  // an empty line.
  if (s.size() == 1 && s[0] == kCtrlZ) return s;
  TrimLeft(s);
  auto cut = s.find(commentChar);
  if (cut != std::string::npos) {
    s.resize(cut);
    TrimRight(s);
  }
  return s;
}

std::int16_t SettingsInteger(std::string_view line) {
  std::size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  std::string_view rest = line.substr(i);
  bool negative = rest[0] == '-';
  if (rest[0] == '-' || rest[0] == '+') rest.remove_prefix(1);
  if (rest.empty()) return 0;
  std::int32_t v = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
    // Checked at each digit, so v cannot overflow however long the number is. 32768 is let through
    // here because it is valid after a minus sign; the check below refuses it when positive.
    if (v > 32768) return 0;  // beyond a 16-bit setting
  }
  if (negative) v = -v;
  if (v > 32767) return 0;
  return static_cast<std::int16_t>(v);
}

std::int16_t SettingsReader::readint() {
  return SettingsInteger(readraw(10));
}

bool SettingsReader::readswitch() {
  // Nothing is trimmed, so a blank before the minus sign makes the switch off.
  std::string s = readraw(255);
  return !s.empty() && (s[0] == '-' || s[0] == 'Y');
}

SavedText SettingsReader::readsaved() {
  SavedText t;
  savestr(t, readraw(255));
  return t;
}

void SettingsReader::skiplines(int n) {
  // Uses readtext, so the text kept is already trimmed and cut at the comment character. With n at
  // 0 the earlier text stays.
  for (int i = 0; i < n; ++i) skipped_ = readtext(255);
}

}  // namespace qg
