#pragma once

#include "play/hub_context.hpp"

class Harness;
namespace hub {
class HubState;
}

// A fresh record, the hub entered in the given context and its fade-in over
// (null when the game is somewhere else by then).
hub::HubState* enterHub(Harness& h, play::HubContext context);
