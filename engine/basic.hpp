#pragma once

namespace engine {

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

  bool exists = true;
  bool alive = true;
  bool active = true;
  bool visible = true;
};

}  // namespace engine
