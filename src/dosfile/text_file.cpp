/*
 * Buffered text input and output over the file layer's handles. Opening ends in Opened, which
 * resets the buffer state and turns the handle into an I/O result; Write then fills the buffer and
 * Flush empties it, while ReadLine and AtEnd draw on Fill. One buffer serves both directions,
 * held_ counting its bytes and pos_ marking the next to read, so mode_ decides who may touch it.
 * Output is complete only after Close, which the destructor also calls.
 */
#include "dosfile/text_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dosfile/dos_names.h"
#include "dosfile/file_layer.h"

namespace qg {

TextFile::TextFile(FileLayer& files, std::string_view name)
    : files_(&files), name_(PrepareDosName(name)) {
  files.SetCurrentFileName(name_);
}

// The source is left closed with handle -1, so its destructor does not close the handle now owned
// here. Output not yet flushed moves along in the buffer.
TextFile::TextFile(TextFile&& other) noexcept
    : files_(other.files_),
      name_(std::move(other.name_)),
      handle_(std::exchange(other.handle_, -1)),
      mode_(std::exchange(other.mode_, Mode::kClosed)),
      ioResult_(other.ioResult_),
      pos_(other.pos_),
      held_(other.held_),
      ended_(other.ended_) {
  std::memcpy(buffer_, other.buffer_, sizeof buffer_);
}

TextFile::~TextFile() {
  Close();
}

int TextFile::Opened(int handle, Mode mode) {
  handle_ = handle;
  pos_ = 0;
  held_ = 0;
  ended_ = false;
  if (handle == -1) {
    mode_ = Mode::kClosed;
    // A code of 0 also becomes 65535, so a failed open never answers success. Only an unreported
    // failure, such as 2 for a missing file, passes its own code on.
    ioResult_ = files_->lastFailureReported() || files_->lastFailure() == 0 ? kReportedOpenFailure
                                                                            : files_->lastFailure();
  } else {
    mode_ = mode;
    ioResult_ = 0;
  }
  return ioResult_;
}

int TextFile::OpenForReading() {
  Close();
  return Opened(files_->dos_open(name_, kOpenRead), Mode::kReading);
}

int TextFile::Rewrite() {
  Close();
  return Opened(files_->dos_creat(name_), Mode::kWriting);
}

int TextFile::Append() {
  Close();
  if (!files_->dos_exists(name_)) return Opened(files_->dos_creat(name_), Mode::kWriting);
  // Opened for reading as well, because the search for the end of the text reads the file.
  int result = Opened(files_->dos_open(name_, kOpenReadWrite), Mode::kWriting);
  if (result == 0) PositionAtTextEnd();
  return result;
}

// The end of the text: the start of the run of Ctrl-Z marks that ends the file, or the end of
// the file when it ends in none. The file is read backwards a block at a time while the run
// goes on, so that padding longer than a block is overwritten whole. Bytes after a Ctrl-Z
// that is followed by other bytes are kept: appending never overwrites data.
void TextFile::PositionAtTextEnd() {
  std::int32_t size = files_->dos_lseek(handle_, 0, kSeekEnd);
  if (size <= 0) {
    files_->dos_lseek(handle_, 0, kSeekStart);
    return;
  }
  std::int32_t end = size;
  // The start of the block that holds the last byte: size 300 gives 299 / 128 * 128 = 256, and
  // size 128 gives 0 rather than an empty block at 128.
  std::int32_t blockStart = ((size - 1) / static_cast<std::int32_t>(kBufferSize)) *
                            static_cast<std::int32_t>(kBufferSize);
  while (blockStart >= 0) {
    char block[kBufferSize];
    std::int32_t got = -1;
    if (files_->dos_lseek(handle_, blockStart, kSeekStart) == blockStart) {
      got = files_->dos_read(handle_, block, kBufferSize);
    }
    if (got <= 0) {
      end = size;  // an unreadable end: appending at the end of the file is the safe choice
      break;
    }
    std::int32_t run = std::min(got, end - blockStart);
    while (run > 0 && block[run - 1] == kCtrlZ) --run;
    // For "OLD" and 300 marks, end goes from 303 to 256, to 128 and then to 3, where the run stops
    // at 'D'.
    end = blockStart + run;
    if (run > 0 || blockStart == 0) break;
    blockStart -= static_cast<std::int32_t>(kBufferSize);
  }
  files_->dos_lseek(handle_, end, kSeekStart);
}

int TextFile::Close() {
  if (handle_ == -1) return ioResult_;
  // Must come before the handle and mode are reset, since Flush writes through the handle.
  if (mode_ == Mode::kWriting) Flush();
  files_->dos_close(handle_);
  handle_ = -1;
  mode_ = Mode::kClosed;
  return ioResult_;
}

void TextFile::Flush() {
  if (held_ == 0) return;
  std::int32_t written = files_->dos_write(handle_, buffer_, held_);
  if (written != static_cast<std::int32_t>(held_)) ioResult_ = kWriteFailed;
  // Emptied even after a failed write: a buffer left full would give Write no room, and its loop
  // would not end.
  held_ = 0;
}

void TextFile::Write(std::string_view bytes) {
  if (mode_ != Mode::kWriting) {
    if (ioResult_ == 0) ioResult_ = mode_ == Mode::kReading ? kNotOpenForOutput : kNotOpen;
    return;
  }
  while (!bytes.empty()) {
    // With 100 bytes held, 200 more go in as 28, 128 and 44; the first two parts each fill the
    // buffer and flush it.
    std::size_t n = std::min(bytes.size(), kBufferSize - held_);
    std::memcpy(buffer_ + held_, bytes.data(), n);
    held_ += n;
    bytes.remove_prefix(n);
    if (held_ == kBufferSize) Flush();
  }
}

void TextFile::WriteLine(std::string_view bytes) {
  Write(bytes);
  Write("\r\n");
}

bool TextFile::Fill() {
  if (ended_) return false;
  std::int32_t got = files_->dos_read(handle_, buffer_, kReadBlock);
  pos_ = 0;
  held_ = got > 0 ? static_cast<std::size_t>(got) : 0;
  // A failed read counts as the end of the data, just like an empty one.
  if (held_ == 0) ended_ = true;
  return held_ > 0;
}

bool TextFile::AtEnd() {
  if (mode_ != Mode::kReading) return true;
  if (pos_ == held_ && !Fill()) return true;
  if (buffer_[pos_] == kCtrlZ) {
    ended_ = true;
    return true;
  }
  return false;
}

bool TextFile::ReadLine(std::string& line, std::size_t maxLength) {
  line.clear();
  if (mode_ != Mode::kReading) {
    if (ioResult_ == 0) ioResult_ = mode_ == Mode::kWriting ? kNotOpenForInput : kNotOpen;
    return false;
  }
  if (AtEnd()) return false;
  for (;;) {
    // Data that ends without a line end still gives its last line; the next call returns false.
    if (pos_ == held_ && !Fill()) return true;
    char c = buffer_[pos_];
    if (c == kCtrlZ) {
      ended_ = true;
      return true;
    }
    ++pos_;
    if (c == '\n') return true;
    if (c == '\r') {
      // A CR may be the last byte of a block, so the next block is fetched to see whether an LF
      // belongs to it. Any other byte stays for the next line.
      if ((pos_ < held_ || Fill()) && buffer_[pos_] == '\n') ++pos_;
      return true;
    }
    if (line.size() < maxLength) line.push_back(c);
  }
}

}  // namespace qg
