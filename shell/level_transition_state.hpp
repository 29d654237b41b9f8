#pragma once

#include <memory>
#include <string>

#include "engine/transitionable_state.hpp"
#include "engine/tween.hpp"

namespace engine {
class Text;
}
namespace play {
class PlayState;
struct Upgrades;
}  // namespace play

// "Level n" and a subtitle slide in, rest, and slide out; the next cave level is
// built while they rest and takes over when the title has left.
class LevelTransitionState : public engine::TransitionableState {
 public:
  static constexpr int TITLE_SIZE = 150;
  static constexpr int SUBTITLE_SIZE = 100;
  static constexpr double SLIDE_SECONDS = 1.0;
  static constexpr double REST_SECONDS = 0.5;
  static constexpr double MUSIC_FADE_SECONDS = 2.0;

  explicit LevelTransitionState(int levelNumber, int size = 1,
                                std::shared_ptr<play::Upgrades> upgrades = nullptr);
  ~LevelTransitionState() override;

  void create() override;

  void onTransitionComplete(engine::Tween tween);
  std::string makeSubText();

  int levelNumber;
  int size;
  std::shared_ptr<play::Upgrades> upgrades;
  // Built when the texts start to leave; handed to the game at the switch.
  std::unique_ptr<play::PlayState> nextState;

  engine::Text* title = nullptr;
  engine::Text* subtitle = nullptr;
};
