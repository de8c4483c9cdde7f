#pragma once
// The debug text of the file layer and its two plain forms.

#include <string_view>

namespace qg {

// Where error reports and existence traces go: the local screen, or the capture file while
// it is open. The sink adds its own line end and ignores its own failures.
class DebugText {
 public:
  virtual ~DebugText() = default;
  virtual void WriteLine(std::string_view line) = 0;
};

// The debug text of a door without a console: standard error.
class StandardErrorText final : public DebugText {
 public:
  void WriteLine(std::string_view line) override;
};

// A debug text that goes nowhere: for a tool that reports in its own words.
class SilentText final : public DebugText {
 public:
  void WriteLine(std::string_view) override {}
};

// Writes text to standard error whole; a failure is ignored, as there is nowhere left to say it.
void WriteStandardError(std::string_view text);

}  // namespace qg
