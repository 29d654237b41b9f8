#include "engine/renderer_choice.hpp"

#include <SDL.h>

#include <filesystem>
#include <string>

namespace engine {

namespace {
// A GPU shows up as a render node (Mesa, and the NVIDIA driver's too) or an NVIDIA device;
// only Linux is asked: elsewhere the answer is always yes.
bool gpuDevicePresent() {
#if defined(__linux__)
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
#else
  return true;
#endif
}
}  // namespace

bool RendererChoice::rasterisesInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  const std::string name = info.name;
  if (name.rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned GL_RENDERER_NAME = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = getString ? getString(GL_RENDERER_NAME) : nullptr;
  if (!text) return false;
  const std::string glRenderer = reinterpret_cast<const char*>(text);
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
    if (glRenderer.find(soft) != std::string::npos) return true;
  return false;
}

SDL_Renderer* RendererChoice::createFor(SDL_Window* window, bool software, bool vsync, bool* softwareGl) {
  SDL_Renderer* r = nullptr;
  // No GPU device node at all: OpenGL could only rasterise in software, and
  // loading it to find that out would cost its libraries' memory for good.
  // A renderer named in SDL_RENDER_DRIVER is taken as it is.
  const bool named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (!software && !named && !gpuDevicePresent()) software = true;
  if (!software) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    r = SDL_CreateRenderer(window, -1, flags);
    if (r && !named && rasterisesInSoftware(r)) {
      SDL_DestroyRenderer(r);
      if (softwareGl) {
        *softwareGl = true;
        return nullptr;
      }
      r = nullptr;
    }
  }
  if (!r) {
    // The window's frame goes to the screen as it is, not through an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  return r;
}

}  // namespace engine
