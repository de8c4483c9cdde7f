#pragma once
// The door's exit handler: runs the door's body and turns the ways it can end into an exit
// code. A Halt gives its own code; any other exception that escapes is a run-time error of
// the door and becomes the "Runtime error: " report of the fatal path, which ends with 99.

#include <functional>

namespace qg {

class FatalPath;

int RunGuarded(FatalPath& fatal, const std::function<int()>& body);

}  // namespace qg
