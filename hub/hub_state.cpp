#include "hub/hub_state.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/action_digital.hpp"
#include "engine/assets.hpp"
#include "engine/camera.hpp"
#include "engine/collision.hpp"
#include "engine/game.hpp"
#include "engine/sound_system.hpp"
#include "engine/tilemap.hpp"
#include "hub/lirrel.hpp"
#include "hub/shoon.hpp"
#include "hub/tavren.hpp"
#include "play/collision_functions.hpp"
#include "play/hole.hpp"
#include "play/level_groups.hpp"
#include "play/pobi.hpp"
#include "play/upgrades.hpp"
#include "shell/ctrl.hpp"
#include "shell/game.hpp"
#include "shell/level_transition_state.hpp"
#include "shell/settings_sub_state.hpp"

namespace hub {

HubTileData HubState::tileData;

HubState::HubState(std::optional<play::HubContext> context_)
    : characterGroupOwned_(std::make_unique<engine::Group>()),
      gemGroupOwned_(std::make_unique<engine::TypedGroup<play::Gem>>()),
      explosionGroupOwned_(std::make_unique<engine::TypedGroup<play::Explosion>>()),
      bombGroupOwned_(std::make_unique<engine::TypedGroup<play::Bomb>>()),
      tileMapOwned_(std::make_unique<engine::Tilemap>()) {
  characterGroup = characterGroupOwned_.get();
  gemGroup = gemGroupOwned_.get();
  explosionGroup = explosionGroupOwned_.get();
  bombGroup = bombGroupOwned_.get();
  tileMap = tileMapOwned_.get();
  context = context_.value_or(play::HubContext::NEW_GAME);

  // Every way into the hub passes through Play, which loads the record; a hub made without
  // one still gets the record from the save slot rather than writing into nothing.
  if (!Game::data) Game::load();
  if (context != play::HubContext::NEW_GAME) {
    Game::data->set("attempts", engine::Value(Game::data->get("attempts").toFloat() + 1.0));
    Game::save();
  }
}

HubState::~HubState() = default;

void HubState::create() {
  engine::TransitionableState::create();
  engine::Game& game = *engine::Game::instance();

  auto& sound = game.sound();
  sound.playMusic(MUSIC, 0.0, true);
  sound.fadeInMusic(MUSIC_FADE_SECONDS, 0.0, 1.0);

  // Without its map the hub is a black field nobody can leave: stop and name the file.
  auto& assets = engine::Assets::instance();
  const engine::Assets::Pixels* map = assets.pixels(MAP_PICTURE);
  if (!map) throw std::runtime_error("The hub's map is missing or damaged: " + assets.fullPath(MAP_PICTURE));
  if (map->width < MIN_MAP_WIDTH || map->height < MIN_MAP_HEIGHT)
    throw std::runtime_error("The hub's map is too small (" + std::to_string(map->width) + " x " +
                             std::to_string(map->height) + ", at least " + std::to_string(MIN_MAP_WIDTH) +
                             " x " + std::to_string(MIN_MAP_HEIGHT) + "): " + assets.fullPath(MAP_PICTURE));

  const std::vector<engine::Color> colors(HubTileData::COLOR_MAP.begin(), HubTileData::COLOR_MAP.end());
  tileMap->loadMapFromPicture(MAP_PICTURE, colors, TILES, CELL_SIZE, CELL_SIZE, 0, 0,
                              HubTileData::COLLIDE_INDEX);
  const double mapWidth = tileMap->widthInTiles() * CELL_SIZE;
  const double mapHeight = tileMap->heightInTiles() * CELL_SIZE;
  engine::Collision::setWorldBounds({0, 0, mapWidth, mapHeight});

  // Health starts at the saved lives; the hub's bomb upgrades are never carried into a run.
  auto upgrades = play::Upgrades::makeDefault();

  // The player keeps a record without itself in it; the characters get the one with it.
  play::LevelGroups first;
  first.state = this;
  first.explosion = explosionGroup;
  first.pobi = nullptr;
  first.gem = gemGroup;
  first.bomb = bombGroup;
  first.character = characterGroup;
  first.wall = tileMap;
  first.enemyGroup = nullptr;
  first.tileData = &tileData;

  pobi = characterGroup->make<play::Pobi>(first, upgrades);
  if (context == play::HubContext::NEW_GAME) {
    pobi->x = NEW_GAME_X;
    pobi->y = NEW_GAME_Y;
  } else {
    pobi->x = RESPAWN_X;
    pobi->y = RESPAWN_Y;
  }

  holeOwned_ = std::make_unique<play::Hole>();
  hole = holeOwned_.get();
  hole->x = ENTRANCE_X;
  hole->y = ENTRANCE_Y;

  play::LevelGroups groups = first;
  groups.pobi = pobi;

  characterGroup->make<Shoon>(groups)->setPosition(SHOON_X, SHOON_Y);
  lirrel = characterGroup->make<Lirrel>(groups);
  lirrel->setPosition(LIRREL_X, LIRREL_Y);
  characterGroup->make<Tavren>(groups)->setPosition(TAVREN_X, TAVREN_Y);

  game.camera().follow(pobi, engine::FollowStyle::TOPDOWN_TIGHT);
  game.camera().setScrollBoundsRect(0, 0, mapWidth, mapHeight);

  add(std::move(tileMapOwned_));
  add(std::move(holeOwned_));
  add(std::move(gemGroupOwned_));
  add(std::move(bombGroupOwned_));
  add(std::move(characterGroupOwned_));
  add(std::move(explosionGroupOwned_));

  if (greetingPending_) {
    greetingPending_ = false;
    finishTransIn();
  }
}

void HubState::update(double elapsed) {
  engine::TransitionableState::update(elapsed);

  using engine::Collision;
  using CF = play::CollisionFunctions;
  Collision::collide(pobi, tileMap, CF::pobiWallCollideNotify);
  Collision::overlap(pobi, explosionGroup, CF::objExplosionOverlapNotify, CF::pobiExplosionOverlapProcess);
  // A bomb is pushed out of the player's way only when the rule accepts the pair.
  Collision::overlap(
      pobi, bombGroup, [](engine::Object* a, engine::Object* b) { Collision::separateProcess(a, b); },
      CF::pobiBombCollisionProcess);
  Collision::overlap(pobi, gemGroup, CF::pobiGemOverlapNotify);
  Collision::collide(pobi, characterGroup, CF::pobiWallCollideNotify);
  if (Collision::collide(pobi, hole)) {
    engine::Game::instance()->switchState(std::make_unique<LevelTransitionState>(1));
  }

  if (Ctrl::menu && Ctrl::menu->triggered) openSubState(std::make_unique<SettingsSubState>());

  characterGroup->sort(engine::Object::compareByY);

  if (pobi->health < HEALTH_FLOOR) pobi->health = HEALTH_FLOOR;
}

void HubState::finishTransIn() {
  engine::TransitionableState::finishTransIn();
  if (context != play::HubContext::NEW_GAME) return;
  // Without a fade-in this comes from the base create, before Lirrel exists: she speaks at its end.
  if (!lirrel) {
    greetingPending_ = true;
    return;
  }
  Game::data->set("lirrelTalk", engine::Value(0));
  lirrel->interact();
}

}  // namespace hub
