#include "engine/collision_target.hpp"

#include "engine/sprite.hpp"

namespace engine {

CollisionTarget::CollisionTarget(Basic* basic) : identity_(basic) {
  if (!basic) return;
  if (auto* object = dynamic_cast<Object*>(basic)) {
    object_ = object;
    return;
  }
  walk_ = [basic](std::vector<Object*>& out) { collectMember(basic, out); };
}

void CollisionTarget::collect(std::vector<Object*>& out) const {
  if (object_) {
    if (object_->exists) out.push_back(object_);
  } else if (walk_) {
    walk_(out);
  }
}

void CollisionTarget::collectMember(Basic* member, std::vector<Object*>& out) {
  if (!member || !member->exists) return;
  if (auto* object = dynamic_cast<Object*>(member)) {
    out.push_back(object);
    return;
  }
  // Nested groups: the member types a mixed group can hold in this game.
  auto walk = [&out](const auto* group) {
    for (auto* m : group->members()) collectMember(m, out);
  };
  if (const auto* g = dynamic_cast<const Group*>(member))
    walk(g);
  else if (const auto* go = dynamic_cast<const TypedGroup<Object>*>(member))
    walk(go);
  else if (const auto* gs = dynamic_cast<const TypedGroup<Sprite>*>(member))
    walk(gs);
}

}  // namespace engine
