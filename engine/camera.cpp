/*
 * Places a screen-sized view in the world. follow() picks a centred dead zone or none, and
 * update() moves the scroll so the target stays inside it. It then clamps the scroll to the
 * optional bounds and draws a fresh random shake offset for the frame. Bound and focus changes
 * clamp at once.
 */
#include "engine/camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/object.hpp"
#include "engine/random.hpp"

namespace engine {

Camera::Camera(int w, int h) : width(w), height(h) {}

void Camera::reset() {
  target_ = nullptr;
  deadzone_.reset();
  scroll = {0, 0};
  minX_.reset();
  maxX_.reset();
  minY_.reset();
  maxY_.reset();
  shakeDuration_ = 0;
  shakeOffset_ = {0, 0};
}

void Camera::follow(Object* target, FollowStyle style, double) {
  target_ = target;
  style_ = style;
  const double w = width, h = height;
  switch (style) {
    case FollowStyle::TOPDOWN: {
      // With a 640 x 480 view the square's side is 160 and the zone sits at (240, 160); the tight
      // style halves that side.
      const double helper = std::max(w, h) / 4;
      deadzone_ = Rect{(w - helper) / 2, (h - helper) / 2, helper, helper};
      break;
    }
    case FollowStyle::TOPDOWN_TIGHT: {
      const double helper = std::max(w, h) / 8;
      deadzone_ = Rect{(w - helper) / 2, (h - helper) / 2, helper, helper};
      break;
    }
    case FollowStyle::NO_DEAD_ZONE:
    case FollowStyle::LOCKON:
    default:
      deadzone_.reset();
      break;
  }
}

void Camera::setScrollBounds(std::optional<double> minX, std::optional<double> maxX,
                             std::optional<double> minY, std::optional<double> maxY) {
  minX_ = minX;
  maxX_ = maxX;
  minY_ = minY;
  maxY_ = maxY;
  clampScroll();
}

void Camera::setScrollBoundsRect(double x, double y, double w, double h) {
  setScrollBounds(x, x + w, y, y + h);
}

void Camera::focusOn(double px, double py) {
  scroll = {px - width * 0.5, py - height * 0.5};
  clampScroll();
}

void Camera::shake(double intensity, double duration, bool force) {
  // Without force, a running shake keeps its own strength and time.
  if (!force && shakeDuration_ > 0) return;
  shakeIntensity_ = intensity;
  shakeDuration_ = duration;
}

void Camera::updateFollow() {
  if (!target_) return;
  if (!deadzone_) {
    const Point mid = target_->getMidpoint();
    focusOn(mid.x, mid.y);
    return;
  }
  // Keep the target's hitbox inside the dead zone; no smoothing.
  const Rect& dz = *deadzone_;
  const double tx = target_->x, ty = target_->y;
  const double tw = target_->width, th = target_->height;
  // Each edge is the scroll at which one side of the target meets the matching side of the zone;
  // the scroll moves only when the target crosses it. A target at x 100 with the zone at x 240
  // needs a scroll of at most -140.
  double edge = tx - dz.x;
  if (scroll.x > edge) scroll.x = edge;
  edge = tx + tw - dz.x - dz.width;
  if (scroll.x < edge) scroll.x = edge;
  edge = ty - dz.y;
  if (scroll.y > edge) scroll.y = edge;
  edge = ty + th - dz.y - dz.height;
  if (scroll.y < edge) scroll.y = edge;
}

void Camera::clampScroll() {
  // A world smaller than the view sticks to its top-left corner.
  if (maxX_) scroll.x = std::min(scroll.x, *maxX_ - width);
  if (minX_) scroll.x = std::max(scroll.x, *minX_);
  if (maxY_) scroll.y = std::min(scroll.y, *maxY_ - height);
  if (minY_) scroll.y = std::max(scroll.y, *minY_);
}

void Camera::update(double elapsed) {
  updateFollow();
  clampScroll();
  shakeOffset_ = {0, 0};
  if (shakeDuration_ > 0) {
    // The offset is left at zero on the frame the time runs out, and on every frame after.
    shakeDuration_ -= elapsed;
    if (shakeDuration_ > 0) {
      auto& rng = Random::global();
      shakeOffset_.x = rng.floatBetween(-shakeIntensity_ * width, shakeIntensity_ * width);
      shakeOffset_.y = rng.floatBetween(-shakeIntensity_ * height, shakeIntensity_ * height);
    }
  }
}

}  // namespace engine
