/*
 * Reads and writes fields in place in the record's byte image, where a Field serves as the byte
 * offset; texts also need their width from the caller.
 */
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

}  // namespace qg
