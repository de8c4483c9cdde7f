#pragma once
// A scratch directory for one test: made fresh under TMPDIR (/tmp when it is unset), removed
// with everything in it afterwards, with small helpers for the files in it by their names
// relative to it. Header-only, so that benchmarks and fuzz targets can use it as well.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qg::test {

// Where scratch directories are made: TMPDIR when it is set, else /tmp.
inline std::string ScratchRoot() {
  const char* dir = ::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

class ScratchDir {
 public:
  // The directory is qg-<purpose>-XXXXXX in base, the scratch root unless a test needs another
  // file system.
  explicit ScratchDir(std::string_view purpose = "test", std::string_view base = {}) {
    std::string pattern = (base.empty() ? ScratchRoot() : std::string(base)) + "/qg-" +
                          std::string(purpose) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("no scratch directory could be made as " + pattern);
    }
    path_ = pattern;
  }
  ~ScratchDir() {
    // A test may have taken the rights away to see a refusal.
    ::chmod(path_.c_str(), 0700);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(std::string_view rel) const { return path_ + "/" + std::string(rel); }

  void MakeDir(std::string_view rel) const {
    std::error_code ec;
    std::filesystem::create_directories(File(rel), ec);
  }
  // Writes bytes as the file rel, making the directories above it.
  void Write(std::string_view rel, std::string_view bytes) const {
    const std::filesystem::path file = File(rel);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The bytes of the file rel; empty when it cannot be read.
  std::string Read(std::string_view rel) const {
    std::ifstream in(File(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Whether rel names anything, a link that leads nowhere included.
  bool Exists(std::string_view rel) const {
    struct stat st {};
    return ::lstat(File(rel).c_str(), &st) == 0;
  }
  // The names in the directory rel ("" for the scratch directory itself).
  std::vector<std::string> List(std::string_view rel = "") const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(rel.empty() ? path_ : File(rel), ec)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::string path_;
};

// The process's working directory moved into a directory for a scope, and back afterwards.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& dir)
      : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path old_;
};

// A scratch directory that is the working directory while it lasts.
class ScratchWorkDir : public ScratchDir {
 public:
  explicit ScratchWorkDir(std::string_view purpose = "test") : ScratchDir(purpose), cwd_(path()) {}

 private:
  WorkingDirectory cwd_;
};

}  // namespace qg::test
