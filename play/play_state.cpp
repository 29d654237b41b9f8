/*
 * Builds and runs one randomly generated cave level. The constructor makes every group and keeps
 * raw pointers to them. create sizes the room from the level size, layers three cave matrices into
 * a tile map, and clears floor around the player start, the exit, each enemy and each chest before
 * loading that map into the walls. It then hands the groups to the state. update runs the
 * collision pairs each frame, moves to a transition into the next level when the player touches
 * the hole, opens the game-over overlay once on death and refreshes the HUD, while a one-second
 * timer drives respawnEnemy.
 */
#include "play/play_state.hpp"

#include <cmath>

#include "engine/action_digital.hpp"
#include "engine/camera.hpp"
#include "engine/collision.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"
#include "engine/sound_system.hpp"
#include "engine/tilemap.hpp"
#include "play/bomb.hpp"
#include "play/chest.hpp"
#include "play/collision_functions.hpp"
#include "play/compass_pointer.hpp"
#include "play/enemy.hpp"
#include "play/explosion.hpp"
#include "play/game_over_sub_state.hpp"
#include "play/gem.hpp"
#include "play/hole.hpp"
#include "play/hud.hpp"
#include "play/pobi.hpp"
#include "play/upgrade_sub_state.hpp"
#include "play/velka.hpp"
#include "shell/ctrl.hpp"
#include "shell/game.hpp"
#include "shell/level_transition_state.hpp"
#include "shell/settings_sub_state.hpp"

namespace play {

// Its address goes into every LevelGroups record, so every sprite of every level reads the same
// rules.
CaveTileData PlayState::tileData;

PlayState::PlayState(int size_, std::shared_ptr<Upgrades> upgrades_)
    : explosionGroupOwned_(std::make_unique<engine::TypedGroup<Explosion>>()),
      bombGroupOwned_(std::make_unique<engine::TypedGroup<Bomb>>()),
      enemyGroupOwned_(std::make_unique<engine::TypedGroup<Enemy>>()),
      wallsOwned_(std::make_unique<engine::Tilemap>()),
      gemGroupOwned_(std::make_unique<engine::TypedGroup<Gem>>()),
      chestGroupOwned_(std::make_unique<engine::TypedGroup<Chest>>()),
      characterGroupOwned_(std::make_unique<engine::Group>()) {
  // Moving a unique_ptr does not move the object it owns, so these pointers keep working after
  // create empties the owning pointers into the state.
  explosionGroup = explosionGroupOwned_.get();
  bombGroup = bombGroupOwned_.get();
  walls = wallsOwned_.get();
  enemyGroup = enemyGroupOwned_.get();
  gemGroup = gemGroupOwned_.get();
  chestGroup = chestGroupOwned_.get();
  characterGroup = characterGroupOwned_.get();
  size = size_;
  // A run from the hub starts with fresh upgrades and the saved lives.
  upgrades = upgrades_ ? std::move(upgrades_) : Upgrades::makeDefault();
}

PlayState::~PlayState() = default;

void PlayState::create() {
  engine::TransitionableState::create();
  engine::Game& game = *engine::Game::instance();
  auto& rng = engine::Random::global();

  auto& sound = game.sound();
  // Music that is already playing is left running and only raised back to full volume.
  if (!sound.musicPlaying()) {
    sound.playMusic(MUSIC, 1.0, true);
  } else if (sound.musicVolume() < 1.0) {
    sound.setMusicVolume(1.0);
  }

  // A side ranges from 50 cells up to 20 * size + 20; at size 3 that is 50 to 80 cells, or 3200 to
  // 5120 pixels.
  roomWidth = rng.intBetween(50, 20 * size + 20);
  roomHeight = rng.intBetween(50, 20 * size + 20);
  Map map = generateMap(roomWidth, roomHeight);
  engine::Collision::setWorldBounds(
      {0, 0, static_cast<double>(roomWidth * CELL_SIZE), static_cast<double>(roomHeight * CELL_SIZE)});

  // The start keeps two cells from each edge; the radius-3 exclusion then clears a 6 x 6 square,
  // columns col - 3 to col + 2.
  const int col = rng.intBetween(2, roomWidth - 2);
  const int row = rng.intBetween(2, roomHeight - 2);
  addExclusion(map, col, row, 3);

  // The player keeps a record without itself in it; everyone made later gets `groups`.
  LevelGroups first;
  first.state = this;
  first.explosion = explosionGroup;
  first.pobi = nullptr;
  first.gem = gemGroup;
  first.bomb = bombGroup;
  first.character = characterGroup;
  first.wall = walls;
  first.enemyGroup = enemyGroup;
  first.tileData = &tileData;

  // Pobi is built from the record without a player; only afterwards is it copied into groups with
  // pobi filled in, for everything made later.
  pobi = characterGroup->make<Pobi>(first, upgrades);
  pobi->x = col * CELL_SIZE;
  pobi->y = row * CELL_SIZE;

  game.camera().follow(pobi, engine::FollowStyle::TOPDOWN_TIGHT);
  game.camera().setScrollBoundsRect(0, 0, roomWidth * CELL_SIZE, roomHeight * CELL_SIZE);

  groups = first;
  groups.pobi = pobi;

  // Must follow the copy into groups: from VELKA_LEVEL on the exit is a Velka built from groups,
  // and so she knows the player.
  exit = makeHole(map, col, row);

  // The pointer follows exit, which is Velka rather than the hole on the deepest levels.
  if (Game::data && Game::data->get("compass").toBool()) characterGroup->make<CompassPointer>(pobi, exit);

  // Also the cap that respawnEnemy tops the enemies back up to.
  enemyQty = 2 * size;
  for (int i = 0; i < enemyQty; ++i) createEnemy(map);

  for (int i = 0; i < size; ++i) createChest(map);

  // Loaded only now, so that every clearing made by makeHole, createEnemy and createChest is part
  // of the walls.
  walls->loadMapFrom2DArray(map, TILES, CELL_SIZE, CELL_SIZE, 0, 0, 1);

  // holeOwned_ is empty when makeHole made Velka instead, so the hole is added only on shallower
  // levels.
  add(std::move(wallsOwned_));
  if (holeOwned_) add(std::move(holeOwned_));
  add(std::move(gemGroupOwned_));
  add(std::move(chestGroupOwned_));
  add(std::move(bombGroupOwned_));
  add(std::move(enemyGroupOwned_));
  add(std::move(characterGroupOwned_));
  add(std::move(explosionGroupOwned_));

  hud = make<Hud>();
  game.timers().start(
      this, 1.0, [this](engine::Timer timer) { respawnEnemy(timer); }, 0);
}

// The map is indexed [row][column], so y picks the line and x the cell. Each line's own length
// bounds the column, and cells outside the map are skipped, not wrapped. Radius 1 at (5, 5) clears
// columns 4 and 5 of rows 4 and 5.
void PlayState::addExclusion(Map& map, int x, int y, int radius) {
  const int rows = static_cast<int>(map.size());
  for (int r = y - radius; r < y + radius; ++r) {
    if (r < 0 || r >= rows) continue;
    auto& line = map[static_cast<std::size_t>(r)];
    const int cols = static_cast<int>(line.size());
    for (int c = x - radius; c < x + radius; ++c) {
      if (c >= 0 && c < cols) line[static_cast<std::size_t>(c)] = 0;
    }
  }
}

// A zero or negative layer cell keeps what the map already had, and only the overlap of the two
// sizes is touched.
void PlayState::addLayer(Map& map, const Map& layer, int value) {
  for (std::size_t i = 0; i < layer.size() && i < map.size(); ++i) {
    const auto& src = layer[i];
    auto& dst = map[i];
    for (std::size_t k = 0; k < src.size() && k < dst.size(); ++k)
      if (src[k] > 0) dst[k] = value;
  }
}

// Later layers overwrite earlier ones: a cell that is positive in the third matrix ends as
// DICE_ROCK whatever the first two gave it.
PlayState::Map PlayState::generateMap(int width, int height) {
  Map map = CaveGenerator::generateCaveMatrix(width, height, 6, 0.5);
  addLayer(map, CaveGenerator::generateCaveMatrix(width, height, 4, 0.4), 2);
  addLayer(map, CaveGenerator::generateCaveMatrix(width, height, 1, 0.1), CaveTileData::DICE_ROCK);
  return map;
}

engine::Sprite* PlayState::makeHole(Map& map, int x, int y) {
  auto& rng = engine::Random::global();
  // Half a screen width in cells; a 1280-pixel-wide area gives 1280 / 64 / 2 = 10 cells.
  const double minDistance = engine::Game::areaWidth() / CELL_SIZE / 2.0;
  int col = 0;
  int row = 0;
  // At most ten draws; if none is far enough, the last one is kept, even near the player.
  for (int tries = 0; tries < 10; ++tries) {
    col = rng.intBetween(5, roomWidth - 5);
    row = rng.intBetween(5, roomHeight - 5);
    if (std::hypot(col - x, row - y) > minDistance) break;
  }
  addExclusion(map, col, row, 3);
  // The early return leaves hole null, so update's exit test is skipped and the level ends through
  // Velka.
  if (size >= VELKA_LEVEL) {
    // The end of the way down: Velka waits where the hole would be.
    auto* velka = characterGroup->make<Velka>(groups);
    velka->setPosition(col * CELL_SIZE, row * CELL_SIZE);
    return velka;
  }
  holeOwned_ = std::make_unique<Hole>();
  hole = holeOwned_.get();
  hole->reset(col * CELL_SIZE, row * CELL_SIZE);
  return hole;
}

void PlayState::createEnemy(Map& map) {
  auto& rng = engine::Random::global();
  const LevelGroups& record = groups;
  Enemy* enemy = enemyGroup->recycle([&record] { return std::make_unique<Enemy>(record); });
  const int col = rng.intBetween(2, roomWidth - 2);
  const int row = rng.intBetween(2, roomHeight - 2);
  enemy->reset(col * CELL_SIZE, row * CELL_SIZE);
  // Radius 1 clears a 2 x 2 square, so the enemy starts on floor.
  addExclusion(map, col, row, 1);
}

void PlayState::createChest(Map& map) {
  auto& rng = engine::Random::global();
  Chest* chest = chestGroup->recycle([] { return std::make_unique<Chest>(); });
  const int col = rng.intBetween(2, roomWidth - 2);
  const int row = rng.intBetween(2, roomHeight - 2);
  chest->reset(col * CELL_SIZE, row * CELL_SIZE);
  // Radius 2 clears a 4 x 4 square around the chest.
  addExclusion(map, col, row, 2);
}

// Makes at most one attempt per call. The drawn cell must be floor (tile 0) and outside the camera
// view; otherwise the call gives up until the next timer call, without drawing again.
void PlayState::respawnEnemy(engine::Timer /*timer*/) {
  if (enemyGroup->countLiving() >= enemyQty) return;
  auto& rng = engine::Random::global();
  const int col = rng.intBetween(2, roomWidth - 2);
  const int row = rng.intBetween(2, roomHeight - 2);
  if (walls->getTile(col, row) != 0) return;
  // Never where the player can see it appear.
  const engine::Rect cell{static_cast<double>(col * CELL_SIZE), static_cast<double>(row * CELL_SIZE),
                          static_cast<double>(CELL_SIZE), static_cast<double>(CELL_SIZE)};
  if (cell.overlaps(engine::Game::instance()->camera().viewRect())) return;
  const LevelGroups& record = groups;
  Enemy* enemy = enemyGroup->recycle([&record] { return std::make_unique<Enemy>(record); });
  enemy->reset(col * CELL_SIZE, row * CELL_SIZE);
}

// The chest is killed first so that the overlap does not fire again on the next frame. The
// overlay's constructor has already applied the reward to the shared record; reassigning the
// record on both the state and Pobi keeps all three holders on the one object that it returns.
void PlayState::pobiChestOverlapNotify(engine::Object* /*player*/, engine::Object* chest) {
  chest->kill();
  auto overlay = std::make_unique<UpgradeSubState>(upgrades);
  upgrades = overlay->getUpgrades();
  pobi->upgrades = upgrades;
  openSubState(std::move(overlay));
}

void PlayState::runCollisions() {
  using engine::Collision;
  using CF = CollisionFunctions;
  // collide pairs push the objects apart; overlap pairs only report, and where a second function
  // is given it decides per pair whether the notify runs.
  Collision::collide(pobi, walls, CF::pobiWallCollideNotify);
  Collision::collide(pobi, enemyGroup, CF::pobiEnemyCollisionNotify);
  Collision::overlap(pobi, explosionGroup, CF::objExplosionOverlapNotify, CF::pobiExplosionOverlapProcess);
  Collision::overlap(pobi, bombGroup, CF::pobiBombCollisionNotify, CF::pobiBombCollisionProcess);
  Collision::overlap(pobi, gemGroup, CF::pobiGemOverlapNotify);
  Collision::overlap(pobi, chestGroup,
                     [this](engine::Object* a, engine::Object* b) { pobiChestOverlapNotify(a, b); });
  // Characters such as an immovable Velka stop Pobi through the same handler as walls.
  Collision::collide(pobi, characterGroup, CF::pobiWallCollideNotify);
  Collision::collide(enemyGroup, enemyGroup, CF::enemyEnemyCollisionNotify);
  Collision::overlap(enemyGroup, bombGroup, CF::enemyBombCollisionNotify, CF::enemyBombCollisionProcess);
  Collision::overlap(enemyGroup, explosionGroup, CF::objExplosionOverlapNotify);
  Collision::collide(bombGroup, walls, CF::bombWallCollisionNotify);
}

bool PlayState::touchesExit() {
  // The hole is immovable: touching it pushes the player back.
  return engine::Collision::collide(pobi, hole);
}

void PlayState::update(double elapsed) {
  engine::TransitionableState::update(elapsed);

  runCollisions();

  // The current health goes into the record so the next level starts with it.
  if (hole && touchesExit()) {
    upgrades->health = pobi->health;
    engine::Game::instance()->switchState(
        std::make_unique<LevelTransitionState>(size + 1, size + 1, upgrades));
  }

  // gameOver makes the overlay open only once, even though pobi stays dead on the following
  // frames.
  if (!gameOver && !pobi->alive) {
    gameOver = true;
    engine::Game::instance()->sound().fadeOutMusic(1.0, false);
    openSubState(std::make_unique<GameOverSubState>());
  }

  // An overlay already asked for in this step (game over, a chest, the way out) wins over the menu.
  if (Ctrl::menu && Ctrl::menu->triggered && !subStateRequestPending())
    openSubState(std::make_unique<SettingsSubState>(true));

  hud->setValues(Hud::heartsFor(pobi->health), Hud::wholeDice(Game::get("dice").toFloat()));

  // Re-sorted every frame so that members are ordered by their vertical position.
  characterGroup->sort(engine::Object::compareByY);
}

}  // namespace play
