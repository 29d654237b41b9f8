/*
 * Moves the player one grid cell at a time. When no step is running, the held direction picks a
 * step, which is clamped to the map and run as a two-node NodePath from the current position to
 * the target cell's corner. stopAtStepTarget snaps Pobi onto the target and cancels the path once
 * a frame passes it. Each update also chooses the walk animation from the velocity, plays tile
 * footstep sounds at intervals while moving, and sends the action input to a neighbour or a bomb.
 * hurt uses a timer to hold a second of invulnerability.
 */
#include "play/pobi.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/action_digital.hpp"
#include "engine/game.hpp"
#include "engine/sound_system.hpp"
#include "engine/tilemap.hpp"
#include "play/bomb.hpp"
#include "play/interactive_sprite.hpp"
#include "play/node_path.hpp"
#include "play/tile_data.hpp"
#include "shell/ctrl.hpp"
#include "shell/game.hpp"

namespace play {

namespace dir = engine::dir;

namespace {

// A missing action counts as not held.
bool held(const engine::ActionDigital* action) {
  return action && action->triggered;
}

double stepSpeed() {
  // An old save may lack the key: Pobi must still walk, at the normal speed.
  if (!::Game::data || !::Game::data->has("speed") || ::Game::data->get("speed").isNull())
    return Pobi::STEP_SPEED;
  return Pobi::stepSpeedFor(::Game::data->get("speed").toFloat());
}

}  // namespace

// vx = 0.4, vy = -30 gives ax = 0 and ay = 30, so "walk_up"; vx = vy = 50 ties and gives
// "walk_right".
const char* Pobi::walkAnimationFor(double vx, double vy) {
  const double ax = std::abs(vx) >= 1 ? std::abs(vx) : 0;
  const double ay = std::abs(vy) >= 1 ? std::abs(vy) : 0;
  if (ax == 0 && ay == 0) return nullptr;
  if (ax >= ay) return vx > 0 ? "walk_right" : "walk_left";
  return vy > 0 ? "walk_down" : "walk_up";
}

// Factor 2 gives 448; factor 0.1 gives 22.4, raised to the minimum of 56; factor 0 or NaN falls
// back to 224.
double Pobi::stepSpeedFor(double factor) {
  const double speed = factor * STEP_SPEED;
  if (!std::isfinite(speed) || !(speed > 0)) return STEP_SPEED;
  return std::max(speed, MIN_STEP_SPEED);
}

// Each later test overwrites the earlier ones, so up and right held together give {1, 0, RIGHT}.
Pobi::StepChoice Pobi::chooseStep(bool up, bool down, bool left, bool right) {
  StepChoice c;
  if (up) c = {0, -1, dir::UP};
  if (down) c = {0, 1, dir::DOWN};
  if (left) c = {-1, 0, dir::LEFT};
  if (right) c = {1, 0, dir::RIGHT};
  return c;
}

// Each axis is checked on its own: at column 0 on a 40-column map, dx = -1 becomes 0, while facing
// is kept.
Pobi::StepChoice Pobi::clampToMap(StepChoice step, int col, int row, int widthInTiles, int heightInTiles) {
  if (col + step.dx < 0 || col + step.dx > widthInTiles - 1) step.dx = 0;
  if (row + step.dy < 0 || row + step.dy > heightInTiles - 1) step.dy = 0;
  return step;
}

Pobi::Pobi(const LevelGroups& groups, std::shared_ptr<Upgrades> record) : GroupAwareSprite(groups) {
  loadGraphic(PICTURE, true, FRAME_WIDTH, FRAME_HEIGHT);
  setSize(64, 64);
  offset = {6, 14};
  animation.add("walk_down", {0, 1, 2, 3, 4, 5, 6, 7}, 12, true);
  animation.add("walk_right", {8, 9, 10, 11, 12, 13, 14, 15}, 12, true);
  animation.add("walk_left", {16, 17, 18, 19, 20, 21, 22, 23}, 12, true);
  animation.add("walk_up", {24, 25, 26, 27, 28, 29, 30, 31}, 12, true);
  // Paused on the first walk_down frame, so Pobi stands facing down until the first step.
  animation.play("walk_down");
  animation.pause();
  upgrades = record ? std::move(record) : std::make_shared<Upgrades>();
  health = upgrades->health;
}

Pobi::~Pobi() = default;

// Any path other than a NodePath blocks new steps while it is active.
bool Pobi::canStartStep() const {
  if (!path) return true;
  const auto* step = dynamic_cast<const NodePath*>(path.get());
  return step ? step->finished : !path->active();
}

void Pobi::update(double elapsed) {
  GroupAwareSprite::update(elapsed);
  stopAtStepTarget();

  // The cell holds the hitbox centre: x = 100 with width 64 gives floor(132 / 64) = 2.
  cellX = static_cast<int>(std::floor((x + width * 0.5) / 64));
  cellY = static_cast<int>(std::floor((y + height * 0.5) / 64));
  bool stopped = velocity.x == 0 && velocity.y == 0;

  if (canStartStep()) {
    StepChoice step = chooseStep(held(Ctrl::up), held(Ctrl::down), held(Ctrl::left), held(Ctrl::right));
    // Facing turns even when clamping zeroes the step, so pushing against the map edge still turns
    // Pobi.
    if (step.facing != dir::NONE) {
      facingDirection = step.facing;
      const int w = groups.wall ? groups.wall->widthInTiles() : 0;
      const int h = groups.wall ? groups.wall->heightInTiles() : 0;
      step = clampToMap(step, cellX, cellY, w, h);
      startStep(step.dx, step.dy);
      stopped = false;
    }
  }

  if (held(Ctrl::action)) onActionTriggered();

  // A running walk is never restarted.
  if (const char* walk = walkAnimationFor(velocity.x, velocity.y); walk && animation.name() != walk)
    animation.play(walk);

  // stopped was taken before any new step, so a frame that starts and ends at rest shows the first
  // frame.
  if (stopped) {
    animation.pause();
    animation.setCurFrameIndex(0);
  } else if (animation.paused()) {
    animation.resume();
  }

  // The countdown runs only while moving. It is reset to the interval rather than added to, so the
  // first footstep comes 0.3 s into a walk.
  if (std::hypot(velocity.x, velocity.y) > 1) {
    stepTimer -= elapsed;
    if (stepTimer < 0) {
      stepTimer = STEP_SOUND_INTERVAL;
      if (groups.tileData && groups.wall) {
        const std::string sound = groups.tileData->getStepSound(groups.wall->getTile(cellX, cellY));
        if (engine::Game* game = engine::Game::instance()) game->sound().play(sound, STEP_SOUND_VOLUME);
      }
    }
  }
}

// along is the dot product of the step's direction with the offset from the target: from (0, 0) to
// (64, 0) at x = 70 it is 64 * 6 = 384 > 0, so Pobi snaps back to 64. A non-finite position also
// snaps. A zero-length step gives 0 and is left to the path.
void Pobi::stopAtStepTarget() {
  auto* step = dynamic_cast<NodePath*>(path.get());
  if (!step || step->finished) return;
  // Past the target means beyond it as seen from where the step began; a fast step covers a whole
  // cell and more in one update, and must still end on its cell.
  const double along = (stepTarget_.x - stepFrom_.x) * (x - stepTarget_.x) +
                       (stepTarget_.y - stepFrom_.y) * (y - stepTarget_.y);
  if (along <= 0 && std::isfinite(x) && std::isfinite(y)) return;
  x = stepTarget_.x;
  y = stepTarget_.y;
  step->cancel();
}

void Pobi::startStep(int dx, int dy) {
  velocity = {0, 0};
  stepFrom_ = {x, y};
  // The target is the corner of a grid cell, so a step from an off-grid position also lands back
  // on the grid.
  stepTarget_ = {(cellX + dx) * 64.0, (cellY + dy) * 64.0};
  auto step = std::make_unique<NodePath>();
  step->add(x, y);
  step->add(stepTarget_.x, stepTarget_.y);
  step->start(std::nullopt, stepSpeed());
  // TOP_LEFT makes the path nodes mean the sprite's x and y, the same values that stopAtStepTarget
  // compares.
  NodePath::attach(*this, std::move(step))->centerMode = PathCenterMode::TOP_LEFT;
}

void Pobi::hitWall(engine::Object*) {
  // Without the path, canStartStep is true on the next update.
  NodePath::detach(*this);
  velocity = {0, 0};
}

bool Pobi::talkToNeighbour() {
  if (!groups.character) return false;
  // Only the first matching member, in group order, takes the action.
  for (engine::Basic* member : groups.character->members()) {
    auto* character = dynamic_cast<InteractiveSprite*>(member);
    if (character && character->exists && character->nextToPobi) {
      character->interact();
      return true;
    }
  }
  return false;
}

void Pobi::onActionTriggered() {
  if (talkToNeighbour()) return;
  if (!groups.bomb) return;
  const LevelGroups& mine = groups;
  Bomb* bomb = groups.bomb->recycleAs<Bomb>([&mine] { return std::make_unique<Bomb>(mine); });
  bomb->reset(cellX * 64.0, cellY * 64.0);
  bomb->start(upgrades, facingDirection, true, Bomb::DEFAULT_FUSE);
}

// The flag is set before the base hurt runs, and a new hit cancels the previous timer and starts a
// fresh one.
void Pobi::hurt(double damage) {
  if (iFrames) return;
  engine::Game* game = engine::Game::instance();
  if (game) game->sound().play(SCREAM_SOUND, 1.0);
  iFrames = true;
  flicker(INVULNERABLE_SECONDS, FLICKER_INTERVAL, true, true);
  if (game) {
    iFramesTimer_.cancel();
    iFramesTimer_ =
        game->timers().start(this, INVULNERABLE_SECONDS, [this](engine::Timer) { iFrames = false; });
  }
  GroupAwareSprite::hurt(damage);
}

}  // namespace play
