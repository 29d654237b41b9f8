/*
 * Keeps a callout mark over its character: it shows while the character's nextToPobi is set, bobs
 * on a sine wave, and clears the character's pointer to it when destroyed.
 */
#include "play/callout.hpp"

#include <cmath>
#include <numbers>

#include "play/interactive_sprite.hpp"

namespace play {

Callout::Callout(InteractiveSprite* parent_) : engine::Sprite(0, 0, PICTURE), parent(parent_) {
  setSolid(false);
}

Callout::~Callout() {
  if (parent && parent->callout_ == this) parent->callout_ = nullptr;
}

void Callout::update(double elapsed) {
  const bool shown = parent && parent->nextToPobi;
  // The offset is set only when the mark goes from hidden to shown.
  if (!visible && shown) offset = {-0.7 * parent->width, 0.6 * parent->height};
  visible = shown;
  if (visible) {
    offsetDir += std::numbers::pi * 0.75 * elapsed;
    x = parent->x;
    y = parent->y + (std::sin(offsetDir) + 1) * BOB;
  }
  engine::Sprite::update(elapsed);
}

}  // namespace play
