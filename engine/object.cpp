#include "engine/object.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/camera.hpp"
#include "engine/game.hpp"

namespace engine {

Object::Object(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h), last{x_, y_} {}

int Object::compareByY(Basic* a, Basic* b) {
  const auto* oa = dynamic_cast<Object*>(a);
  const auto* ob = dynamic_cast<Object*>(b);
  const double ay = oa ? oa->y : 0;
  const double by = ob ? ob->y : 0;
  return ay < by ? -1 : ay > by ? 1 : 0;
}

Object::~Object() {
  flickerTimer_.cancel();
}

void Object::update(double elapsed) {
  last = {x, y};
  if (path && path->active()) path->update(*this, elapsed);
  if (moves) updateMotion(elapsed);
  wasTouching = touching;
  touching = dir::NONE;
}

namespace {
double computeVelocity(double v, double accel, double dragAmount, double maxV, double elapsed) {
  if (accel != 0) {
    v += accel * elapsed;
  } else if (dragAmount != 0) {
    const double d = dragAmount * elapsed;
    if (v - d > 0)
      v -= d;
    else if (v + d < 0)
      v += d;
    else
      v = 0;
  }
  if (v != 0 && maxV != 0) v = std::clamp(v, -maxV, maxV);
  return v;
}
}  // namespace

void Object::updateMotion(double elapsed) {
  if (velocity.x == 0 && velocity.y == 0 && acceleration.x == 0 && acceleration.y == 0 && drag.x == 0 &&
      drag.y == 0) {
    // At rest with nothing to start it (most things, every blast segment): the
    // same sums as below, whose velocity change is zero.
    velocity.x += 0.0;
    velocity.y += 0.0;
    x += velocity.x * elapsed;
    y += velocity.y * elapsed;
  } else {
    // Half the change before moving, half after: exact for constant acceleration.
    double dv =
        0.5 * (computeVelocity(velocity.x, acceleration.x, drag.x, maxVelocity.x, elapsed) - velocity.x);
    velocity.x += dv;
    x += velocity.x * elapsed;
    velocity.x += dv;

    dv = 0.5 * (computeVelocity(velocity.y, acceleration.y, drag.y, maxVelocity.y, elapsed) - velocity.y);
    velocity.y += dv;
    y += velocity.y * elapsed;
    velocity.y += dv;
  }

  angle += angularVelocity * elapsed;

  // Steps such as 192 / 60 px leave rounding dust: an object that walks a grid
  // line must land on it, or a neighbour that only touches it along that line
  // would count as overlapping.
  const auto settle = [](double& v) {
    // Already whole, the usual case: nothing to round.
    if (std::abs(v) < 1e15 && static_cast<double>(static_cast<std::int64_t>(v)) == v) return;
    const double whole = std::round(v);
    if (std::abs(v - whole) < 1e-6) v = whole;
  };
  settle(x);
  settle(y);
}

void Object::setPosition(double newX, double newY) {
  x = newX;
  y = newY;
}

void Object::setSize(double w, double h) {
  width = w;
  height = h;
}

void Object::reset(double newX, double newY) {
  touching = dir::NONE;
  wasTouching = dir::NONE;
  setPosition(newX, newY);
  last = {x, y};
  velocity = {0, 0};
  revive();
}

void Object::hurt(double damage) {
  health -= damage;
  if (health <= 0) kill();
}

Point Object::screenPosition(const Camera* camera) const {
  if (!camera) return {x, y};
  return {x - camera->scroll.x * scrollFactor.x, y - camera->scroll.y * scrollFactor.y};
}

void Object::flicker(double duration, double interval, bool endVisibility, bool forceRestart) {
  if (isFlickering()) {
    if (!forceRestart) return;
    stopFlickering();
  }
  Game* game = Game::instance();
  if (!game || interval <= 0) return;
  flickerEndVisibility_ = endVisibility;
  // 0 duration blinks until stopped.
  const int loops = duration <= 0 ? 0 : std::max(1, static_cast<int>(std::lround(duration / interval)));
  flickerTimer_ = game->timers().start(
      this, interval,
      [this](Timer t) {
        visible = !visible;
        if (t.loopsLeft() == 0 && t.finished()) visible = flickerEndVisibility_;
      },
      loops);
}

bool Object::isFlickering() const {
  return flickerTimer_.active();
}

void Object::stopFlickering() {
  if (!flickerTimer_.active()) return;
  flickerTimer_.cancel();
  visible = flickerEndVisibility_;
}

}  // namespace engine
