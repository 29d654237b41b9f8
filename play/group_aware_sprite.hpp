#pragma once

#include <memory>

#include "engine/sprite.hpp"
#include "play/level_groups.hpp"

namespace play {

// A sprite that knows its screen's groups.
class GroupAwareSprite : public engine::Sprite {
 public:
  // Keeps a copy of the record as it is now.
  explicit GroupAwareSprite(const LevelGroups& groups)
      : GroupAwareSprite(std::make_shared<const LevelGroups>(groups)) {}
  // Shares a record that never changes: a blast's thousands of segments read one.
  explicit GroupAwareSprite(std::shared_ptr<const LevelGroups> record)
      : engine::Sprite(0, 0),
        record_(record ? std::move(record) : std::make_shared<const LevelGroups>()),
        groups(*record_) {}

  // This sprite's record, for the sprites it makes.
  const std::shared_ptr<const LevelGroups>& groupsRecord() const { return record_; }

 private:
  // Shared rather than copied into every sprite; each holder keeps it alive.
  std::shared_ptr<const LevelGroups> record_;

 public:
  const LevelGroups& groups;
};

}  // namespace play
