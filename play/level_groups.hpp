#pragma once

#include "engine/group.hpp"

namespace engine {
class State;
class Tilemap;
}  // namespace engine

namespace play {

class Bomb;
class Enemy;
class Explosion;
class Gem;
class Pobi;
class TileData;

// Where a screen's sprites find each other, the tile map and the tile rules.
// The screen owns everything named here and outlives every sprite holding the record.
struct LevelGroups {
  engine::State* state = nullptr;
  engine::TypedGroup<Explosion>* explosion = nullptr;
  Pobi* pobi = nullptr;
  engine::TypedGroup<Gem>* gem = nullptr;
  engine::TypedGroup<Bomb>* bomb = nullptr;
  // Drawn in order of y, sorted every step.
  engine::Group* character = nullptr;
  engine::Tilemap* wall = nullptr;
  engine::TypedGroup<Enemy>* enemyGroup = nullptr;
  TileData* tileData = nullptr;
};

}  // namespace play
