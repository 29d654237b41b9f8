#pragma once

#include <functional>
#include <memory>
#include <string>

#include "chat/abstract_cutscene_sub_state.hpp"
#include "chat/character_stand.hpp"
#include "engine/tween.hpp"

namespace engine {
class Sprite;
}

namespace chat {

// The talk a character opens: the typed talk with the player's portrait bottom left and the other
// speaker's bottom right. The speaker's portrait talks and hops on each line; a line can pop a picture
// up in the middle of the screen and pop it away again.
class ChatSubState : public AbstractCutsceneSubState {
 public:
  static constexpr double HOP_HEIGHT = 50;
  static constexpr double HOP_SECONDS = 0.2;
  static constexpr double POP_SECONDS = 0.5;
  static constexpr double POP_SCALE = 1.5;
  // How far the portraits reach below the bottom edge.
  static constexpr double STAND_DROP = 50;

  // onComplete (may be empty) runs when the screen below has taken the closed talk off.
  ChatSubState(Talk lines, std::function<void()> onComplete);

  void create() override;
  void onTextTypeComplete() override;
  void onAction() override;
  const TalkLine* startNextLine() override;

  void doShow(const std::string& show);
  // The first speaker who is not the player; the player when nobody else speaks.
  Character getOtherSpeaker() const;
  // A new portrait of the character, not yet placed.
  static std::unique_ptr<CharacterStand> makeCharacterStand(Character character);

  CharacterStand* pobi = nullptr;
  CharacterStand* other = nullptr;
  // The picture popped up last; still names it after it was popped away and removed.
  engine::Sprite* showSpr = nullptr;
  // The last pop-up or pop-away.
  engine::Tween currentTween;
};

}  // namespace chat
