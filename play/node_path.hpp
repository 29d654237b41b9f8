#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/object.hpp"
#include "engine/path_runner.hpp"
#include "engine/types.hpp"
#include "play/path_center_mode.hpp"
#include "play/path_mode.hpp"

namespace play {

// Steers an object along a list of nodes at a constant speed. It only sets
// the object's velocity; the object's own motion step moves it. Close enough
// to a node (within one frame's travel), the object is snapped onto it and the
// path aims at the next node.
//
// Attach with `NodePath::attach(sprite, std::move(path))` (or assign the
// object's `path` slot directly). The completion callback may replace or drop
// the path slot, even destroying this path: the update stops right there.
class NodePath : public engine::PathRunner {
 public:
  using Callback = std::function<void(NodePath&)>;

  NodePath() = default;
  explicit NodePath(std::vector<engine::Point> nodes) : nodes_(std::move(nodes)) {}
  ~NodePath() override;
  NodePath(const NodePath&) = delete;
  NodePath& operator=(const NodePath&) = delete;

  // Puts the path into the object's path slot and returns it; the path that
  // was there loses its object.
  static NodePath* attach(engine::Object& object, std::unique_ptr<NodePath> path);
  // Empties the object's path slot (the old path loses its object).
  static void detach(engine::Object& object);

  // Appends a node; does not start the path.
  NodePath& add(double nodeX, double nodeY);
  // Takes the nodes (or keeps the current ones with nullopt), sets the
  // properties and, with at least one node, restarts.
  NodePath& start(std::optional<std::vector<engine::Point>> nodes = std::nullopt, double newSpeed = 100,
                  PathMode mode = PathMode::FIRST_TO_LAST, bool newAutoRotate = false);
  NodePath& setProperties(double newSpeed = 100, PathMode mode = PathMode::FIRST_TO_LAST,
                          bool newAutoRotate = false);
  NodePath& restart();
  // Ends the path and stops the object.
  NodePath& cancel();
  // Ends the path; the velocity is left as it is.
  void onEnd();
  // Drops the nodes, the object and the callback; the path does nothing afterwards.
  void destroy();

  // One frame of following; does nothing without an object.
  void update(double elapsed);
  // engine::PathRunner: called from the object's update while active.
  void update(engine::Object& owner, double elapsed) override;
  bool active() const override { return active_; }
  void setActive(bool value) { active_ = value; }

  // Snaps the object onto the current node and moves on; returns the node now
  // aimed at, or nullopt when the index is outside the list (or the path was
  // destroyed by the completion callback).
  std::optional<engine::Point> advancePath(bool snap = true);
  // Sets the object's velocity toward the node and the heading `angle`.
  void calculateVelocity(engine::Point node, bool horizontalOnly, bool verticalOnly);
  // The object's reference point by centerMode.
  engine::Point computeCenter() const;

  const std::vector<engine::Point>& nodes() const { return nodes_; }
  PathMode mode() const { return mode_; }
  int increment() const { return inc_; }

  static constexpr int AXIS_X = 0x01;
  static constexpr int AXIS_Y = 0x10;
  static constexpr int AXES_BOTH = 0x11;

  double speed = 0;
  // Holds the object immovable while the path runs (read at the first update).
  bool immovable = false;
  // Heading of the last velocity in degrees: 0 right, 90 down, 180 left, -90 up.
  double angle = 0;
  PathCenterMode centerMode = PathCenterMode::CENTER;
  bool autoRotate = false;
  double angleOffset = 0;
  int nodeIndex = 0;
  bool finished = false;
  int axes = AXES_BOTH;
  engine::Object* object = nullptr;
  // Called at the end of every pass (lap or turn, or the end of a one-way path).
  Callback onComplete;

 private:
  struct DestroyWatch;

  void snapTo(engine::Point node);

  std::vector<engine::Point> nodes_;
  PathMode mode_ = PathMode::FIRST_TO_LAST;
  int inc_ = 1;
  bool active_ = false;
  std::optional<bool> wasObjectImmovable_;
  bool firstUpdate_ = false;
  bool destroyed_ = false;
  DestroyWatch* watch_ = nullptr;
};

}  // namespace play
