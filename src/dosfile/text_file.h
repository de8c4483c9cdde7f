#pragma once
// The text-file device: every text file of the door (settings files, the caller log, answer
// files, logs) opened, read and written through the file layer, with its retries and reports.
// Writes collect in a 128-byte buffer, written when full and on close; reads take 4 KB blocks.
//
// Reading: a line ends at CR LF, LF or a lone CR; Ctrl-Z ends the data; a line longer than the
// reader's limit is cut and the rest of it skipped.
//
// I/O results: 0 for success; after a failed open the DOS error (2 for a missing file) or
// 65535 after a reported error; 101 once a write of this opening failed; 103 for a file not
// open, 104 for reading a file open for writing, 105 for writing a file open for reading.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/control_chars.h"
#include "util/text.h"

namespace qg {

class FileLayer;

class TextFile {
 public:
  static constexpr std::size_t kBufferSize = 128;
  // Reading takes larger blocks: a settings file is read in one or two.
  static constexpr std::size_t kReadBlock = 4096;
  static constexpr int kReportedOpenFailure = 65535;
  static constexpr int kWriteFailed = 101;
  static constexpr int kNotOpen = 103;
  static constexpr int kNotOpenForInput = 104;
  static constexpr int kNotOpenForOutput = 105;

  // Assigned to name (made the current file name), closed.
  TextFile(FileLayer& files, std::string_view name);
  ~TextFile();  // closes, writing what the buffer holds
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&&) = delete;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Each answers the I/O result; an open file is closed first.
  int OpenForReading();
  int Rewrite();
  // Opens an existing file for writing at the end of its text (a trailing Ctrl-Z mark is
  // overwritten), or creates it when missing.
  int Append();
  int Close();

  // The next line without its line end; false at the end of the data.
  bool ReadLine(std::string& line, std::size_t maxLength = kMaxText);
  // End of the data: nothing more to read, or the next byte is Ctrl-Z.
  bool AtEnd();
  void Write(std::string_view bytes);
  // bytes followed by CR LF.
  void WriteLine(std::string_view bytes);

  bool isOpen() const { return handle_ != -1; }
  bool writing() const { return mode_ == Mode::kWriting; }
  int ioResult() const { return ioResult_; }
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }

 private:
  enum class Mode { kClosed, kReading, kWriting };

  int Opened(int handle, Mode mode);
  bool Fill();
  void Flush();
  void PositionAtTextEnd();

  FileLayer* files_;
  std::string name_;
  int handle_ = -1;
  Mode mode_ = Mode::kClosed;
  int ioResult_ = 0;
  char buffer_[kReadBlock] = {};
  std::size_t pos_ = 0;
  std::size_t held_ = 0;
  bool ended_ = false;
};

}  // namespace qg
