#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/types.hpp"

struct SDL_Texture;

namespace engine {

// A picture on the GPU (or in the software renderer). Owned by the asset cache
// or by the sprite that made it.
class Texture : public std::enable_shared_from_this<Texture> {
 public:
  Texture(SDL_Texture* texture, int width, int height, std::string key);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // A picture whose pixels are made only when it is first drawn as a
  // picture: one of a single colour is drawn as a fill, and most never are.
  static std::shared_ptr<Texture> onDemand(int width, int height, std::string key,
                                           std::function<std::shared_ptr<Texture>()> make);
  // The picture to draw: this one, or the one made on demand (null when that failed).
  const Texture* drawable() const;

  SDL_Texture* raw() const { return texture_; }
  // Never the same for two pictures, even one made where another was freed.
  std::uint64_t id() const { return id_; }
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
  // For such a picture, the stretches of each row that are not wholly
  // see-through, so the blend never reads the rest: row r's stretches are
  // visibleRuns[runStarts[r]] up to visibleRuns[runStarts[r + 1]]. Empty when unknown.
  struct Run {
    int begin, end;  // columns, end excluded
  };
  std::vector<Run> visibleRuns;
  std::vector<int> runStarts;
  // For a large such picture whose visible pixels all have one colour (a
  // shade laid over the whole view): that colour (R, G, B, alpha 0) and every
  // pixel's alpha, rows of alphaPitch bytes, so the blend reads a quarter of
  // the bytes. alphas is empty otherwise.
  std::uint32_t soleColour = 0;
  std::vector<std::uint8_t> alphas;
  int alphaPitch = 0;
  // For a see-through picture on the software renderer, the smallest
  // rectangle that holds every pixel not wholly see-through: the rest of it
  // would leave the frame as it is, at the cost of a blend per pixel, so
  // plain copies draw only this part. Unset when unknown.
  struct Area {
    int x, y, w, h;
  };
  std::optional<Area> visibleArea;

  // A sheet stored with a border around every frame, repeating the frame's own edge pixels, so that
  // filtering at a fractional position or scale never reaches into the next frame. width() and height()
  // stay the sheet's own size; only the source rectangles of its frames move.
  void setFramePadding(int frameWidth, int frameHeight, int padding, int sheetWidth, int sheetHeight);
  // The source rectangle of frame `frame` in a grid of frameWidth x frameHeight frames.
  Rect frameRect(int frame, int frameWidth, int frameHeight) const;

 private:
  SDL_Texture* texture_;
  std::uint64_t id_;
  int width_;
  int height_;
  std::string key_;
  int paddedFrameWidth_ = 0;
  int paddedFrameHeight_ = 0;
  int padding_ = 0;
  std::function<std::shared_ptr<Texture>()> make_;
  mutable std::shared_ptr<Texture> made_;
};

}  // namespace engine
