/*
 * Turns SDL surfaces into engine Textures and, on SDL's software renderer, picks a texture kind
 * whose pixels the engine's own loops can read. fromSurface tries four routes in order. First
 * comes an alpha-less copy in the frame's four-byte layout for wholly opaque pictures. Next is a
 * streaming ABGR8888 texture for the engine's own blend, then a streaming ARGB8888 texture, and
 * last SDL_CreateTextureFromSurface. Streamed pictures also get their visible runs and, when
 * large, a sole colour with per-pixel alphas. Other unconverted pictures on the software renderer
 * get a visible area. solid and placeholder build an ARGB8888 surface, pass it through fromSurface
 * and free it.
 */
#include "engine/texture_maker.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/log.hpp"
#include "engine/pixel_kernels.hpp"

namespace engine {

TextureMaker::TextureMaker(SDL_Renderer* renderer, std::uint32_t frameFormat)
    : renderer_(renderer), frameFormat_(frameFormat) {
  SDL_RendererInfo info{};
  // A null renderer or a failed info query leaves software_ false, and that turns off every
  // software-only route in fromSurface.
  software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

std::optional<Texture::Area> TextureMaker::visibleAreaOf(SDL_Surface* surface) {
  // Each pixel is read as one Uint32 and tested against Amask, so only four-byte layouts with a
  // nonzero alpha mask can be scanned.
  if (!surface->format || !SDL_ISPIXELFORMAT_ALPHA(surface->format->format) ||
      surface->format->BytesPerPixel != 4 || surface->format->Amask == 0)
    return std::nullopt;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return std::nullopt;
  const Uint32 mask = surface->format->Amask;
  // The bounds start inverted (left at the width, right at 0), so if no row has a visible pixel,
  // left stays >= right.
  int left = surface->w, right = 0, top = surface->h, bottom = 0;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * surface->pitch);
    int first = 0;
    while (first < surface->w && (row[first] & mask) == 0) ++first;
    // The backward scan below needs no bound, since column `first` is visible and stops it at the
    // latest. With width 10 and alpha only at columns 3 and 6, first = 3 and last = 7, giving a
    // width of 4.
    if (first == surface->w) continue;
    int last = surface->w;
    while ((row[last - 1] & mask) == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    // Rows go downwards, so the last visible row fixes the bottom edge.
    bottom = y + 1;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // A zero-size area rather than nullopt, so "nothing visible" stays distinct from "could not
  // tell".
  if (left >= right) return Texture::Area{0, 0, 0, 0};
  return Texture::Area{left, top, right - left, bottom - top};
}

bool TextureMaker::fullyOpaque(SDL_Surface* surface) {
  if (!surface->format || !SDL_ISPIXELFORMAT_ALPHA(surface->format->format) ||
      surface->format->BytesPerPixel != 4)
    return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  const Uint32 mask = surface->format->Amask;
  // A missing alpha mask or a failed lock gives false, which only means no opaque copy is made.
  bool opaque = mask != 0;
  for (int yy = 0; opaque && yy < surface->h; ++yy) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + yy * surface->pitch);
    for (int xx = 0; xx < surface->w; ++xx) {
      // A pixel counts as opaque only when every alpha-mask bit is set.
      if ((row[xx] & mask) != mask) {
        opaque = false;
        break;
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return opaque;
}

std::shared_ptr<Texture> TextureMaker::fromSurface(SDL_Surface* surface, const std::string& key) const {
  if (!surface || !renderer_) return nullptr;
  // A picture without see-through pixels is kept without alpha, in the target's own
  // layout: the software renderer then copies (and scales) it straight, no blending.
  SDL_Surface* opaqueCopy = nullptr;
  if (software_ && fullyOpaque(surface)) {
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    // The UNKNOWN fallback has zero bytes per pixel, so it fails the test below and no copy is
    // made.
    const Uint32 target = frameFormat_ ? frameFormat_
                          : window     ? SDL_GetWindowPixelFormat(window)
                                       : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    // If the conversion fails, opaqueCopy stays null and the picture goes down the see-through
    // routes.
    if (SDL_BYTESPERPIXEL(target) == 4 && !SDL_ISPIXELFORMAT_ALPHA(target))
      opaqueCopy = SDL_ConvertSurfaceFormat(surface, target, 0);
  }
  // A see-through picture on the software renderer: a texture whose pixels
  // can be read, so its plain copies go through our own blend, which even
  // for a sprite's few thousand pixels costs a fraction of SDL's.
  const bool blendable =
      software_ && !opaqueCopy && surface->format && surface->format->format == SDL_PIXELFORMAT_ABGR8888;
  SDL_Texture* t = nullptr;
  if (blendable) {
    t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, surface->w,
                          surface->h);
    // The surface is locked before its pixels are read. On a lock failure the texture is destroyed
    // so the later routes get their turn.
    if (t && (SDL_MUSTLOCK(surface) ? SDL_LockSurface(surface) != 0 : false)) {
      SDL_DestroyTexture(t);
      t = nullptr;
    }
    if (t) {
      SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch);
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
  }
  if (opaqueCopy) {
    // Its pixels can be read (tile maps copy from it); on the software
    // renderer a texture is a surface either way, so nothing is kept twice.
    t = SDL_CreateTexture(renderer_, opaqueCopy->format->format, SDL_TEXTUREACCESS_STREAMING, opaqueCopy->w,
                          opaqueCopy->h);
    if (t && SDL_UpdateTexture(t, nullptr, opaqueCopy->pixels, opaqueCopy->pitch) != 0) {
      SDL_DestroyTexture(t);
      t = nullptr;
    }
  }
  // Only the ABGR route counts as streamed; textures from the later routes leave blendsInSoftware
  // false.
  const bool streamed = blendable && t != nullptr;
  // These pixels are read without locking, so surfaces that need a lock skip this route.
  if (!t && software_ && !opaqueCopy && surface->format &&
      surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface)) {
    // Any other see-through picture SDL still copies, but its pixels can be
    // read too, so that its mirrored copies are made without SDL's new pictures.
    t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surface->w,
                          surface->h);
    if (t && SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) != 0) {
      SDL_DestroyTexture(t);
      t = nullptr;
    }
  }
  // Last resort for every remaining case, hardware renderers included, using the converted copy
  // when there is one.
  if (!t) t = SDL_CreateTextureFromSurface(renderer_, opaqueCopy ? opaqueCopy : surface);
  // The copy is no longer needed once its pixels are uploaded.
  if (opaqueCopy) SDL_FreeSurface(opaqueCopy);
  if (!t) {
    Log::warn("Could not make a texture for %s: %s", key.c_str(), SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto texture = std::make_shared<Texture>(t, surface->w, surface->h, key);
  texture->blendsInSoftware = streamed;
  // This runs for any unconverted, unstreamed picture on the software renderer. visibleAreaOf
  // leaves the area unset for layouts it cannot scan.
  if (software_ && !opaqueCopy && !streamed) texture->visibleArea = visibleAreaOf(surface);
  // If the surface cannot be locked, visibleRuns stays empty, which the texture treats as unknown.
  if (streamed && !(SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)) {
    PixelKernels::findVisibleRuns(surface->pixels, surface->pitch, surface->w, surface->h,
                                  texture->visibleRuns, texture->runStarts);
    // The product is taken in long so a large width times height cannot overflow int. alphaPitch
    // is set only when findSoleColour succeeds.
    if (static_cast<long>(surface->w) * surface->h >= PixelKernels::SOLE_COLOUR_FROM_PIXELS &&
        PixelKernels::findSoleColour(surface->pixels, surface->pitch, surface->w, surface->h,
                                     texture->soleColour, texture->alphas))
      texture->alphaPitch = surface->w;
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  return texture;
}

std::shared_ptr<Texture> TextureMaker::solid(int width, int height, Color color,
                                             const std::string& key) const {
  // At least one pixel each way, so the surface always has a positive size.
  width = std::max(1, width);
  height = std::max(1, height);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  // The colour is written as the raw pixel value of this ARGB8888 surface.
  SDL_FillRect(s, nullptr, color);
  auto t = fromSurface(s, key);
  SDL_FreeSurface(s);
  return t;
}

std::shared_ptr<Texture> TextureMaker::placeholder(int width, int height, const std::string& key) const {
  // At least 8 by 8, so one whole checker square always fits.
  width = std::max(8, width);
  height = std::max(8, height);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto* px = static_cast<Uint32*>(s->pixels);
  for (int yy = 0; yy < height; ++yy)
    for (int xx = 0; xx < width; ++xx)
      px[yy * (s->pitch / 4) + xx] = (((xx / 8) + (yy / 8)) % 2) ? 0xFFFF00FFu : 0xFF000000u;
  auto t = fromSurface(s, key);
  SDL_FreeSurface(s);
  // Tilemap checks this flag to skip frame lookups and leave out the sheet's tile count.
  if (t) t->placeholder = true;
  return t;
}

}  // namespace engine
