#pragma once
// The file-access check of display files a caller asks for through a prompt translation: the
// board's file-access list gives, for directories and file specifications, the security level
// a caller needs and an optional password.

#include <cstdint>
#include <string>
#include <string_view>

namespace qg {

class DoorLayer;

class FileAccess {
 public:
  static constexpr std::size_t kPasswordWidth = 20;

  explicit FileAccess(DoorLayer& door) : door_(door) {}

  // Whether the caller may see file, by the first line of list that names its directory (or
  // any directory) and matches its name; no such line allows it. A list that cannot be opened
  // ends the door with the can't-open report 701.
  bool FileAccessAllowed(std::string_view file, std::string_view list);
  // The security and password test of one line of the list. A refusal for security, or a wrong
  // password, is shown and logged; the password typed is never part of any message.
  bool PasswordGate(std::string_view shownName, std::int16_t level, std::string_view password);

 private:
  bool PasswordAccepted(std::string_view shownName, std::string_view password);
  // A refusal waits for Enter, unless the caller is an expert or the page is not counting.
  void ExpertPause();

  DoorLayer& door_;
};

}  // namespace qg
