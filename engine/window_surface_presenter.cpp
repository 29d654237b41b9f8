/*
 * Flushes SDL's queued software drawing, then shows either the whole window surface or only the
 * rectangles of the changed pixel boxes.
 */
#include "engine/window_surface_presenter.hpp"

#include <SDL.h>

namespace engine {

WindowSurfacePresenter::WindowSurfacePresenter(SDL_Renderer* renderer) : renderer_(renderer) {}

WindowSurfacePresenter::~WindowSurfacePresenter() = default;

void WindowSurfacePresenter::present(const std::vector<PixelBox>* changes) {
  SDL_RenderFlush(renderer_);
  if (!changes) {
    SDL_RenderPresent(renderer_);
    return;
  }
  // An empty list means nothing changed, so nothing is shown.
  if (changes->empty()) return;
  rects_.clear();
  for (const PixelBox& d : *changes) rects_.push_back({d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0});
  SDL_UpdateWindowSurfaceRects(SDL_RenderGetWindow(renderer_), rects_.data(),
                               static_cast<int>(rects_.size()));
}

}  // namespace engine
