#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/texture.hpp"
#include "engine/types.hpp"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// Makes the renderer's textures and reads what their pixels allow: whether a
// picture is wholly opaque, where it is visible, its visible runs, its sole
// colour. On the software renderer a picture is kept so that our own loops
// can read it.
class TextureMaker {
 public:
  // frameFormat: the layout of the frame drawn into (0: the window's own).
  TextureMaker(SDL_Renderer* renderer, std::uint32_t frameFormat);

  // Texture from pixels (ARGB32), e.g. rendered text or a solid colour.
  std::shared_ptr<Texture> fromSurface(SDL_Surface* surface, const std::string& key) const;
  std::shared_ptr<Texture> solid(int width, int height, Color color, const std::string& key) const;
  // A magenta and black checkerboard: what a missing picture looks like.
  std::shared_ptr<Texture> placeholder(int width, int height, const std::string& key) const;

  // True when every pixel of a surface with an alpha channel is fully opaque.
  static bool fullyOpaque(SDL_Surface* surface);
  // The smallest rectangle holding every pixel of a four-byte picture with
  // alpha that is not wholly see-through (empty when there is none; unset
  // when the picture has no such alpha).
  static std::optional<Texture::Area> visibleAreaOf(SDL_Surface* surface);

 private:
  SDL_Renderer* renderer_;
  std::uint32_t frameFormat_;
  bool software_ = false;
};

}  // namespace engine
