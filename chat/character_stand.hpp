#pragma once

#include <string>

#include "engine/sprite_group.hpp"
#include "engine/timer.hpp"

namespace chat {

// A large portrait of three stacked pictures: the portrait, a blink overlay shown for a moment now and
// then, and a talking overlay shown while the character talks. Moves as one piece.
class CharacterStand : public engine::SpriteGroup {
 public:
  static constexpr double FIRST_BLINK_MIN = 2;
  static constexpr double FIRST_BLINK_MAX = 4;
  static constexpr double BLINK_SECONDS = 0.1;
  static constexpr double BLINK_GAP_MIN = 2;
  static constexpr double BLINK_GAP_MAX = 7;

  // offX, offY: where the two overlays sit on the portrait picture.
  CharacterStand(const std::string& basePath, const std::string& blinkPath, const std::string& talkPath,
                 double offX, double offY);

  bool talking() const { return talking_; }
  bool setTalking(bool value);

  void onBlinkTimer(engine::Timer timer);
  void onUnblinkTimer(engine::Timer timer);

  engine::Sprite* base = nullptr;
  engine::Sprite* blink = nullptr;
  engine::Sprite* talk = nullptr;

 private:
  bool talking_ = false;
  engine::Timer blinkTimer_;
};

}  // namespace chat
