#pragma once

#include <memory>

#include "engine/group.hpp"
#include "engine/timer.hpp"
#include "engine/transitionable_state.hpp"
#include "play/bomb.hpp"
#include "play/cave_generator.hpp"
#include "play/cave_tile_data.hpp"
#include "play/chest.hpp"
#include "play/enemy.hpp"
#include "play/explosion.hpp"
#include "play/gem.hpp"
#include "play/level_groups.hpp"
#include "play/upgrades.hpp"

namespace engine {
class Object;
class Sprite;
class Tilemap;
}  // namespace engine

namespace play {

class Hole;
class Hud;
class Pobi;

// One cave level: generated in create, left by the hole, by death or by Restart.
class PlayState : public engine::TransitionableState {
 public:
  using Map = CaveGenerator::Matrix;

  static constexpr int CELL_SIZE = 64;
  static constexpr const char* MUSIC = "assets/music/bgm.ogg";
  static constexpr const char* TILES = "assets/images/cave.png";
  // From this level on Velka stands in for the hole.
  static constexpr int VELKA_LEVEL = 5;
  // The one set of cave tile rules every level hands to its sprites.
  static CaveTileData tileData;

  // Only stores its arguments; the cave is made in create.
  explicit PlayState(int size = 1, std::shared_ptr<Upgrades> upgrades = nullptr);
  ~PlayState() override;

  void update(double elapsed) override;
  void create() override;

  // Clears the 2r x 2r square reaching r cells up and left of (x, y) and r - 1 down and right.
  static void addExclusion(Map& map, int x, int y, int radius);
  // Writes value wherever the layer is above 0.
  static void addLayer(Map& map, const Map& layer, int value);
  // Rock base, then hard rock, then dice rock laid over it.
  static Map generateMap(int width, int height);

  // Places the exit away from the player's cell (x, y) and clears floor around it.
  engine::Sprite* makeHole(Map& map, int x, int y);
  // Places one enemy on a random cell and clears the floor around it.
  void createEnemy(Map& map);
  void createChest(Map& map);
  // Tops the enemies up by at most one, out of sight.
  void respawnEnemy(engine::Timer timer);
  void pobiChestOverlapNotify(engine::Object* player, engine::Object* chest);

  Pobi* pobi = nullptr;
  Hole* hole = nullptr;
  engine::TypedGroup<Explosion>* explosionGroup = nullptr;
  engine::TypedGroup<Bomb>* bombGroup = nullptr;
  engine::Tilemap* walls = nullptr;
  engine::TypedGroup<Enemy>* enemyGroup = nullptr;
  engine::TypedGroup<Gem>* gemGroup = nullptr;
  engine::TypedGroup<Chest>* chestGroup = nullptr;
  engine::Group* characterGroup = nullptr;
  Hud* hud = nullptr;
  LevelGroups groups;
  int roomWidth = 0;
  int roomHeight = 0;
  int size = 1;
  std::shared_ptr<Upgrades> upgrades;
  bool gameOver = false;
  int enemyQty = 0;

  // What makeHole returned: the sprite the compass points at.
  engine::Sprite* exit = nullptr;

 private:
  void runCollisions();
  bool touchesExit();

  // Held until create adds them to the screen in drawing order.
  std::unique_ptr<engine::TypedGroup<Explosion>> explosionGroupOwned_;
  std::unique_ptr<engine::TypedGroup<Bomb>> bombGroupOwned_;
  std::unique_ptr<engine::TypedGroup<Enemy>> enemyGroupOwned_;
  std::unique_ptr<engine::Tilemap> wallsOwned_;
  std::unique_ptr<engine::TypedGroup<Gem>> gemGroupOwned_;
  std::unique_ptr<engine::TypedGroup<Chest>> chestGroupOwned_;
  std::unique_ptr<engine::Group> characterGroupOwned_;
  std::unique_ptr<Hole> holeOwned_;
};

}  // namespace play
