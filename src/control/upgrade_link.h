#pragma once
// The access upgrade of a door: the upgrade layer wired to the door's records behind
// UpgradeSteps.

#include <memory>

#include "control/upgrade_steps.h"

namespace qg {

class Door;

std::unique_ptr<UpgradeSteps> MakeUpgradeSteps(Door& door);

}  // namespace qg
