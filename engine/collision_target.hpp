#pragma once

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
    walk_ = [group](const Visit& visit) {
      if (!group->exists) return;
      const std::vector<T*>& members = group->members();
      for (std::size_t i = 0; i < members.size(); ++i) {
        T* member = members[i];
        if constexpr (std::is_base_of_v<Object, T>) {
          // Members live apart on the heap: ask for the position fields of
          // one a few places on while this one is looked at.
          if (i + 4 < members.size()) {
            const auto* ahead = reinterpret_cast<const char*>(static_cast<const Object*>(members[i + 4]));
            for (std::size_t at = 0; at < sizeof(Object); at += 64) __builtin_prefetch(ahead + at);
          }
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

  const Basic* identity_ = nullptr;
  Object* object_ = nullptr;
  std::function<void(const Visit&)> walk_;
};

}  // namespace engine
