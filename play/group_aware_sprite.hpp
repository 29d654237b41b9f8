#pragma once

#include "engine/sprite.hpp"
#include "play/level_groups.hpp"

namespace play {

// A sprite that knows its screen's groups.
class GroupAwareSprite : public engine::Sprite {
 public:
  explicit GroupAwareSprite(const LevelGroups& groups) : engine::Sprite(0, 0), groups(groups) {}

  LevelGroups groups;
};

}  // namespace play
