#pragma once
// A text file that the door holds open for appending while the questionnaire runs: the answer
// files, which the nodes of a board share, and the caller's work log. Every piece (a line with
// its CR LF, or a piece of a comma-delimited row) is one write(2) on a descriptor opened with
// O_APPEND, so that the lines of two nodes never tear into each other.

#include <string>
#include <string_view>

namespace qg {

class FileLayer;

class AppendFile {
 public:
  explicit AppendFile(FileLayer& files) : files_(files) {}
  ~AppendFile();  // closes
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Opens the DOS name for appending, creating it when missing; a file already open is closed
  // first. Answers 0 when open, otherwise the DOS error (reported on the debug text, as every
  // failure of the file layer; a missing directory or drive is 3).
  int Open(std::string_view name);
  // The bytes in one write. A failed or short write is reported and ends the program through
  // the run-time I/O failure (IoError, number 101). Nothing happens when the file is not open.
  void Write(std::string_view bytes);
  // line followed by CR LF, in one write.
  void WriteLine(std::string_view line);
  void Close();

  bool isOpen() const { return fd_ != -1; }
  // The name as the board or the sysop wrote it.
  const std::string& name() const { return name_; }

 private:
  FileLayer& files_;
  std::string name_;
  int fd_ = -1;
};

// The caller's work log (LOG.TMP, or LOGn.TMP on a multi-node board): opened before the
// questionnaire by the upgrade layer, written by the questionnaire and the confirmation, closed
// in the exit flow and then appended to the shared upgrade log.
using WorkLog = AppendFile;

}  // namespace qg
