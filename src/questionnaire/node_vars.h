#pragma once
// The node's names in the sysop's file names: %PCBNODE%, %PCBDRIVE% and %PCBDIR% stand for the
// values of the environment variables that PCBoard's node batch files set, so that one
// configuration and one questionnaire serve every node of a board.

#include <string>
#include <string_view>

namespace qg {

class ErrorReporter;
struct DoorFlags;

// The text with each of the three names replaced by its variable's value (at most 10
// replacements per name, at most 255 characters in all). A name whose variable is empty or
// unset stays in the text and is reported as a write failure of the text (codes 105, 15 and 3),
// which clears noFailure. Other names, and a "%" on its own, are left alone.
std::string ExpandNodeVars(std::string_view text, ErrorReporter& reporter, DoorFlags& flags);

}  // namespace qg
