#pragma once

#include "chat/talk_line.hpp"
#include "play/interactive_sprite.hpp"

namespace hub {

// Greets Pobi once per new game, then points the way to the cave.
class Lirrel : public play::InteractiveSprite {
 public:
  static constexpr const char* PICTURE = "assets/images/lirrel.png";
  static constexpr int FRAME_WIDTH = 76;
  static constexpr int FRAME_HEIGHT = 78;

  explicit Lirrel(const play::LevelGroups& groups);

  // Opens her talk on the hub and counts it.
  void interact() override;
  // The greeting while her counter is 0, the hint otherwise (an absent counter included).
  chat::Talk getChat() const;
};

}  // namespace hub
