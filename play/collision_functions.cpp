/*
 * Implements the overlap callbacks. Each one casts the engine objects to the game types it expects
 * and forwards to that type's reaction, and a failed cast skips only that side. The process
 * callbacks return whether the pair should be separated or counted, and separation goes through
 * the engine's collision routine.
 */
#include "play/collision_functions.hpp"

#include "engine/collision.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"
#include "engine/sound_system.hpp"
#include "play/bomb.hpp"
#include "play/enemy.hpp"
#include "play/explosion.hpp"
#include "play/gem.hpp"
#include "play/pobi.hpp"
#include "shell/game.hpp"

namespace play {

void CollisionFunctions::pobiBombCollisionNotify(engine::Object* pobi, engine::Object* bomb) {
  if (auto* b = dynamic_cast<Bomb*>(bomb)) b->hitObject(pobi);
  if (auto* p = dynamic_cast<Pobi*>(pobi)) p->hitWall(bomb);
}

bool CollisionFunctions::pobiBombCollisionProcess(engine::Object* pobi, engine::Object* bomb) {
  auto* b = dynamic_cast<Bomb*>(bomb);
  // Returning false leaves the pair unseparated, so the player passes through bombs marked
  // isPlayer.
  if (!b || !pobi || b->isPlayer) return false;
  return engine::Collision::separate(*pobi, *bomb);
}

void CollisionFunctions::pobiEnemyCollisionNotify(engine::Object* pobi, engine::Object* enemy) {
  if (auto* p = dynamic_cast<Pobi*>(pobi)) p->hitWall(enemy);
  if (auto* e = dynamic_cast<Enemy*>(enemy)) e->hitPobi();
}

bool CollisionFunctions::pobiExplosionOverlapProcess(engine::Object*, engine::Object* explosion) {
  auto* e = dynamic_cast<Explosion*>(explosion);
  // At a quarter second the segment is half opaque and must stop hurting.
  return e && e->alpha > 0.5 + Explosion::FADE_ROUNDING;
}

void CollisionFunctions::pobiGemOverlapNotify(engine::Object*, engine::Object* gem) {
  if (!gem) return;
  gem->kill();
  // The saved dice count is read as a float, incremented and stored back. Without game data, the
  // die is still removed.
  if (::Game::data) ::Game::data->set("dice", engine::Value(::Game::data->get("dice").toFloat() + 1));
  if (engine::Game* game = engine::Game::instance()) game->sound().play(DICE_SOUND, 1.0, false);
}

void CollisionFunctions::pobiWallCollideNotify(engine::Object* pobi, engine::Object* obj) {
  if (auto* p = dynamic_cast<Pobi*>(pobi)) p->hitWall(obj);
}

void CollisionFunctions::bombWallCollisionNotify(engine::Object* bomb, engine::Object* wall) {
  auto* b = dynamic_cast<Bomb*>(bomb);
  if (b && !b->immovable) b->hitObject(wall);
}

void CollisionFunctions::enemyBombCollisionNotify(engine::Object* enemy, engine::Object* bomb) {
  auto* b = dynamic_cast<Bomb*>(bomb);
  if (b && !b->immovable) b->hitObject(enemy);
  // If the bomb cast fails, hitBomb receives null. It then skips initFlee, and the flee state
  // later starts its flight from the enemy's own cell.
  if (auto* e = dynamic_cast<Enemy*>(enemy)) e->hitBomb(b);
}

bool CollisionFunctions::enemyBombCollisionProcess(engine::Object* enemy, engine::Object* bomb) {
  auto* b = dynamic_cast<Bomb*>(bomb);
  if (!b || !enemy || !b->isPlayer) return false;
  return engine::Collision::separate(*enemy, *bomb);
}

void CollisionFunctions::enemyEnemyCollisionNotify(engine::Object* a, engine::Object* b) {
  // Drawing below 50 out of 100 picks the first object about half the time. The other enemy keeps
  // moving.
  const bool first = engine::Random::global().floatBetween(0, 100) < 50;
  if (auto* e = dynamic_cast<Enemy*>(first ? a : b)) e->wait(1.0);
}

void CollisionFunctions::objExplosionOverlapNotify(engine::Object* obj, engine::Object*) {
  if (obj) obj->hurt(1);
}

}  // namespace play
