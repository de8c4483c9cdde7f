#pragma once
// The line reader of the board's positional settings files (PCBOARD.DAT and the lists the
// sysop's features read). One file is open at a time; every reader consumes exactly one line,
// and at the end of the data every reader sees the line made of the single character Ctrl-Z.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "util/saved.h"

namespace qg {

class FileLayer;

class SettingsReader {
 public:
  static constexpr char kCtrlZ = 26;
  static constexpr std::size_t kBufferSize = 8704;

  // warn shows and logs the "?READBAS: openfile" warning (the caller log is a host service).
  SettingsReader(FileLayer& files, std::function<void(std::string_view)> warn);
  ~SettingsReader();

  // Opens name for line reading; sets the open flag. Never fails by itself.
  void openfile(std::string_view name);
  bool isOpen() const { return open_; }
  bool endfile();
  void closefile();

  std::string readraw(std::size_t width);
  std::string readtext(std::size_t width);
  std::int16_t readint();
  bool readswitch();
  SavedText readsaved();
  void skiplines(int n);

  // The last line skipped stays here until the buffer is reused.
  const std::string& skipped() const { return skipped_; }
  int lineCounter() const { return lineCounter_; }
  const std::string& currentName() const { return currentName_; }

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
  std::vector<std::uint8_t> buffer_;
  std::size_t pos_ = 0;
  std::size_t held_ = 0;
  std::string currentName_;
  std::string skipped_;
  int lineCounter_ = 0;
};

// Reads a line with readint's rule: a decimal number after leading blanks, any other character
// (a trailing blank included) making the value 0.
std::int16_t SettingsInteger(std::string_view line);

}  // namespace qg
