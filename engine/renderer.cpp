#include "engine/renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/texture.hpp"

namespace engine {

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {}

Renderer::~Renderer() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

void Renderer::drawTexture(const Texture& texture, const DrawParams& p) {
  if (p.alpha <= 0) return;
  const double sx = std::abs(p.scaleX);
  const double sy = std::abs(p.scaleY);
  const double w = p.source.width * sx;
  const double h = p.source.height * sy;
  if (w <= 0 || h <= 0) return;
  const double dx = p.x + p.originX * (1 - sx) + shakeX_;
  const double dy = p.y + p.originY * (1 - sy) + shakeY_;
  if (p.angle == 0) {
    // Nothing to do for pictures wholly outside the view.
    if (dx >= viewWidth_ || dy >= viewHeight_ || dx + w <= 0 || dy + h <= 0) return;
  } else {
    const double r = std::hypot(w, h);
    if (dx - r >= viewWidth_ || dy - r >= viewHeight_ || dx + w + r <= 0 || dy + h + r <= 0) return;
  }
  SDL_Texture* raw = texture.raw();
  if (!raw) return;
  const auto alphaMod = static_cast<Uint8>(std::clamp(p.alpha, 0.0, 1.0) * 255.0 + 0.5);
  Uint32 format = 0;
  if (SDL_QueryTexture(raw, &format, nullptr, nullptr, nullptr) == 0 && !SDL_ISPIXELFORMAT_ALPHA(format)) {
    // An opaque picture only needs blending while it is faded.
    const SDL_BlendMode wanted = alphaMod == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_BlendMode current = SDL_BLENDMODE_INVALID;
    if (SDL_GetTextureBlendMode(raw, &current) != 0 || current != wanted)
      SDL_SetTextureBlendMode(raw, wanted);
  }
  SDL_SetTextureAlphaMod(raw, alphaMod);
  SDL_SetTextureColorMod(raw, redOf(p.tint), greenOf(p.tint), blueOf(p.tint));
  const SDL_Rect src{static_cast<int>(p.source.x), static_cast<int>(p.source.y),
                     static_cast<int>(p.source.width), static_cast<int>(p.source.height)};
  const SDL_FRect dst{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(w),
                      static_cast<float>(h)};
  int flip = SDL_FLIP_NONE;
  if (p.flipX != (p.scaleX < 0)) flip |= SDL_FLIP_HORIZONTAL;
  if (p.flipY != (p.scaleY < 0)) flip |= SDL_FLIP_VERTICAL;
  const SDL_FPoint center{static_cast<float>(p.originX * sx), static_cast<float>(p.originY * sy)};
  if (p.angle == 0 && flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(renderer_, raw, &src, &dst);
  } else {
    SDL_RenderCopyExF(renderer_, raw, &src, &dst, p.angle, &center, static_cast<SDL_RendererFlip>(flip));
  }
  ++drawCalls_;
}

void Renderer::fillRect(const Rect& rect, Color color) {
  if (alphaOf(color) == 0) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, redOf(color), greenOf(color), blueOf(color), alphaOf(color));
  const SDL_FRect r{static_cast<float>(rect.x + shakeX_), static_cast<float>(rect.y + shakeY_),
                    static_cast<float>(rect.width), static_cast<float>(rect.height)};
  SDL_RenderFillRectF(renderer_, &r);
  ++drawCalls_;
}

void Renderer::flush() {
  SDL_RenderFlush(renderer_);
}

void Renderer::clear(Color color) {
  SDL_SetRenderDrawColor(renderer_, redOf(color), greenOf(color), blueOf(color), 255);
  SDL_RenderClear(renderer_);
}

namespace {

// True when every pixel of a surface with an alpha channel is fully opaque.
bool fullyOpaque(SDL_Surface* surface) {
  if (!surface->format || !SDL_ISPIXELFORMAT_ALPHA(surface->format->format) ||
      surface->format->BytesPerPixel != 4)
    return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  const Uint32 mask = surface->format->Amask;
  bool opaque = mask != 0;
  for (int yy = 0; opaque && yy < surface->h; ++yy) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + yy * surface->pitch);
    for (int xx = 0; xx < surface->w; ++xx) {
      if ((row[xx] & mask) != mask) {
        opaque = false;
        break;
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return opaque;
}

}  // namespace

std::shared_ptr<Texture> Renderer::textureFromSurface(SDL_Surface* surface, const std::string& key) {
  if (!surface) return nullptr;
  // A picture without see-through pixels is kept without alpha, in the target's own
  // layout: the software renderer then copies (and scales) it straight, no blending.
  SDL_Surface* opaqueCopy = nullptr;
  if (fullyOpaque(surface)) {
    SDL_RendererInfo info{};
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    const Uint32 target = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
        SDL_BYTESPERPIXEL(target) == 4 && !SDL_ISPIXELFORMAT_ALPHA(target))
      opaqueCopy = SDL_ConvertSurfaceFormat(surface, target, 0);
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, opaqueCopy ? opaqueCopy : surface);
  if (opaqueCopy) SDL_FreeSurface(opaqueCopy);
  if (!t) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "Could not make a texture for %s: %s", key.c_str(), SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return std::make_shared<Texture>(t, surface->w, surface->h, key);
}

std::shared_ptr<Texture> Renderer::solidTexture(int width, int height, Color color, const std::string& key) {
  width = std::max(1, width);
  height = std::max(1, height);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, color);
  auto t = textureFromSurface(s, key);
  SDL_FreeSurface(s);
  return t;
}

std::shared_ptr<Texture> Renderer::placeholderTexture(int width, int height, const std::string& key) {
  width = std::max(8, width);
  height = std::max(8, height);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto* px = static_cast<Uint32*>(s->pixels);
  for (int yy = 0; yy < height; ++yy)
    for (int xx = 0; xx < width; ++xx)
      px[yy * (s->pitch / 4) + xx] = (((xx / 8) + (yy / 8)) % 2) ? 0xFFFF00FFu : 0xFF000000u;
  auto t = textureFromSurface(s, key);
  SDL_FreeSurface(s);
  if (t) t->placeholder = true;
  return t;
}

bool Renderer::readPixels(int width, int height, void* argbPixels) {
  SDL_Rect r{0, 0, width, height};
  return SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, argbPixels, width * 4) == 0;
}

bool Renderer::savePng(const std::string& path, int width, int height) {
  // Only the letterboxed game area is read back; the bars around it are the
  // cleared black, so they start out that way here.
  std::vector<Uint32> pixels(static_cast<std::size_t>(width) * height, 0xFF000000u);
  if (!readPixels(width, height, pixels.data())) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
