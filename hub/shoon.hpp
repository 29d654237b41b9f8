#pragma once

#include "chat/talk_line.hpp"
#include "play/interactive_sprite.hpp"

namespace hub {

// Keeps the shop: introduces it once, then opens it at every talk.
class Shoon : public play::InteractiveSprite {
 public:
  static constexpr const char* PICTURE = "assets/images/shoon.png";
  static constexpr int FRAME_WIDTH = 76;
  static constexpr int FRAME_HEIGHT = 78;

  explicit Shoon(const play::LevelGroups& groups);

  // Opens the shop asked for, once the hub runs again.
  void update(double elapsed) override;
  void interact() override;
  // The introduction's completion: the shop opens at the next update.
  void openShop();

  static chat::Talk introduction();

  bool requestOpenShop = false;
};

}  // namespace hub
