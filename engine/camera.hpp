#pragma once

#include <optional>

#include "engine/types.hpp"

namespace engine {

class Object;

enum class FollowStyle { LOCKON, PLATFORMER, TOPDOWN, TOPDOWN_TIGHT, SCREEN_BY_SCREEN, NO_DEAD_ZONE };

// The view onto a screen's world. Objects with a scroll factor of (0, 0)
// ignore it (overlays, the HUD).
class Camera {
 public:
  Camera(int width, int height);

  void update(double elapsed);
  // Back to the top-left, following nothing: done at every screen switch.
  void reset();

  void follow(Object* target, FollowStyle style = FollowStyle::LOCKON, double lerp = 1.0);
  Object* target() const { return target_; }
  void setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                       std::optional<double> maxY);
  void setScrollBoundsRect(double x, double y, double width, double height);
  // Centres the view on a world point (within the bounds).
  void focusOn(double px, double py);
  // Shakes the view by intensity x the view size for duration seconds.
  void shake(double intensity = 0.05, double duration = 0.5, bool force = true);
  bool shaking() const { return shakeDuration_ > 0; }

  Rect viewRect() const {
    return {scroll.x, scroll.y, static_cast<double>(width), static_cast<double>(height)};
  }
  const std::optional<Rect>& deadzone() const { return deadzone_; }
  Point shakeOffset() const { return shakeOffset_; }

  int width;
  int height;
  Point scroll;
  Color bgColor = colors::BLACK;

 private:
  void updateFollow();
  void clampScroll();

  Object* target_ = nullptr;
  FollowStyle style_ = FollowStyle::LOCKON;
  std::optional<Rect> deadzone_;
  std::optional<double> minX_, maxX_, minY_, maxY_;
  double shakeIntensity_ = 0;
  double shakeDuration_ = 0;
  Point shakeOffset_;
};

}  // namespace engine
