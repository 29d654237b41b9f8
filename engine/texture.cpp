#include "engine/texture.hpp"

#include <SDL.h>

#include <utility>

namespace engine {

Texture::Texture(SDL_Texture* texture, int width, int height, std::string key)
    : texture_(texture), width_(width), height_(height), key_(std::move(key)) {}

Texture::~Texture() {
  if (texture_) SDL_DestroyTexture(texture_);
}

}  // namespace engine
