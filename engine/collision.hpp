#pragma once

#include <functional>

#include "engine/collision_target.hpp"
#include "engine/object.hpp"
#include "engine/types.hpp"

namespace engine {

// Overlap tests and separation between objects, groups and tile maps.
//
// Two objects overlap when the boxes spanning their last and current
// positions overlap strictly (touching edges do not count). A tile map takes
// part as one object covering the whole map; when it is separated, each of
// its solid tiles acts as an immovable box.
class Collision {
 public:
  // Callbacks get the pair in argument order: first from `a`, second from `b`.
  using NotifyCallback = std::function<void(Object*, Object*)>;
  using ProcessCallback = std::function<bool(Object*, Object*)>;

  // Separation allows a push of up to both objects' travel this step plus this
  // many pixels; anything deeper is left alone rather than teleported.
  static constexpr double OVERLAP_BIAS = 4.0;

  // Tests every pair from `a` x `b` (or within `a` when `b` is empty or the
  // same as `a`). For each overlapping pair, `process` decides (if given), then
  // `notify` runs. True when at least one pair got past `process`.
  static bool overlap(const CollisionTarget& a, const CollisionTarget& b = {},
                      const NotifyCallback& notify = {}, const ProcessCallback& process = {});
  // overlap() with separation as the process callback.
  static bool collide(const CollisionTarget& a, const CollisionTarget& b = {},
                      const NotifyCallback& notify = {});

  // Pushes the pair apart on x, then on y; true when either push happened.
  // Immovable objects never move; two immovable objects are left alone.
  static bool separate(Object& a, Object& b);
  static bool separateX(Object& a, Object& b);
  static bool separateY(Object& a, Object& b);
  // separate() in callback form, for the process (or notify) slot.
  static bool separateProcess(Object* a, Object* b) { return a && b && separate(*a, *b); }

  // Only objects whose box touches these bounds are tested. Each screen sets
  // them to its map; the default reaches far enough for anything.
  static void setWorldBounds(const Rect& bounds) { worldBounds_ = bounds; }
  static const Rect& worldBounds() { return worldBounds_; }
  static void resetWorldBounds();

  // The box spanning the object's last and current positions.
  static Rect sweptBox(const Object& object);
  // Strict overlap of the swept boxes.
  static bool sweptOverlap(const Object& a, const Object& b);

 private:
  // overlap(), or with separating, collide(): separate() as the process.
  static bool test(const CollisionTarget& a, const CollisionTarget& b, const NotifyCallback& notify,
                   const ProcessCallback& process, bool separating);

  static Rect worldBounds_;
};

}  // namespace engine
