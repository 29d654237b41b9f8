#pragma once

#include "chat/talk_line.hpp"
#include "play/interactive_sprite.hpp"

namespace hub {

// Stands by the cave entrance; what she says follows her counter, the returns and Velka's talks.
class Tavren : public play::InteractiveSprite {
 public:
  static constexpr const char* PICTURE = "assets/images/tavren.png";
  static constexpr int FRAME_WIDTH = 88;
  static constexpr int FRAME_HEIGHT = 99;

  explicit Tavren(const play::LevelGroups& groups);

  void interact() override;
  // First meeting, then before the first return, then after a return, then after Velka talked.
  chat::Talk getChat() const;
};

}  // namespace hub
