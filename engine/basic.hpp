#pragma once

#include <cstddef>

namespace engine {

class DeadMemberIndex;
class Renderer;

// Root of everything a screen updates and draws.
class Basic {
 public:
  Basic() = default;
  // Cancels every timer and tween this object owns, so none fires on a dead object.
  virtual ~Basic();
  Basic(const Basic&) = delete;
  Basic& operator=(const Basic&) = delete;

  virtual void update(double elapsed);
  virtual void draw(Renderer& renderer);
  virtual void kill();
  virtual void revive();

  // Written through kill() and revive(), so the owning group can find its
  // first dead member without walking the whole list.
  bool exists = true;
  bool alive = true;
  bool active = true;
  bool visible = true;

 private:
  template <class T>
  friend class TypedGroup;
  // The index of the group that owns this object, and this object's place in it.
  DeadMemberIndex* deadIndex_ = nullptr;
  std::size_t deadSlot_ = 0;
};

}  // namespace engine
