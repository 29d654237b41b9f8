#pragma once

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

// Chooses SDL's renderer for a window: the GPU's when there is one; without
// one (an OpenGL that rasterises in software) SDL's software renderer,
// drawing straight into the window's own frame, which is faster here and
// leaves the rasteriser's libraries unloaded.
class RendererChoice {
 public:
  RendererChoice() = delete;

  // Null, with softwareGl set, when the only OpenGL found rasterises in
  // software: the caller then makes a fresh window for the software renderer.
  static SDL_Renderer* createFor(SDL_Window* window, bool software, bool vsync, bool* softwareGl = nullptr);
  // True when an OpenGL renderer's rasteriser is software (llvmpipe and the like).
  static bool rasterisesInSoftware(SDL_Renderer* renderer);
};

}  // namespace engine
