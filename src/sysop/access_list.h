#pragma once
// The board's file-access list as the door reads it: comma-separated fields (directory, file
// specification, security level, password) taken one after the other from the settings-file
// reader, and the match of a file specification with wildcards against a file name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/control_chars.h"

namespace qg {

class SettingsReader;

// Reads the fields of a list opened with the settings-file reader. A field starts after
// blanks; one whose first character is the reader's comment character skips the rest of its
// line and is read again from the next. It runs up to a "," (consumed) or the end of its line;
// what lies beyond the field's width is dropped. A line end only ends the field it meets, so a
// line of too few fields lends the next line's first fields. At the end of the data a field
// reads as the single character Ctrl-Z.
class AccessListFields {
 public:
  static constexpr std::size_t kPathWidth = 65;
  static constexpr std::size_t kNumberWidth = 10;

  explicit AccessListFields(SettingsReader& reader) : reader_(reader) {}

  // Nothing more to read: no line begun and the reader at its end.
  bool AtEnd();
  // At most 65 characters, upper case, one trailing "\" dropped.
  std::string ReadPathField();
  // At most 10 characters, read as the 16-bit value of their digits.
  std::int16_t ReadNumberField();

 private:
  std::string ReadField(std::size_t width);
  bool TakeLine();

  SettingsReader& reader_;
  std::string line_;
  std::size_t pos_ = 0;
  bool haveLine_ = false;
};

// The file-name pattern match of the list: "?" stands for one character of the name, "*" for
// any run of them. A specification beginning with "*" matches every name when it is "*.*", and
// a name without an extension when it is "*.". Otherwise at most 12 characters of each are
// compared, the name in upper case and ended by one blank as its end mark (unless it already
// ends in one): a "*" that meets the end mark is no match ("ABC*" does not match "ABC").
bool NameMatches(std::string_view specification, std::string_view name);

}  // namespace qg
