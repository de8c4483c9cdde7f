#pragma once
// Texts of the PC character set written as TOML strings that read back as the same bytes.

#include <string>
#include <string_view>

namespace qg {

// A TOML string for the bytes: a literal string ('C:\PCB\X') when the text holds a backslash
// and nothing that needs an escape, else a basic string in which quotes, backslashes, the
// control bytes and the no-break space (byte 255) are escapes and bytes from 128 are their
// Unicode characters.
std::string TomlString(std::string_view bytes);

}  // namespace qg
