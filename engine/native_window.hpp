#pragma once

struct SDL_Window;

namespace engine {

// What only the window system itself can tell: SDL reports the size it asked
// for, which a window manager (or the lack of one) may never grant.
class NativeWindow {
 public:
  // A place and size on the screen, in pixels.
  struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };

  // The window's drawable size in pixels as the window system has it now.
  static void drawableSize(SDL_Window* window, int& width, int& height);

  // Where the window is on the screen and its size, as the window system has them now; false when it
  // cannot tell.
  static bool frame(SDL_Window* window, Rect& rect);
  // True unless the window's screen is known to run no window manager that takes full-screen requests.
  static bool managed(SDL_Window* window);
  // Moves and sizes the window straight away, as only a screen without a window manager allows.
  static void place(SDL_Window* window, const Rect& rect);

  // Once the display connection is lost nothing can be drawn or closed
  // cleanly: `lastWords` runs (it must not touch the display or SDL's video),
  // then the process ends at once.
  static void endOnDisplayLoss(void (*lastWords)());

  // Another program may destroy the window (xdotool windowclose). From this call on, the errors the
  // window system then sends about `window` no longer end the process; destroyedFromOutside() says
  // when it happened. Null stops watching, and must come before the connection closes (SDL_Quit).
  static void watchForDestruction(SDL_Window* window);
  static bool destroyedFromOutside();
};

}  // namespace engine
