#pragma once

#include <memory>

#include "engine/group.hpp"
#include "engine/sprite.hpp"

namespace engine {

// A sprite made of sprites: its members keep their place relative to it, so
// moving the group (by setting x and y, by velocity or by a tween) moves them all.
// Its width and height are the extent of its members; its scale draws them scaled about the middle of
// that extent.
class SpriteGroup : public Sprite {
 public:
  explicit SpriteGroup(double x = 0, double y = 0);

  // A member's position is taken as an offset from the group's.
  template <class U>
  U* add(std::unique_ptr<U> member) {
    U* raw = member.get();
    if (!raw) return nullptr;
    raw->x += x;
    raw->y += y;
    raw->scrollFactor = scrollFactor;
    members_.add(std::move(member));
    fitToMembers();
    return raw;
  }
  template <class U, class... Args>
  U* make(Args&&... args) {
    return add(std::make_unique<U>(std::forward<Args>(args)...));
  }
  const std::vector<Sprite*>& members() const { return members_.members(); }

  void setPosition(double newX, double newY) override;
  // Alpha and scroll factor reach every member.
  void setAlpha(double value);
  void setScrollFactor(double sx, double sy);

  void update(double elapsed) override;
  void draw(Renderer& renderer) override;
  void kill() override;
  void revive() override;

  // The box around the members.
  Rect bounds() const;

 private:
  // Moves members by however far the group went since the last sync.
  void sync();
  // Width and height: the extent of the members.
  void fitToMembers();

  TypedGroup<Sprite> members_;
  double syncedX_;
  double syncedY_;
};

}  // namespace engine
