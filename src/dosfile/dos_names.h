#pragma once
// DOS file names on the host.
//
//   X:\DIR\NAME   the directory named by the environment variable DOSDRIVE_X, then DIR/NAME
//   \DIR\NAME     on drive C
//   DIR\NAME      relative to the current directory
//   /host/path    a host path, used as it is
//
// Backslashes become slashes. Each component of a DOS name is taken as written when it exists,
// else matched without regard to case (a..z only) with the entries of its directory; a final
// component that matches nothing keeps its spelling, so that new files get the name as given.
// A missing directory component, or a drive without a mapping, is "path not found" (3).

#include <string>
#include <string_view>

namespace qg {

// Trailing blanks and control characters (codes 0 to 32) removed.
std::string PrepareDosName(std::string_view name);

struct DosPath {
  // The host file; with error 3 for a missing directory, the path that was tried.
  std::string hostPath;
  int dosError = 0;        // 0, or 3 when a directory is missing or the drive is not mapped
  char unmappedDrive = 0;  // the drive (upper case) whose DOSDRIVE_X is not set
};

// Maps a prepared, non-empty DOS name.
DosPath MapDosName(std::string_view dosName);

// For a sysop's report about a file the board names in DOS form: " (" and where the name
// leads on this machine (the host path tried, made absolute), or which DOSDRIVE_X variable its
// drive lacks, and ")". Empty for an empty name and for a host path, which says it already.
std::string HostNameNote(std::string_view dosName);

}  // namespace qg
