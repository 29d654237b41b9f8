#pragma once

#include <functional>
#include <vector>

#include "engine/types.hpp"

namespace engine {

class PathfinderData;

// How a found route is thinned before it is handed out.
class PathSimplifier {
 public:
  enum class Kind : int { NONE = 0, LINE = 1, RAY = 2, RAY_STEP = 3, RAY_BOX = 4, CUSTOM = 5 };
  using Custom = std::function<std::vector<Point>(PathfinderData&, std::vector<Point>&)>;

  // Points unchanged.
  static const PathSimplifier NONE;
  // Drops the middle points of straight runs.
  static const PathSimplifier LINE;
  // Drops every point whose neighbours see each other (the tile map's ray).
  static const PathSimplifier RAY;
  // As RAY, with the stepped ray at this resolution.
  static PathSimplifier RAY_STEP(double resolution) {
    PathSimplifier s(Kind::RAY_STEP);
    s.resolution_ = resolution;
    return s;
  }
  // As RAY, for a box of this size (its four corners must see through).
  static PathSimplifier RAY_BOX(double width, double height) {
    PathSimplifier s(Kind::RAY_BOX);
    s.width_ = width;
    s.height_ = height;
    return s;
  }
  // The function's result is the path.
  static PathSimplifier CUSTOM(Custom function) {
    PathSimplifier s(Kind::CUSTOM);
    s.custom_ = std::move(function);
    return s;
  }

  Kind kind() const { return kind_; }
  int index() const { return static_cast<int>(kind_); }
  double resolution() const { return resolution_; }
  double width() const { return width_; }
  double height() const { return height_; }
  const Custom& custom() const { return custom_; }

 private:
  explicit PathSimplifier(Kind kind) : kind_(kind) {}

  Kind kind_;
  double resolution_ = 1;
  double width_ = 0;
  double height_ = 0;
  Custom custom_;
};

inline const PathSimplifier PathSimplifier::NONE{Kind::NONE};
inline const PathSimplifier PathSimplifier::LINE{Kind::LINE};
inline const PathSimplifier PathSimplifier::RAY{Kind::RAY};

}  // namespace engine
