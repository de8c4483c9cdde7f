/*
 * Builds the door for one call and wires its parts together by reference. The parameters are first
 * tried as a drop command; if they are one, the resulting bridge supplies both the start-up
 * parameters and the call source of the door layer. The remaining parts are built on that layer
 * and on the shared state, quiz and configuration records, ending with the main flow that runs the
 * call.
 */
#include "control/door.h"

#include <optional>
#include <utility>

namespace qg {
namespace {

std::unique_ptr<DropBridge> BridgeOf(const std::vector<std::string>& params) {
  std::optional<drop::DropCommand> command = drop::ParseDropCommand(params);
  return command ? std::make_unique<DropBridge>(std::move(*command)) : nullptr;
}

// Start-up reads a drop call's command line in PCBoard's order, the drop directory in place of
// the system directory.
std::vector<std::string> StartParams(std::vector<std::string> params, const DropBridge* bridge) {
  return bridge == nullptr ? params : drop::StartParams(bridge->command());
}

// A bridge replaces whatever call source the options held; without one they pass unchanged.
DoorOptions WithSource(DoorOptions options, DropBridge* bridge) {
  if (bridge != nullptr) options.callSource = bridge;
  return options;
}

}  // namespace

// Members are built in the order the header declares them, so bridge_ reads params before host_
// moves them away. The upgrade factory runs before closeDown_ and flow_ exist: it may keep the
// Door reference but must not use those two yet, nor return null, since *upgrade_ is taken next.
Door::Door(std::vector<std::string> params, Clock& clock, DoorOptions options,
           const UpgradeFactory& upgrade)
    : bridge_(BridgeOf(params)),
      host_(StartParams(std::move(params), bridge_.get()), clock,
            WithSource(std::move(options), bridge_.get())),
      report_(host_.files(), host_.fatal(), host_.clock(), host_.flags(),
              [this] { return host_.callerValues().fullNameText.str(); }),
      displayFiles_(host_.display(), host_.input(), host_.files(), host_.flags(),
                    host_.inputSettings()),
      sysop_(host_, displayFiles_),
      workLog_(host_.files()),
      answerFiles_(AnswerFileLinks{quiz_, host_.flags(), host_.files(), report_, host_.clock(),
                                   host_.callerValues(), workLog_, host_.console(), host_.input(),
                                   CardLogFullFromEnvironment()}),
      cards_(quiz_, host_.flags(), host_.files(), report_, host_.display(), host_.clock()),
      services_(answerFiles_, cards_, quiz_),
      questionnaire_(host_.flags(), quiz_, host_.display(), host_.input(), displayFiles_,
                     host_.userRecord(), report_, host_.files(), services_),
      screens_(ScreenLinks{host_.display(), host_.input(), host_.terminalState(), displayFiles_,
                           host_.flags(), state_, config_, report_, host_.clock()}),
      loader_(ConfigLinks{config_, state_, host_.flags(), quiz_, host_.userRecord(), host_.files(),
                          report_}),
      upgrade_(upgrade(*this)),
      closeDown_(CloseDownLinks{host_, state_, quiz_, displayFiles_, report_, *upgrade_, sysop_,
                                bridge_.get()}),
      flow_(MainFlowLinks{host_, state_, config_, quiz_, questionnaire_, screens_, loader_,
                          *upgrade_, answerFiles_, workLog_, closeDown_}) {}

std::string Door::FailuresForStandardError() {
  if (report_.EnteredThisCall().empty() || host_.StandardErrorIsCallerLine()) return "";
  return report_.EnteredThisCall();
}

}  // namespace qg
