#pragma once

struct SDL_Window;

namespace engine {

// What only the window system itself can tell: SDL reports the size it asked
// for, which a window manager (or the lack of one) may never grant.
class NativeWindow {
 public:
  // The window's drawable size in pixels as the window system has it now.
  static void drawableSize(SDL_Window* window, int& width, int& height);

  // Once the display connection is lost nothing can be drawn or closed
  // cleanly: `lastWords` runs (it must not touch the display or SDL's video),
  // then the process ends at once.
  static void endOnDisplayLoss(void (*lastWords)());
};

}  // namespace engine
