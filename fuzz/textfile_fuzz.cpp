// Arbitrary bytes as a text file: read line by line through the text-file device, then
// appended to. Lines never hold line ends or Ctrl-Z nor exceed their limit, and appending
// keeps every byte before the end of the text.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "dosfile/file_layer.h"
#include "dosfile/text_file.h"
#include "support/scratch_dir.h"
#include "util/clock.h"

namespace {

const std::string& FuzzFile() {
  static const qg::test::ScratchDir scratch("fuzz-textfile");
  static const std::string path = scratch.File("TEXT.TXT");
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t limit = data[0];
  const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string& path = FuzzFile();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  qg::ManualClock clock;
  qg::SilentText text;
  qg::FileLayer files(clock, &text);

  std::size_t readable = content.find('\x1a');
  if (readable == std::string::npos) readable = content.size();
  {
    qg::TextFile file = files.dos_assign(path);
    if (file.OpenForReading() != 0) std::abort();
    std::string line;
    std::size_t lines = 0;
    while (file.ReadLine(line, limit)) {
      if (line.size() > limit) std::abort();
      if (line.find_first_of("\r\n\x1a") != std::string::npos) std::abort();
      if (++lines > content.size() + 1) std::abort();
    }
    if (!file.AtEnd()) std::abort();
  }
  {
    qg::TextFile file = files.dos_assign(path);
    if (file.Append() != 0) std::abort();
    file.Write("END");
    if (file.Close() != 0) std::abort();
  }
  const std::string after = ReadAll(path);
  std::size_t at = after.rfind("END");
  if (at == std::string::npos || at < readable || at > content.size()) std::abort();
  if (after.compare(0, at, content, 0, at) != 0) std::abort();
  for (std::size_t i = at; i < content.size(); ++i) {
    if (content[i] != '\x1a') std::abort();  // only end-of-file marks are overwritten
  }
  return 0;
}
