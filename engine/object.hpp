#pragma once

#include <memory>

#include "engine/basic.hpp"
#include "engine/path_runner.hpp"
#include "engine/timer.hpp"
#include "engine/types.hpp"

namespace engine {

class Camera;

// Something with a position, a hitbox and motion.
class Object : public Basic {
 public:
  explicit Object(double x = 0, double y = 0, double width = 0, double height = 0);
  ~Object() override;

  void update(double elapsed) override;
  // Orders members of a group by y, top first (for drawing characters in depth); non-objects count as 0.
  static int compareByY(Basic* a, Basic* b);

  virtual void setPosition(double newX, double newY);
  virtual void setSize(double w, double h);
  // Places the object, stops it and brings it back to life; health stays as it is.
  virtual void reset(double newX, double newY);
  // Subtracts the damage; at 0 or below the object dies.
  virtual void hurt(double damage);

  Point getMidpoint() const { return {x + width / 2, y + height / 2}; }
  Rect hitbox() const { return {x, y, width, height}; }
  bool overlapsPoint(double px, double py) const { return hitbox().contains(px, py); }
  bool overlaps(const Object& other) const { return hitbox().overlaps(other.hitbox()); }
  // Where the hitbox's top-left lands on screen with the given camera scroll.
  Point screenPosition(const Camera* camera) const;

  bool solid() const { return allowCollisions != dir::NONE; }
  void setSolid(bool s) { allowCollisions = s ? dir::ANY : dir::NONE; }
  bool isTouching(int directions) const { return (touching & directions) != 0; }

  // Blinks the object for a while; the blinking runs on the screen's timers,
  // so it keeps going under an overlay.
  void flicker(double duration = 1.0, double interval = 0.04, bool endVisibility = true,
               bool forceRestart = true);
  bool isFlickering() const;
  void stopFlickering();

  // Runs the path slot and the motion step.
  void updateMotion(double elapsed);

  // Ordered by use: what an overlap test reads sits in the first two cache
  // lines (with the flags above), what every step reads in the next.
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  Point last;
  Point velocity;
  Point acceleration;
  int allowCollisions = dir::ANY;
  int touching = dir::NONE;
  int wasTouching = dir::NONE;
  bool moves = true;
  bool immovable = false;

 private:
  bool flickerEndVisibility_ = true;

 public:
  Point drag;
  double angle = 0;
  double angularVelocity = 0;
  std::unique_ptr<PathRunner> path;
  double health = 1;
  Point maxVelocity{10000, 10000};
  Point scrollFactor{1, 1};

 private:
  Timer flickerTimer_;
};

}  // namespace engine
