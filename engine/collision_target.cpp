/*
 * Builds the untyped side of an overlap test and walks it: a Basic that is an object is held
 * directly, anything else gets a walk over its members, and gatherSolid refills the caller's lists
 * either through a typed group loop or through that walk.
 */
#include "engine/collision_target.hpp"

#include "engine/sprite.hpp"

namespace engine {

CollisionTarget::CollisionTarget(Basic* basic) : identity_(basic) {
  if (!basic) return;
  if (auto* object = dynamic_cast<Object*>(basic)) {
    object_ = object;
    return;
  }
  // Not an object: the walk recurses through visitMember, so a Basic that is no recognised group
  // yields no objects.
  walk_ = [basic](const Visit& visit) { visitMember(basic, visit); };
}

void CollisionTarget::gatherSolid(const Rect& bounds, const Rect& near, std::vector<Object*>& out,
                                  std::vector<Rect>& boxes, std::vector<std::size_t>* places) const {
  out.clear();
  boxes.clear();
  if (places) places->clear();
  if (gather_) {
    gather_(group_, bounds, near, out, boxes, places);
    return;
  }
  std::size_t place = 0;
  // place counts every object the walk visits, solid or not, so the places recorded match
  // forEach()'s order.
  forEach([&](Object* o) { takeIfSolid(o, bounds, near, out, boxes, places, place++); });
}

void CollisionTarget::collect(std::vector<Object*>& out) const {
  forEach([&out](Object* o) { out.push_back(o); });
}

void CollisionTarget::collectMember(Basic* member, std::vector<Object*>& out) {
  auto add = [&out](Object* o) { out.push_back(o); };
  visitMember(member, Visit(add));
}

void CollisionTarget::visitMember(Basic* member, const Visit& visit) {
  if (!member || !member->exists) return;
  if (auto* object = dynamic_cast<Object*>(member)) {
    visit(object);
    return;
  }
  // Nested groups: the member types a mixed group can hold in this game.
  auto walk = [&visit](const auto* group) {
    for (auto* m : group->members()) visitMember(m, visit);
  };
  if (const auto* g = dynamic_cast<const Group*>(member))
    walk(g);
  else if (const auto* go = dynamic_cast<const TypedGroup<Object>*>(member))
    walk(go);
  else if (const auto* gs = dynamic_cast<const TypedGroup<Sprite>*>(member))
    walk(gs);
}

}  // namespace engine
