#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/group.hpp"
#include "engine/object.hpp"

namespace engine {

// One side of an overlap test: a single object (a tile map included), a group
// of any member type, or nothing. Converts implicitly, so callers pass what
// they have: `Collision::overlap(pobi, enemyGroup, ...)`.
class CollisionTarget {
 public:
  CollisionTarget() = default;
  CollisionTarget(std::nullptr_t) {}
  CollisionTarget(Object* object) : identity_(object), object_(object) {}
  CollisionTarget(Object& object) : CollisionTarget(&object) {}
  // A Basic that may be an object or a group; groups are recognised when
  // their member type is Basic, Object or Sprite. Prefer the typed forms.
  CollisionTarget(Basic* basic);

  template <class T>
  CollisionTarget(TypedGroup<T>* group) : identity_(group) {
    if (!group) return;
    if constexpr (std::is_base_of_v<Object, T>) {
      group_ = group;
      gather_ = &gatherGroup<T>;
    }
    walk_ = [group](const Visit& visit) {
      if (!group->exists) return;
      for (T* member : group->members()) {
        if constexpr (std::is_base_of_v<Object, T>) {
          if (member && member->exists) visit(member);
        } else {
          visitMember(member, visit);
        }
      }
    };
  }
  template <class T>
  CollisionTarget(TypedGroup<T>& group) : CollisionTarget(&group) {}

  bool empty() const { return identity_ == nullptr; }
  bool sameAs(const CollisionTarget& other) const { return identity_ == other.identity_; }
  const Basic* identity() const { return identity_; }

  // Appends every existing object this target stands for, nested groups walked.
  void collect(std::vector<Object*>& out) const;
  // Calls f on every object collect() would append, in the same order. Each
  // object is looked at once, so the caller can sort it while it is at hand.
  template <class F>
  void forEach(F&& f) const {
    if (object_) {
      if (object_->exists) f(object_);
    } else if (walk_) {
      walk_(Visit(f));
    }
  }

  // The objects forEach() visits that are solid and whose swept box touches
  // both `bounds` and `near`, in the same order, with those boxes and, when
  // asked for, their places in forEach()'s order (the lists are refilled).
  void gatherSolid(const Rect& bounds, const Rect& near, std::vector<Object*>& out, std::vector<Rect>& boxes,
                   std::vector<std::size_t>* places = nullptr) const;

  // The box spanning the object's last and current positions.
  static Rect sweptBox(const Object& o) {
    const double x0 = std::min(o.x, o.last.x), y0 = std::min(o.y, o.last.y);
    const double x1 = std::max(o.x, o.last.x) + o.width, y1 = std::max(o.y, o.last.y) + o.height;
    return {x0, y0, x1 - x0, y1 - y0};
  }

  // Adds an existing member: an object, or the members of a nested group.
  static void collectMember(Basic* member, std::vector<Object*>& out);

 private:
  // A borrowed callable taking each object; cheaper than a std::function.
  class Visit {
   public:
    template <class F>
    explicit Visit(F& f) : context_(&f), call_([](void* c, Object* o) { (*static_cast<F*>(c))(o); }) {}
    void operator()(Object* o) const { call_(context_, o); }

   private:
    void* context_;
    void (*call_)(void*, Object*);
  };
  static void visitMember(Basic* member, const Visit& visit);

  // Touching counts as inside: an object on the very edge of the world is still tested.
  static bool touches(const Rect& box, const Rect& area) {
    return box.x <= area.right() && box.right() >= area.x && box.y <= area.bottom() && box.bottom() >= area.y;
  }
  [[gnu::always_inline]] static void takeIfSolid(Object* o, const Rect& bounds, const Rect& near,
                                                 std::vector<Object*>& out, std::vector<Rect>& boxes,
                                                 std::vector<std::size_t>* places, std::size_t place) {
    if (!o->solid()) return;
    const Rect box = sweptBox(*o);
    if (touches(box, bounds) && touches(box, near)) {
      out.push_back(o);
      boxes.push_back(box);
      if (places) places->push_back(place);
    }
  }
  // A group of objects gathered in one typed loop rather than a call per member.
  template <class T>
  static void gatherGroup(const void* g, const Rect& bounds, const Rect& near, std::vector<Object*>& out,
                          std::vector<Rect>& boxes, std::vector<std::size_t>* places) {
    const auto* group = static_cast<const TypedGroup<T>*>(g);
    if (!group->exists) return;
    const std::vector<T*>& members = group->members();
    out.reserve(members.size());
    boxes.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      // Members live apart on the heap: ask for the position fields of one a
      // few places on while this one is looked at.
      if (i + 4 < members.size()) {
        const auto* ahead = reinterpret_cast<const char*>(static_cast<const Object*>(members[i + 4]));
        for (std::size_t at = 0; at < sizeof(Object); at += 64) __builtin_prefetch(ahead + at);
      }
      T* member = members[i];
      if (member && member->exists) takeIfSolid(member, bounds, near, out, boxes, places, i);
    }
  }

  const Basic* identity_ = nullptr;
  Object* object_ = nullptr;
  std::function<void(const Visit&)> walk_;
  const void* group_ = nullptr;
  void (*gather_)(const void*, const Rect&, const Rect&, std::vector<Object*>&, std::vector<Rect>&,
                  std::vector<std::size_t>*) = nullptr;
};

}  // namespace engine
