/*
 * Wraps an SDL texture that it destroys, numbering each wrapper from an atomic counter starting at
 * 1. onDemand wrappers hold no texture; drawable builds one with the stored maker on first use.
 * frameRect turns frame indices into sheet rectangles, skipping per-frame padding.
 */
#include "engine/texture.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace engine {

namespace {
std::uint64_t nextId() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}
}  // namespace

Texture::Texture(SDL_Texture* texture, int width, int height, std::string key)
    : texture_(texture), id_(nextId()), width_(width), height_(height), key_(std::move(key)) {}

Texture::~Texture() {
  if (texture_) SDL_DestroyTexture(texture_);
}

std::shared_ptr<Texture> Texture::onDemand(int width, int height, std::string key,
                                           std::function<std::shared_ptr<Texture>()> make) {
  auto texture = std::make_shared<Texture>(nullptr, width, height, std::move(key));
  texture->make_ = std::move(make);
  return texture;
}

const Texture* Texture::drawable() const {
  if (!make_) return this;
  // Built once and kept; a maker returning null yields null here and is called again the next
  // time.
  if (!made_) made_ = make_();
  return made_.get();
}

void Texture::setFramePadding(int frameWidth, int frameHeight, int padding, int sheetWidth, int sheetHeight) {
  paddedFrameWidth_ = frameWidth;
  paddedFrameHeight_ = frameHeight;
  padding_ = padding;
  width_ = sheetWidth;
  height_ = sheetHeight;
}

Rect Texture::frameRect(int frame, int frameWidth, int frameHeight) const {
  if (frameWidth <= 0 || frameHeight <= 0) return {0, 0, 0, 0};
  const int columns = std::max(1, width_ / frameWidth);
  // Row-major: a 100 pixel sheet of 32 pixel frames has 3 columns, so frame 4 is column 1, row 1;
  // when padded, frame 1 with padding 1 starts at 34 + 1 = 35.
  const int col = frame % columns;
  const int row = frame / columns;
  if (padding_ > 0 && frameWidth == paddedFrameWidth_ && frameHeight == paddedFrameHeight_) {
    return {static_cast<double>(col * (frameWidth + 2 * padding_) + padding_),
            static_cast<double>(row * (frameHeight + 2 * padding_) + padding_),
            static_cast<double>(frameWidth), static_cast<double>(frameHeight)};
  }
  return {static_cast<double>(col * frameWidth), static_cast<double>(row * frameHeight),
          static_cast<double>(frameWidth), static_cast<double>(frameHeight)};
}

}  // namespace engine
