/*
 * Steers an object through a list of nodes. Each update measures from the object's reference point
 * (set by centerMode and axes) to the current node. When that gap is less than one frame's travel,
 * advancePath snaps the object onto the node and moves the index according to the mode, calling
 * onComplete at each pass end. calculateVelocity then aims the object at the node at speed.
 * onComplete may replace the object's path or delete this path. To handle that, stack-held
 * DestroyWatch records are marked by the destructor, and update and advancePath return as soon as
 * they see the mark. attach and detach keep the object back-pointer in step with the slot.
 */
#include "play/node_path.hpp"

#include <cmath>
#include <numbers>

#include "engine/sprite.hpp"

namespace play {

// Lets a running update notice that a callback destroyed its path.
struct NodePath::DestroyWatch {
  // Pushes itself onto the path's chain of watches, so the nested update and advancePath each get
  // one.
  explicit DestroyWatch(NodePath& p) : path(p), outer(p.watch_) { path.watch_ = this; }
  ~DestroyWatch() {
    // Pops itself only while the path still exists. Once the path is destroyed, the reference no
    // longer refers to a live path.
    if (!destroyed) path.watch_ = outer;
  }
  DestroyWatch(const DestroyWatch&) = delete;
  DestroyWatch& operator=(const DestroyWatch&) = delete;

  NodePath& path;
  DestroyWatch* outer;
  bool destroyed = false;
};

namespace {
constexpr double EPSILON = 1e-7;

engine::Point originOf(const engine::Object& object) {
  if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&object)) return sprite->origin;
  return {0, 0};
}

// What centerMode adds to the object's position.
engine::Point centerOffset(const engine::Object& object, const PathCenterMode& mode) {
  switch (mode.kind()) {
    case PathCenterMode::Kind::TOP_LEFT:
      return {0, 0};
    case PathCenterMode::Kind::CENTER:
      return {object.width * 0.5, object.height * 0.5};
    case PathCenterMode::Kind::ORIGIN:
      return originOf(object);
    case PathCenterMode::Kind::CUSTOM:
      return mode.offset();
  }
  return {0, 0};
}
}  // namespace

NodePath::~NodePath() {
  // Marks every watch still on the stack, so the running calls stop before touching members.
  for (DestroyWatch* w = watch_; w; w = w->outer) w->destroyed = true;
}

NodePath* NodePath::attach(engine::Object& object, std::unique_ptr<NodePath> path) {
  // The old path is cleared before the assignment below releases it from the slot.
  if (auto* old = dynamic_cast<NodePath*>(object.path.get())) old->object = nullptr;
  NodePath* raw = path.get();
  // A null path simply empties the slot.
  if (raw) raw->object = &object;
  object.path = std::move(path);
  return raw;
}

void NodePath::detach(engine::Object& object) {
  if (auto* old = dynamic_cast<NodePath*>(object.path.get())) old->object = nullptr;
  object.path.reset();
}

NodePath& NodePath::add(double nodeX, double nodeY) {
  nodes_.push_back({nodeX, nodeY});
  return *this;
}

NodePath& NodePath::start(std::optional<std::vector<engine::Point>> nodes, double newSpeed, PathMode mode,
                          bool newAutoRotate) {
  if (nodes) nodes_ = std::move(*nodes);
  setProperties(newSpeed, mode, newAutoRotate);
  // An empty route leaves the path as it was: never running, never finished.
  if (!nodes_.empty()) restart();
  return *this;
}

NodePath& NodePath::setProperties(double newSpeed, PathMode mode, bool newAutoRotate) {
  // A negative speed is taken as its size. Direction comes from the nodes and the mode.
  speed = std::abs(newSpeed);
  mode_ = mode;
  autoRotate = newAutoRotate;
  return *this;
}

NodePath& NodePath::restart() {
  finished = false;
  firstUpdate_ = true;
  active_ = !nodes_.empty();
  if (nodes_.empty()) return *this;
  // The reverse modes start at the last node and walk the index down.
  if (mode_ == PathMode::LAST_TO_FIRST || mode_ == PathMode::LOOP_LAST_TO_FIRST) {
    nodeIndex = static_cast<int>(nodes_.size()) - 1;
    inc_ = -1;
  } else {
    nodeIndex = 0;
    inc_ = 1;
  }
  return *this;
}

NodePath& NodePath::cancel() {
  onEnd();
  if (object) object->velocity = {0, 0};
  return *this;
}

void NodePath::onEnd() {
  finished = true;
  active_ = false;
  // Restores immovable only if update saved it. The saved value is then dropped, so a second end
  // restores nothing.
  if (wasObjectImmovable_ && object) object->immovable = *wasObjectImmovable_;
  wasObjectImmovable_.reset();
}

void NodePath::destroy() {
  nodes_.clear();
  nodes_.shrink_to_fit();
  object = nullptr;
  onComplete = nullptr;
  destroyed_ = true;
}

void NodePath::update(engine::Object& owner, double elapsed) {
  // Assigning the slot directly is allowed too: the slot holder is the object.
  if (!object && !destroyed_ && owner.path.get() == this) object = &owner;
  update(elapsed);
}

engine::Point NodePath::computeCenter() const {
  if (!object) return {0, 0};
  const engine::Point add = centerOffset(*object, centerMode);
  return {object->x + add.x, object->y + add.y};
}

void NodePath::update(double elapsed) {
  if (!object || destroyed_) return;
  // Lets this call notice if a callback below destroys the path.
  DestroyWatch watch(*this);
  engine::Object* const target = object;
  // Recorded before any callback, so it can be compared later to see whether the callback moved
  // the object to another path.
  const bool inSlot = target->path.get() == this;

  if (firstUpdate_) {
    // Saved once per restart, at the first update, and given back by onEnd.
    if (immovable) {
      wasObjectImmovable_ = target->immovable;
      target->immovable = true;
    }
    firstUpdate_ = false;
  }

  // An index outside the list, as with no nodes, does nothing.
  if (nodeIndex < 0 || nodeIndex >= static_cast<int>(nodes_.size())) return;
  engine::Point point = computeCenter();
  std::optional<engine::Point> node = nodes_[static_cast<std::size_t>(nodeIndex)];

  double distance;
  // With one axis followed, only that axis counts. Node (100,0) from (40,500) under AXIS_X is 60
  // away.
  if (axes == AXIS_X)
    distance = std::abs(node->x - point.x);
  else if (axes == AXIS_Y)
    distance = std::abs(node->y - point.y);
  else
    distance = std::hypot(node->x - point.x, node->y - point.y);

  // At speed 120 and 1/60 s, one frame travels 2 pixels, so a node 1.5 away counts as reached this
  // frame.
  if (distance < speed * elapsed) {
    node = advancePath(true);
    // The path was destroyed inside the callback, so no member may be touched.
    if (watch.destroyed) return;
  }

  // The completion callback may have moved the object to another path.
  if (inSlot && object && object->path.get() != this) object = nullptr;
  if (!object) return;
  // A zero speed leaves the velocity as it was.
  if (speed == 0) return;
  if (!node) return;

  point = computeCenter();
  // Sitting on the node stops the object instead of aiming at it.
  if (std::abs(point.x - node->x) <= EPSILON && std::abs(point.y - node->y) <= EPSILON) {
    object->velocity = {0, 0};
  } else {
    calculateVelocity(*node, axes == AXIS_X, axes == AXIS_Y);
  }

  if (autoRotate) {
    object->angularVelocity = 0;
    object->angle = angleOffset + angle;
  }

  // A one-way path that just ended is stopped here. Its onEnd already ran, so the second call
  // inside cancel finds nothing to restore.
  if (finished) cancel();
}

void NodePath::snapTo(engine::Point node) {
  if (!object) return;
  const engine::Point add = centerOffset(*object, centerMode);
  // Only followed axes are snapped; under AXIS_X, y stays wherever the motion left it.
  if (axes == AXIS_X || axes == AXES_BOTH) object->x = node.x - add.x;
  if (axes == AXIS_Y || axes == AXES_BOTH) object->y = node.y - add.y;
}

std::optional<engine::Point> NodePath::advancePath(bool snap) {
  DestroyWatch watch(*this);
  const int count = static_cast<int>(nodes_.size());
  // The current node is snapped to before the index moves on.
  if (snap && nodeIndex >= 0 && nodeIndex < count) snapTo(nodes_[static_cast<std::size_t>(nodeIndex)]);

  nodeIndex += inc_;
  bool passEnd = false;
  switch (mode_) {
    case PathMode::LAST_TO_FIRST:
      // LAST_TO_FIRST ends at index 0.
      if (nodeIndex < 0) {
        nodeIndex = 0;
        onEnd();
        passEnd = true;
      }
      break;
    case PathMode::LOOP_FIRST_TO_LAST:
      if (nodeIndex >= count) {
        nodeIndex = 0;
        passEnd = true;
      }
      break;
    case PathMode::LOOP_LAST_TO_FIRST:
      if (nodeIndex < 0) {
        // Wraps to the last node; with an empty list it wraps to 0.
        nodeIndex = std::max(count - 1, 0);
        passEnd = true;
      }
      break;
    case PathMode::BACK_AND_FORTH:
      if (inc_ > 0) {
        if (nodeIndex >= count) {
          // Turns at the far end onto the second-to-last node. With 4 nodes, index 4 becomes 2 and
          // the step becomes -1.
          nodeIndex = std::max(count - 2, 0);
          inc_ = -inc_;
          passEnd = true;
        }
      } else if (nodeIndex < 0) {
        // Turns at the near end onto node 1. With one node the index becomes 0; with none, -1 is
        // raised to 0.
        nodeIndex = 1;
        if (count < 2) nodeIndex = count - 1;
        if (nodeIndex < 0) nodeIndex = 0;
        inc_ = -inc_;
        passEnd = true;
      }
      break;
    default:
      // FIRST_TO_LAST and any other mode end on the last node.
      if (nodeIndex >= count) {
        nodeIndex = count - 1;
        onEnd();
        passEnd = true;
      }
      break;
  }

  if (passEnd && onComplete) {
    // A copy: the callback may replace this path, and with it onComplete.
    const Callback callback = onComplete;
    callback(*this);
    // The callback destroyed this path, so there is no node to return.
    if (watch.destroyed) return std::nullopt;
  }

  // The callback may have changed the nodes, or the list may be empty, so the index is checked
  // again.
  if (nodeIndex < 0 || nodeIndex >= static_cast<int>(nodes_.size())) return std::nullopt;
  return nodes_[static_cast<std::size_t>(nodeIndex)];
}

void NodePath::calculateVelocity(engine::Point node, bool horizontalOnly, bool verticalOnly) {
  if (!object) return;
  const engine::Point point = computeCenter();
  engine::Point& velocity = object->velocity;
  // On the same row, or when following x only, the object moves at full speed along x. Going from
  // x 10 to a node at x 50 gives +speed and angle 0.
  if (horizontalOnly || point.y == node.y) {
    velocity.x = point.x < node.x ? speed : -speed;
    angle = velocity.x < 0 ? 180 : 0;
    // When both axes are followed, stray vertical motion is cleared. When only x is followed, y is
    // left alone.
    if (!horizontalOnly) velocity.y = 0;
  } else if (verticalOnly || point.x == node.x) {
    velocity.y = point.y < node.y ? speed : -speed;
    angle = velocity.y < 0 ? -90 : 90;
    if (!verticalOnly) velocity.x = 0;
  } else {
    // A diagonal scales the difference to speed: a difference of (30,40) at speed 100 gives
    // (60,80).
    velocity = {node.x - point.x, node.y - point.y};
    // A difference under EPSILON on both axes is kept as it is rather than scaled up.
    if (!(std::abs(velocity.x) < EPSILON && std::abs(velocity.y) < EPSILON)) {
      const double a = std::atan2(velocity.y, velocity.x);
      velocity = {std::cos(a) * speed, std::sin(a) * speed};
    }
    // Heading in degrees, y down: velocity (0,1) gives 90.
    angle = std::atan2(velocity.y, velocity.x) * 180 / std::numbers::pi;
  }
}

}  // namespace play
