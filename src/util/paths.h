#pragma once
// Path pieces in the DOS form the board's files use ("C:\PCB\GEN\NEWS"). A DOS name is at most
// 50 characters; a host (Linux) path is kept whole, since a cut path names another file.

#include <string>
#include <string_view>

namespace qg {

std::string FileNameOf(std::string_view path);
std::string DirOf(std::string_view path);
// A name starting with "/" is a host (Linux) path rather than a DOS name.
bool IsHostPath(std::string_view name);
// A DOS name cut to the characters DOS had room for; a host path whole.
inline constexpr std::size_t kDosNameWidth = 50;
std::string NameAsKept(std::string_view name, std::size_t dosWidth = kDosNameWidth);
// A DOS name in upper case; a host path as it is, since Linux file names have their case.
std::string DosNameCase(std::string_view name);
// directory, a "\" unless it already ends in one, and the name, in upper case. In a host
// directory the separator is "/" and the case is kept.
std::string JoinPath(std::string_view dir, std::string_view name);
// The three texts one after the other, in upper case unless the first is a host path.
std::string JoinPath3(std::string_view a, std::string_view b, std::string_view c);

}  // namespace qg
