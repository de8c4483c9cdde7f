#include "control/door.h"

#include <utility>

namespace qg {

Door::Door(std::vector<std::string> params, Clock& clock, DoorOptions options,
           const UpgradeFactory& upgrade)
    : host_(std::move(params), clock, std::move(options)),
      report_(host_.files(), host_.fatal(), host_.clock(), host_.flags().errorLogged,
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
      closeDown_(CloseDownLinks{host_, state_, quiz_, displayFiles_, report_, *upgrade_, sysop_}),
      flow_(MainFlowLinks{host_, state_, config_, quiz_, questionnaire_, screens_, loader_,
                          *upgrade_, answerFiles_, workLog_, closeDown_}) {}

}  // namespace qg
