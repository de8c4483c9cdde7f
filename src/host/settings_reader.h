#pragma once
// The line reader of the board's positional settings files (PCBOARD.DAT and the lists the
// sysop's features read). One file is open at a time; every reader consumes exactly one line,
// and at the end of the data every reader sees the line made of the single character Ctrl-Z.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dosfile/file_layer.h"
#include "util/control_chars.h"
#include "util/saved.h"

namespace qg {

class SettingsReader {
 public:
  static constexpr std::size_t kBufferSize = 8704;
  static constexpr std::size_t kMaxLine = 255;

  // warn shows and logs the "?READBAS: openfile" warning (ShowAndLog of the caller log, shown).
  SettingsReader(FileLayer& files, std::function<void(std::string_view)> warn);
  ~SettingsReader();
  SettingsReader(const SettingsReader&) = delete;
  SettingsReader& operator=(const SettingsReader&) = delete;

  // Opens name (cut to 65) for line reading and sets the open flag; an empty name only clears
  // it. A file still open is named in the warning and closed. Never fails by itself; the read
  // buffer comes from dos_getmem, whose failure ends the program.
  void openfile(std::string_view name);
  bool isOpen() const { return open_; }
  // Nothing more to read: no file, the end of the data, or a Ctrl-Z next.
  bool endfile();
  void closefile();

  // The line cut to width - 1 characters.
  std::string readraw(std::size_t width);
  // readraw; unless it is the Ctrl-Z line: leading blanks and control characters removed, and
  // when the comment character occurs, the text cut before it and trimmed at its end.
  std::string readtext(std::size_t width);
  // readraw (10) as a decimal number after leading blanks; anything else makes it 0.
  std::int16_t readint();
  // The line begins with "-" or "Y".
  bool readswitch();
  // readraw (255) as a heap-held text.
  SavedText readsaved();
  // readtext (255) n times; the last line skipped stays in skipped().
  void skiplines(int n);

  const std::string& skipped() const { return skipped_; }
  int lineCounter() const { return lineCounter_; }

  // "#" until the prompt translation first reads its file, ";" from then on.
  char commentChar = '#';

 private:
  std::string NextLine();
  bool Fill();

  FileLayer& files_;
  std::function<void(std::string_view)> warn_;
  int handle_ = -1;
  bool open_ = false;
  bool dataEnded_ = true;
  MemoryBlock buffer_;
  std::size_t pos_ = 0;
  std::size_t held_ = 0;
  std::string currentName_;
  std::string skipped_;
  int lineCounter_ = 0;
};

// readint's rule on one line: a decimal number (a sign allowed) after leading blanks; any other
// character, a trailing blank included, or a value outside 16 bits makes the value 0.
std::int16_t SettingsInteger(std::string_view line);

}  // namespace qg
