/*
 * Declares the title screen with its animation names, asset paths and walking speed. It also holds
 * public handles to the cave, Pobi, the title and the menu, and the owning pointers that keep the
 * cave and Pobi until create adds them to the screen.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/transitionable_state.hpp"
#include "shell/free_cell.hpp"

namespace engine {
class Sprite;
class Text;
class Tilemap;
}  // namespace engine
class Button;
class ControllerMenuOverlay;

// The first screen: a little cave behind a veil, the title, Play and Menu.
class TitleState : public engine::TransitionableState {
 public:
  static constexpr const char* ANI_DOWN = "walk_down";
  static constexpr const char* ANI_RIGHT = "walk_right";
  static constexpr const char* ANI_LEFT = "walk_left";
  static constexpr const char* ANI_UP = "walk_up";
  static constexpr const char* MAP = "assets/images/titleMap.png";
  static constexpr const char* TILES = "assets/images/cave.png";
  static constexpr double WALK_SPEED = 224;

  explicit TitleState(std::optional<engine::TransitionData> transIn = std::nullopt,
                      std::optional<engine::TransitionData> transOut = std::nullopt);
  ~TitleState() override;

  void update(double elapsed) override;
  void create() override;

  void startNewPath();
  void onPathEnd();
  FreeCell getFreeCell();
  void onPlay();

  engine::Tilemap* walls = nullptr;
  engine::Sprite* pobi = nullptr;
  engine::Text* title = nullptr;
  Button* playButton = nullptr;
  Button* menuButton = nullptr;
  ControllerMenuOverlay* menu = nullptr;

 private:
  // A random rest of 0.5 to 2 s, then the next walk.
  void restBeforeWalking();

  // Moved into the screen by create and empty after that; walls and pobi keep pointing at the same
  // objects.
  std::unique_ptr<engine::Tilemap> wallsOwned_;
  std::unique_ptr<engine::Sprite> pobiOwned_;
};
