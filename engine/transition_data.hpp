#pragma once

#include "engine/types.hpp"

namespace engine {

enum class TransitionType { NONE, FADE };

// How a screen fades in or out.
struct TransitionData {
  TransitionType type = TransitionType::FADE;
  Color color = colors::BLACK;
  double duration = 0.2;
};

}  // namespace engine
