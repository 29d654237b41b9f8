#pragma once

#include <cstddef>
#include <cstdint>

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
  // This object's place in the group that owns it (beside the flags, where
  // it takes no room of its own), and that group's index.
  std::uint32_t deadSlot_ = 0;
  DeadMemberIndex* deadIndex_ = nullptr;
};

}  // namespace engine
