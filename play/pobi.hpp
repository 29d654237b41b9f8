#pragma once

#include <memory>

#include "engine/timer.hpp"
#include "engine/types.hpp"
#include "play/group_aware_sprite.hpp"
#include "play/upgrades.hpp"

namespace play {

// The character the player steers: one-cell steps on the grid, bombs on the
// action input, a second of invulnerability after each counted hit.
class Pobi : public GroupAwareSprite {
 public:
  static constexpr const char* PICTURE = "assets/images/pobi.png";
  static constexpr const char* SCREAM_SOUND = "assets/sounds/scream.wav";
  static constexpr int FRAME_WIDTH = 76;
  static constexpr int FRAME_HEIGHT = 78;
  static constexpr double STEP_SPEED = 224;
  // Slowest step for a positive saved factor: a cell in a little over a second.
  static constexpr double MIN_STEP_SPEED = STEP_SPEED * 0.25;
  static constexpr double STEP_SOUND_INTERVAL = 0.3;
  static constexpr double STEP_SOUND_VOLUME = 0.5;
  static constexpr double INVULNERABLE_SECONDS = 1.0;
  static constexpr double FLICKER_INTERVAL = 0.05;

  // The step a set of held directions asks for; horizontal beats vertical,
  // right beats left, down beats up.
  struct StepChoice {
    int dx = 0;
    int dy = 0;
    int facing = engine::dir::NONE;  // NONE: no direction held
  };
  static StepChoice chooseStep(bool up, bool down, bool left, bool right);
  // Drops the components that would leave a map of the given size.
  static StepChoice clampToMap(StepChoice step, int cellX, int cellY, int widthInTiles, int heightInTiles);

  // The walk that shows a velocity: the axis Pobi really moves along (crumbs below 1 pixel per second
  // from an off-grid start do not count; the larger component wins, horizontal on a tie); null when
  // neither component is a real movement.
  static const char* walkAnimationFor(double vx, double vy);
  // Pixels per second of a step for a saved speed factor; anything but a finite positive result walks at
  // the normal speed, and a tiny factor walks at the slowest playable speed.
  static double stepSpeedFor(double factor);

  Pobi(const LevelGroups& groups, std::shared_ptr<Upgrades> upgrades);
  ~Pobi() override;

  void update(double elapsed) override;
  // Ignored while invulnerable; otherwise screams, flickers and takes the damage.
  void hurt(double damage) override;

  // Drops the current step and stops.
  void hitWall(engine::Object* obj);
  // Talks to a neighbouring character, or else drops a bomb on Pobi's cell.
  void onActionTriggered();

  bool iFrames = false;
  std::shared_ptr<Upgrades> upgrades;
  int facingDirection = engine::dir::DOWN;
  double stepTimer = STEP_SOUND_INTERVAL;
  int cellX = 0;
  int cellY = 0;

 private:
  // True when a talkable character next to Pobi took the action.
  bool talkToNeighbour();
  void startStep(int dx, int dy);
  bool canStartStep() const;
  // Ends a running step on its target when this update's motion reached or passed it.
  void stopAtStepTarget();

  engine::Point stepFrom_;
  engine::Point stepTarget_;

  engine::Timer iFramesTimer_;
};

}  // namespace play
