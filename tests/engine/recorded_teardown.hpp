#pragma once

// A renderer destroyed while it still holds the pictures of the frames it
// recorded: one shown, one begun with its tiles waiting, the caller holding
// none of them. It must let go of them before SDL's renderer goes, which
// frees every texture it made; a picture let go of after that would destroy a
// texture twice. SDL says so in its error; ASan does not always see into SDL.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/renderer.hpp"
#include "engine/texture.hpp"

namespace recorded_teardown {

// A picture of a few colours, see-through at its edges unless opaque.
inline std::shared_ptr<engine::Texture> made(engine::Renderer& r, Uint32 format, int w, int h, bool opaque) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  if (!s) return nullptr;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = std::min({x, y, w - 1 - x, h - 1 - y}) < 3;
      reinterpret_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(
          s->format, static_cast<Uint8>(x * 5), static_cast<Uint8>(y * 3), 90, opaque || !edge ? 255 : 100);
    }
  auto t = r.textureFromSurface(s, "picture");
  SDL_FreeSurface(s);
  return t;
}

// Draws the two frames, destroys the renderer and says what went wrong ("" when nothing did).
inline std::string destroyHoldingPictures(std::unique_ptr<engine::Renderer> r) {
  std::vector<std::weak_ptr<engine::Texture>> pictures;
  {
    auto sprite = made(*r, SDL_PIXELFORMAT_ABGR8888, 40, 30, false);
    auto other = made(*r, SDL_PIXELFORMAT_ARGB8888, 50, 20, false);
    auto sheet = made(*r, SDL_PIXELFORMAT_ARGB8888, 128, 64, true);
    auto next = made(*r, SDL_PIXELFORMAT_ABGR8888, 30, 30, false);
    if (!sprite || !other || !sheet || !next) return std::string("no pictures: ") + SDL_GetError();
    pictures = {sprite, other, sheet, next};
    const auto drawAt = [&](const engine::Texture& t, double x, double y) {
      engine::DrawParams p;
      p.source = {0, 0, static_cast<double>(t.width()), static_cast<double>(t.height())};
      p.x = x;
      p.y = y;
      r->drawTexture(t, p);
    };
    std::vector<engine::SheetTile> tiles;
    for (int k = 0; k < 10; ++k) tiles.push_back({(k % 2) * 64, 0, k * 64.0, 100});
    // A frame shown, whose pictures are held so that it can be drawn again.
    r->clear(0xFF102030);
    r->drawTiles(*sheet, 64, 64, tiles);
    drawAt(*sprite, 100, 300);
    drawAt(*other, 400, 300);
    r->present();
    // And one begun, not shown.
    r->clear(0xFF102030);
    r->drawTiles(*sheet, 64, 64, tiles);
    drawAt(*next, 200, 300);
  }
  for (const auto& p : pictures)
    if (p.expired()) return "the renderer does not hold every picture it drew";
  SDL_ClearError();
  r.reset();
  const std::string error = SDL_GetError();
  if (!error.empty()) return "SDL complained: " + error;
  for (const auto& p : pictures)
    if (!p.expired()) return "a picture outlived the renderer";
  return "";
}

}  // namespace recorded_teardown
