#pragma once

#include <vector>

#include "engine/presenter.hpp"

struct SDL_Renderer;
struct SDL_Rect;

namespace engine {

// SDL's software renderer drawing straight into the window's own surface:
// the surface goes to the window whole, or only its changed rectangles. SDL
// makes the surface anew, empty, when the window's size changes, so nothing
// is kept to show again.
class WindowSurfacePresenter : public Presenter {
 public:
  explicit WindowSurfacePresenter(SDL_Renderer* renderer);
  ~WindowSurfacePresenter() override;
  WindowSurfacePresenter(const WindowSurfacePresenter&) = delete;
  WindowSurfacePresenter& operator=(const WindowSurfacePresenter&) = delete;

  void present(const std::vector<PixelBox>* changes) override;
  bool showAgain() override { return false; }

 private:
  SDL_Renderer* renderer_;
  // The rectangles handed to the window, kept between frames.
  std::vector<SDL_Rect> rects_;
};

}  // namespace engine
