#pragma once

#include <optional>
#include <string>

#include "engine/types.hpp"

struct SDL_Texture;

namespace engine {

// A picture on the GPU (or in the software renderer). Owned by the asset cache
// or by the sprite that made it.
class Texture {
 public:
  Texture(SDL_Texture* texture, int width, int height, std::string key);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  SDL_Texture* raw() const { return texture_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& key() const { return key_; }
  // True for the stand-in drawn when a picture could not be loaded.
  bool placeholder = false;
  // Set for a picture of one colour: it is drawn as a filled rectangle.
  std::optional<Color> solidColor;
  // The software renderer keeps this picture's pixels where they can be read
  // (its only copy), so plain copies of it are blended by our own loop.
  bool blendsInSoftware = false;

 private:
  SDL_Texture* texture_;
  int width_;
  int height_;
  std::string key_;
};

}  // namespace engine
