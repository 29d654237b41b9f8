/*
 * Gives a talkable character its callout and keeps nextToPobi current every step. The callout goes
 * into the character group when one exists; otherwise this sprite owns it. Either way callout_
 * points at it, and the destructor cuts the callout's link back.
 */
#include "play/interactive_sprite.hpp"

#include <cmath>
#include <cstdlib>

#include "engine/group.hpp"
#include "play/callout.hpp"
#include "play/pobi.hpp"

namespace play {

InteractiveSprite::InteractiveSprite(const LevelGroups& groups_) : GroupAwareSprite(groups_) {
  auto callout = std::make_unique<Callout>(this);
  callout_ = callout.get();
  if (groups.character) {
    groups.character->add(std::move(callout));
  } else {
    calloutOwned_ = std::move(callout);
  }
}

InteractiveSprite::~InteractiveSprite() {
  // The callout may outlive its character in the group; it must not reach back into it.
  if (callout_) callout_->parent = nullptr;
}

bool InteractiveSprite::isNextTo(int cellX, int cellY, int pobiX, int pobiY) {
  const int dx = std::abs(pobiX - cellX);
  const int dy = std::abs(pobiY - cellY);
  // Exactly one step along exactly one axis. Offsets (1,0) and (0,1) count; (0,0) and (1,1) do
  // not.
  return (dx == 0 || dy == 0) && (dx == 1 || dy == 1);
}

void InteractiveSprite::update(double elapsed) {
  GroupAwareSprite::update(elapsed);
  nextToPobi = false;
  if (!groups.pobi) return;
  // Cells are 64 pixels, and the hitbox centre picks the cell. For example, x 100 with width 40
  // gives 120 / 64, which is cell 1.
  const int col = static_cast<int>(std::floor((x + width * 0.5) / 64));
  const int row = static_cast<int>(std::floor((y + height * 0.5) / 64));
  nextToPobi = isNextTo(col, row, groups.pobi->cellX, groups.pobi->cellY);
}

void InteractiveSprite::interact() {}

}  // namespace play
