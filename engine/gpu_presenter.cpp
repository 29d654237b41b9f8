/*
 * Presents the whole back buffer through SDL, ignoring the changed boxes.
 */
#include "engine/gpu_presenter.hpp"

#include <SDL.h>

namespace engine {

void GpuPresenter::present(const std::vector<PixelBox>*) {
  SDL_RenderPresent(renderer_);
}

}  // namespace engine
