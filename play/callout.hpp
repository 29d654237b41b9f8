#pragma once

#include "engine/sprite.hpp"

namespace play {

class InteractiveSprite;

// The mark that bobs above a talkable character while Pobi stands next to it.
class Callout : public engine::Sprite {
 public:
  static constexpr const char* PICTURE = "assets/images/callout.png";
  // Height of the bob in pixels, either way of the middle.
  static constexpr double BOB = 8;

  explicit Callout(InteractiveSprite* parent);
  ~Callout() override;

  void update(double elapsed) override;

  // Null once the character is gone.
  InteractiveSprite* parent = nullptr;
  // Bobbing phase in radians; grows while shown, never reset.
  double offsetDir = 0;
};

}  // namespace play
