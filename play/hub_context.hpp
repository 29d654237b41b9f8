#pragma once

namespace play {

// How the hub is entered.
enum class HubContext { NEW_GAME = 0, RESPAWN = 1 };

}  // namespace play
