#pragma once

namespace engine {
class Object;
}

namespace play {

// The callbacks the level and the hub hand to the overlap test every step.
// Each takes the pair in the order of the test's arguments.
class CollisionFunctions {
 public:
  CollisionFunctions() = delete;

  static constexpr const char* DICE_SOUND = "assets/sounds/dice.wav";

  // player, bomb: the bomb lands and the player stops.
  static void pobiBombCollisionNotify(engine::Object* pobi, engine::Object* bomb);
  // player, bomb: the player's own bombs never block it; others are separated.
  static bool pobiBombCollisionProcess(engine::Object* pobi, engine::Object* bomb);
  // player, enemy: the player stops, and so does the enemy; nobody is hurt.
  static void pobiEnemyCollisionNotify(engine::Object* pobi, engine::Object* enemy);
  // player, explosion: a segment hurts only while more than half opaque.
  static bool pobiExplosionOverlapProcess(engine::Object* pobi, engine::Object* explosion);
  // player, die: collected, counted in the saved dice.
  static void pobiGemOverlapNotify(engine::Object* pobi, engine::Object* gem);
  // player, any blocking object: the player stops.
  static void pobiWallCollideNotify(engine::Object* pobi, engine::Object* obj);
  // bomb, wall: a flying bomb lands.
  static void bombWallCollisionNotify(engine::Object* bomb, engine::Object* wall);
  // enemy, bomb: a flying bomb lands, and the enemy runs from it.
  static void enemyBombCollisionNotify(engine::Object* enemy, engine::Object* bomb);
  // enemy, bomb: only the player's bombs block enemies.
  static bool enemyBombCollisionProcess(engine::Object* enemy, engine::Object* bomb);
  // enemy, enemy: one of the two, each with even chance, stands still for a second.
  static void enemyEnemyCollisionNotify(engine::Object* a, engine::Object* b);
  // anything, explosion: hurt by 1.
  static void objExplosionOverlapNotify(engine::Object* obj, engine::Object* explosion);
};

}  // namespace play
