#pragma once
// The one way the program ends from deep inside: the fatal path and close-down throw Halt,
// which only main (and tests) catch. Nothing else may catch it.

namespace qg {

struct Halt {
  int exitCode;
};

}  // namespace qg
