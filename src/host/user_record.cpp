#include "host/user_record.h"

#include "util/le_bytes.h"
#include "util/numbers.h"

namespace qg {

std::string UserRecord::Text(Field f, std::size_t width) const {
  return GetFixed(&bytes_[f], width);
}

void UserRecord::SetText(Field f, std::size_t width, std::string_view text) {
  PutFixed(&bytes_[f], width, text);
}

std::uint16_t UserRecord::Word(Field f) const {
  return GetU16(&bytes_[f]);
}

void UserRecord::SetWord(Field f, std::uint16_t v) {
  PutU16(&bytes_[f], v);
}

std::int32_t UserRecord::Counter(Field f) const {
  return MbfDoubleToLong(&bytes_[f]);
}

std::string ShownDate(std::string_view d) {
  std::string s(d.substr(0, 6));
  s.resize(6, ' ');
  return s.substr(2, 2) + "-" + s.substr(4, 2) + "-" + s.substr(0, 2);
}

std::string ShownKilobytes(const std::uint8_t mbf[8]) {
  std::int32_t k = MbfDoubleToLong(mbf) / 1024;
  return (LongText(k) + "k").substr(0, 8);
}

}  // namespace qg
