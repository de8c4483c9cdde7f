#pragma once
// UTF-8, the form of qgset's sources and of the node's terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace qg {

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t cp);

// Decodes the code point at the front of valid UTF-8 text; *length receives its byte count.
char32_t DecodeUtf8(std::string_view text, std::size_t* length);

}  // namespace qg
