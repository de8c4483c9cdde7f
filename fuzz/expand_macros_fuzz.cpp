// The macro expander over arbitrary texts with every source filled: the result is never longer
// than 255 characters and nothing crashes. The names the expander finds in a text are those a
// search of the text for each name finds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dosfile/message_params.h"
#include "terminal/macros.h"
#include "terminal/terminal_state.h"
#include "util/clock.h"

namespace {

class FullSource final : public qg::MacroSource {
 public:
  std::optional<std::string> Value(qg::Macro m) const override {
    switch (m) {
      case qg::Macro::DailyDownloadBytes:
      case qg::Macro::TotalDownloadBytes:
      case qg::Macro::TotalUploadBytes:
        return std::string("\0\0\0\0\0\x1B\x37\x95", 8);
      case qg::Macro::FullName:
        return std::string("@CITY@ $RED$@USER@");  // a value that names macros, itself too
      case qg::Macro::DownloadLimitK:
        return std::string("2048");
      case qg::Macro::ExpirationDate:
        return std::string("9212");
      default:
        return std::string("12345 $3$ @X1F");
    }
  }
  int HighestConference() const override { return 5; }
  bool IsMember(int conference) const override { return conference % 2 == 0; }
};

class QuietActions final : public qg::MacroActions {
 public:
  std::string ColorCode(int index) override { return "\x1b[" + std::to_string(index) + "m"; }
  void Beep() override {}
  void WaitForEnter() override {}
  void ClearCursorMoved() override {}
  std::uint8_t LocalAttribute() override { return 0x1E; }
  bool KeepBraceTexts() override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qg::TerminalState state;
  state.ansiColor = size > 0 && (data[0] & 1) != 0;
  qg::MessageParams params;
  params.p2 = "@USER@$2$";
  params.p3 = std::string(128, '$');
  params.p5W = 65535;
  params.p7L = -2147483647 - 1;
  qg::ManualClock clock;
  FullSource source;
  QuietActions actions;
  qg::MacroExpander expander(state, params, source, clock, actions);
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> searched;
  for (std::string_view name : qg::MacroNames()) {
    if (text.find(name) != std::string::npos) searched.push_back(name);
  }
  if (qg::MacroNamesIn(text) != searched) std::abort();
  expander.ExpandMacros(text);
  if (text.size() > 255) std::abort();
  return 0;
}
