#pragma once

#include "engine/types.hpp"

namespace play {

// Which point of an object a NodePath brings onto its nodes.
class PathCenterMode {
 public:
  enum class Kind : int { TOP_LEFT = 0, CENTER = 1, ORIGIN = 2, CUSTOM = 3 };

  static const PathCenterMode TOP_LEFT;
  static const PathCenterMode CENTER;
  // The sprite's rotation origin; plain objects use their position.
  static const PathCenterMode ORIGIN;
  // A fixed offset from the object's position.
  static constexpr PathCenterMode custom(engine::Point offset) {
    return PathCenterMode(Kind::CUSTOM, offset);
  }

  constexpr Kind kind() const { return kind_; }
  constexpr int index() const { return static_cast<int>(kind_); }
  constexpr engine::Point offset() const { return offset_; }

  friend constexpr bool operator==(const PathCenterMode& a, const PathCenterMode& b) {
    return a.kind_ == b.kind_ &&
           (a.kind_ != Kind::CUSTOM || (a.offset_.x == b.offset_.x && a.offset_.y == b.offset_.y));
  }

 private:
  constexpr PathCenterMode(Kind kind, engine::Point offset = {}) : kind_(kind), offset_(offset) {}

  Kind kind_;
  engine::Point offset_;
};

inline constexpr PathCenterMode PathCenterMode::TOP_LEFT{Kind::TOP_LEFT};
inline constexpr PathCenterMode PathCenterMode::CENTER{Kind::CENTER};
inline constexpr PathCenterMode PathCenterMode::ORIGIN{Kind::ORIGIN};

}  // namespace play
