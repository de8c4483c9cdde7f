#pragma once
// Path pieces in the DOS form the board's files use ("C:\PCB\GEN\NEWS"). Results are at most
// 50 characters.

#include <string>
#include <string_view>

namespace qg {

std::string FileNameOf(std::string_view path);
std::string DirOf(std::string_view path);
// directory, a "\" unless it already ends in one, and the name, in upper case.
std::string JoinPath(std::string_view dir, std::string_view name);
std::string JoinPath3(std::string_view a, std::string_view b, std::string_view c);

}  // namespace qg
