#pragma once
// A board on disk for tests of door start-up: drive C: is a fresh temporary directory (which is
// also made the current directory), PCBoard's system directory is C:\PCB with PCBOARD.DAT,
// PCBOARD.SYS and, in C:\PCB\MAIN, the USERS file and the caller log. The environment the
// door reads is set for the length of the test and put back afterwards.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/board_fixtures.h"
#include "support/scratch_dir.h"

namespace qg::test {

// Environment variables set or unset for a test; each is put back as it was.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void Set(const std::string& name, const std::string& value) {
    Save(name);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Save(name);
    ::unsetenv(name.c_str());
  }

 private:
  void Save(const std::string& name) {
    if (saved_.count(name)) return;
    const char* v = ::getenv(name.c_str());
    saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

class DoorBoard {
 public:
  static constexpr std::string_view kSystemDir = "C:\\PCB";

  DoorBoard() {
    for (const char* name : {"COMDEV", "CAPFILE", "PRODEBUG", "RETRY_COUNT", "COMSPEC", "LPTDEV",
                             "COMBASE", "COMIRQ", "PCB", "OVCRT", "PCBNODE", "LINEMODE"}) {
      env.Unset(name);
    }
    env.Set("DOSDRIVE_C", dir.path());
    users.resize(2);
  }
  DoorBoard(const DoorBoard&) = delete;
  DoorBoard& operator=(const DoorBoard&) = delete;

  // Writes the board's files as the fields say; a file named in skip is left out.
  void Write(const std::vector<std::string>& skip = {}) const {
    auto wanted = [&](std::string_view name) {
      for (const auto& s : skip)
        if (s == name) return false;
      return true;
    };
    std::filesystem::create_directories(dir.File("PCB/MAIN"));
    if (wanted("PCBOARD.DAT")) dir.Write("PCB/PCBOARD.DAT", PcboardDat(datLines));
    if (wanted("PCBOARD.SYS")) dir.Write("PCB/PCBOARD.SYS", PcboardSys(caller));
    if (wanted("USERS")) {
      std::string all;
      for (const auto& u : users) all += UserRecordBytes(u);
      dir.Write("PCB/MAIN/USERS", all);
    }
  }

  std::string CallerLog() const { return dir.Read("PCB/MAIN/CALLER"); }
  // The caller-log line of a text as the log holds it: 62 characters and CR LF.
  static std::string LogLine(std::string_view text) {
    std::string line(text.substr(0, 62));
    line.resize(62, ' ');
    return line + "\r\n";
  }

  ScratchDir dir{"board"};
  ScopedEnv env;
  std::vector<std::string> datLines = PcboardDatLines();
  CallerSys caller;
  std::vector<UserFields> users;

 private:
  WorkingDirectory cwd_{dir.path()};
};

}  // namespace qg::test
