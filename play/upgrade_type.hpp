#pragma once

namespace play {

// The rewards a chest can give.
enum class UpgradeType { POWER = 0, SHAPE = 1, CLUSTER = 2, LAUNCH = 3, DICE = 4 };

}  // namespace play
