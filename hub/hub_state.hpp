#pragma once

#include <memory>

#include "engine/group.hpp"
#include "engine/transitionable_state.hpp"
#include "hub/hub_tile_data.hpp"
#include "play/bomb.hpp"
#include "play/explosion.hpp"
#include "play/gem.hpp"
#include "play/hub_context.hpp"

namespace engine {
class Tilemap;
}
namespace play {
class Hole;
class Pobi;
}  // namespace play

namespace hub {

class Lirrel;

// The screen between runs: the home map with its three characters and the cave entrance.
// Entering it to respawn counts an attempt and saves the record, before the screen is shown.
class HubState : public engine::TransitionableState {
 public:
  static constexpr const char* MUSIC = "assets/music/hub.ogg";
  static constexpr const char* MAP_PICTURE = "assets/images/hubMap.png";
  static constexpr const char* TILES = "assets/images/hub.png";
  static constexpr int CELL_SIZE = 64;
  // The cells the fixed places need: the cave entrance is at (44, 10).
  static constexpr int MIN_MAP_WIDTH = 45, MIN_MAP_HEIGHT = 11;
  static constexpr double MUSIC_FADE_SECONDS = 1.0;
  // Pobi never dies at home.
  static constexpr double HEALTH_FLOOR = 2.0;

  static constexpr double NEW_GAME_X = 384, NEW_GAME_Y = 384;
  static constexpr double RESPAWN_X = 2368, RESPAWN_Y = 640;
  static constexpr double ENTRANCE_X = 2816, ENTRANCE_Y = 640;
  static constexpr double SHOON_X = 1728, SHOON_Y = 576;
  static constexpr double LIRREL_X = 448, LIRREL_Y = 384;
  static constexpr double TAVREN_X = 2432, TAVREN_Y = 512;

  // Shared by every hub screen.
  static HubTileData tileData;

  // No context means a new game.
  explicit HubState(std::optional<play::HubContext> context = std::nullopt);
  ~HubState() override;

  void update(double elapsed) override;
  void create() override;
  void finishTransIn() override;

  engine::Tilemap* tileMap = nullptr;
  engine::TypedGroup<play::Bomb>* bombGroup = nullptr;
  engine::TypedGroup<play::Explosion>* explosionGroup = nullptr;
  engine::TypedGroup<play::Gem>* gemGroup = nullptr;
  play::Pobi* pobi = nullptr;
  play::Hole* hole = nullptr;
  engine::Group* characterGroup = nullptr;
  play::HubContext context = play::HubContext::NEW_GAME;
  Lirrel* lirrel = nullptr;

 private:
  // Held until create adds them to the screen in drawing order.
  std::unique_ptr<engine::Group> characterGroupOwned_;
  std::unique_ptr<engine::TypedGroup<play::Gem>> gemGroupOwned_;
  std::unique_ptr<engine::TypedGroup<play::Explosion>> explosionGroupOwned_;
  std::unique_ptr<engine::TypedGroup<play::Bomb>> bombGroupOwned_;
  std::unique_ptr<engine::Tilemap> tileMapOwned_;
  std::unique_ptr<play::Hole> holeOwned_;
  bool greetingPending_ = false;
};

}  // namespace hub
