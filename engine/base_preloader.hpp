#pragma once

#include "engine/group.hpp"

namespace engine {

// What the window shows while the asset library loads, before the game
// exists. Its members are placed in window pixels.
class BasePreloader {
 public:
  BasePreloader() = default;
  virtual ~BasePreloader() = default;
  BasePreloader(const BasePreloader&) = delete;
  BasePreloader& operator=(const BasePreloader&) = delete;

  // Called once when shown, with the stage (window) size.
  void show(int stageWidth, int stageHeight);
  virtual void create() {}
  // The loaded fraction, 0 to 1.
  virtual void update(double percent) { (void)percent; }
  virtual void destroy() {}
  void draw(Renderer& renderer) { children.draw(renderer); }

  // The loading screen may go once loading is done and this much time passed.
  double minDisplayTime = 0;
  int stageWidth = 0;
  int stageHeight = 0;
  Group children;
};

}  // namespace engine
