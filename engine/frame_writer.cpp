#include "engine/frame_writer.hpp"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "engine/pixel_kernels.hpp"
#include "engine/row_workers.hpp"
#include "engine/texture.hpp"

namespace engine {

namespace {

// A copy of w x h pixels from (sx, sy) placed at (x, y), clipped to the
// frame's [left, right) x [top, bottom) as SDL clips a blit: what falls off
// the top or left moves the source corner with it.
void clipToFrame(int& sx, int& sy, int& x, int& y, int& w, int& h, int left, int top, int right, int bottom) {
  if (x < left) {
    sx += left - x;
    w -= left - x;
    x = left;
  }
  if (y < top) {
    sy += top - y;
    h -= top - y;
    y = top;
  }
  w = std::min(w, right - x);
  h = std::min(h, bottom - y);
}

std::uint32_t* rowOf(SDL_Surface* frame, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(frame->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * frame->pitch);
}

}  // namespace

FrameWriter::~FrameWriter() {
  if (mirrored_) SDL_FreeSurface(mirrored_);
  if (scaleSource_) SDL_FreeSurface(scaleSource_);
  if (scaled_) SDL_FreeSurface(scaled_);
  if (frame_) SDL_FreeSurface(frame_);
}

SDL_Surface* FrameWriter::makeFrame(int width, int height) {
  // The layout of the window's own frame, so that our blend and the copies of
  // opaque pictures work on it as they do on the window.
  frame_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  return frame_;
}

void FrameWriter::dropFrame() {
  if (frame_) SDL_FreeSurface(frame_);
  frame_ = nullptr;
}

void FrameWriter::attach(SDL_Renderer* renderer) {
  renderer_ = renderer;
  if (frame_) SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
  SDL_RendererInfo info{};
  software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

FrameWriter::Target FrameWriter::prepareDraw(DrawBy by) {
  Target target = by == DrawBy::SDL ? Target{} : targetNow();
  if (!target.frame) {
    // SDL's clip is set with clip_, so SDL draws clipped to it.
    flush();
    return {};
  }
  // SDL's queue lands first, before our own code writes the frame: the clear
  // and the tile rows still waiting go over whatever SDL was asked to draw before them.
  SDL_RenderFlush(renderer_);
  if (by != DrawBy::TAKING_CLEAR) flushClear();
  // Rows waiting for another frame are copied now: the loops only copy this frame's.
  if (by != DrawBy::OWN_ROWS || !tileCopier_.pendingOn(target.frame->pixels)) tileCopier_.flush();
  target.tileRowsWaiting = tileCopier_.pending();
  return target;
}

FrameWriter::Target FrameWriter::targetNow() const {
  Target target;
  SDL_Surface* frame = this->target();
  if (!frame) return target;
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  target.frame = frame;
  target.area = {std::max(clip_.x0, 0), std::max(clip_.y0, 0), std::min({frame->w, viewport.w, clip_.x1}),
                 std::min({frame->h, viewport.h, clip_.y1})};
  target.clearArea = clip_.within(frame->w, frame->h);
  return target;
}

SDL_Surface* FrameWriter::target() const {
  if (!software_ || SDL_GetRenderTarget(renderer_)) return nullptr;
  float scaleX = 0, scaleY = 0;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  if (scaleX != 1 || scaleY != 1 || viewport.x != 0 || viewport.y != 0) return nullptr;
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  SDL_Surface* frame = frame_ ? frame_ : window ? SDL_GetWindowSurface(window) : nullptr;
  if (!frame || !frame->format || frame->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(frame))
    return nullptr;
  return frame;
}

bool FrameWriter::copiesOneToOne() const {
  if (!software_) return false;
  // Our own frame is drawn at the game area's size; SDL's window renderer
  // only while it neither scales nor moves the view.
  if (frame_) return true;
  float scaleX = 0, scaleY = 0;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  SDL_Rect view{};
  SDL_RenderGetViewport(renderer_, &view);
  return scaleX == 1 && scaleY == 1 && view.x == 0 && view.y == 0;
}

void FrameWriter::setClip(const PixelBox* box) {
  // What waits was drawn under the clip before.
  flush();
  SDL_RenderFlush(renderer_);
  if (!box) {
    clip_ = EVERYWHERE;
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  clip_ = *box;
  const SDL_Rect r{box->x0, box->y0, box->x1 - box->x0, box->y1 - box->y0};
  SDL_RenderSetClipRect(renderer_, &r);
}

void FrameWriter::flush() {
  tileCopier_.flush();
  flushClear();
}

void FrameWriter::letGo() {
  tileCopier_.letGo();
}

void FrameWriter::clear(Color color) {
  if (prepareDraw(DrawBy::TAKING_CLEAR).frame) {
    // Left for the first drawing that does not cover the whole frame: a tile
    // map over all of it makes the clear wasted work.
    clearPending_ = true;
    clearColor_ = color;
    return;
  }
  SDL_SetRenderDrawColor(renderer_, redOf(color), greenOf(color), blueOf(color), 255);
  SDL_RenderClear(renderer_);
}

void FrameWriter::flushClear() {
  if (!clearPending_) return;
  clearPending_ = false;
  const Color color = clearColor_;
  const Target target = targetNow();
  SDL_Surface* frame = target.frame;
  if (!frame) {
    SDL_SetRenderDrawColor(renderer_, redOf(color), greenOf(color), blueOf(color), 255);
    SDL_RenderClear(renderer_);
    return;
  }
  // The whole frame, as SDL clears it, as far as the clip lets it, shared out over the row workers.
  const Uint32 value = SDL_MapRGBA(frame->format, redOf(color), greenOf(color), blueOf(color), 255);
  const PixelBox& a = target.clearArea;
  if (a.empty()) return;
  RowWorkers::shared().run(a.y1 - a.y0, a.x1 - a.x0, [&](int begin, int end) {
    for (int row = a.y0 + begin; row < a.y0 + end; ++row)
      PixelKernels::fillRow(rowOf(frame, row) + a.x0, a.x1 - a.x0, value);
  });
}

bool FrameWriter::fill(double x, double y, double width, double height, Color color) {
  const Target target = prepareDraw(DrawBy::OWN_ROWS);
  if (!target.frame) return false;
  const PixelBox& area = target.area;
  // Placed as SDL places a filled rectangle: corner and size cut toward zero,
  // never thinner than a pixel.
  const auto toZero = [](double v) { return static_cast<int>(static_cast<float>(v)); };
  int x0 = toZero(x), y0 = toZero(y);
  int x1 = x0 + std::max(toZero(width), 1), y1 = y0 + std::max(toZero(height), 1);
  x0 = std::max(x0, area.x0);
  y0 = std::max(y0, area.y0);
  x1 = std::min(x1, area.x1);
  y1 = std::min(y1, area.y1);
  if (x0 >= x1 || y0 >= y1) return true;
  const Uint32 a = alphaOf(color);
  const auto premultiply = [a](Uint32 c) { return c * a / 255; };
  const Uint32 premultiplied =
      (premultiply(redOf(color)) << 16) | (premultiply(greenOf(color)) << 8) | premultiply(blueOf(color));
  SDL_Surface* frame = target.frame;
  const bool tiles = target.tileRowsWaiting;
  RowWorkers::shared().run(y1 - y0, x1 - x0, [&](int begin, int end) {
    for (int row = begin; row < end; ++row) {
      if (tiles) tileCopier_.copyRow(y0 + row);
      std::uint32_t* out = rowOf(frame, y0 + row) + x0;
      if (a == 255)
        PixelKernels::fillRow(out, x1 - x0, premultiplied);
      else
        PixelKernels::fillRowBlended(out, x1 - x0, premultiplied, 255 - a);
    }
  });
  return true;
}

bool FrameWriter::mirror(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst, int flip,
                         std::uint8_t alphaMod, Color tint) {
  // SDL mirrors a see-through picture into a new picture of its own, in the
  // layout of the original when the copy is the whole of it and as ARGB when
  // it is cut out, then blends that with the picture's fade and tint. Ours
  // mirrors into a picture it keeps and has SDL blend it just the same.
  const Target target = prepareDraw(DrawBy::OWN_PIXELS);
  SDL_Surface* frame = target.frame;
  const PixelBox& area = target.area;
  Uint32 format = 0;
  int access = 0, width = 0, height = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_INVALID;
  if (!frame || SDL_QueryTexture(texture.raw(), &format, &access, &width, &height) != 0 ||
      access != SDL_TEXTUREACCESS_STREAMING ||
      (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888) ||
      SDL_GetTextureBlendMode(texture.raw(), &blend) != 0 || blend != SDL_BLENDMODE_BLEND)
    return false;
  // Placed as SDL places it: the corner and size cut toward zero.
  const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > width || src.y + src.h > height ||
      w != src.w || h != src.h)
    return false;
  const bool whole = src.x == 0 && src.y == 0 && src.w == width && src.h == height;
  const Uint32 mirroredFormat = whole ? format : Uint32{SDL_PIXELFORMAT_ARGB8888};
  if (!mirrored_ || mirrored_->w != w || mirrored_->h != h || mirrored_->format->format != mirroredFormat) {
    if (mirrored_) SDL_FreeSurface(mirrored_);
    mirrored_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, mirroredFormat);
    if (!mirrored_) return false;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture.raw(), nullptr, &pixels, &pitch) != 0) return false;
  const bool swapRedBlue = format != mirroredFormat;
  const bool mirrorX = (flip & SDL_FLIP_HORIZONTAL) != 0, mirrorY = (flip & SDL_FLIP_VERTICAL) != 0;
  for (int y = 0; y < h; ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(
                         static_cast<const Uint8*>(pixels) +
                         static_cast<std::ptrdiff_t>(src.y + (mirrorY ? h - 1 - y : y)) * pitch) +
                     src.x;
    PixelKernels::copyRow(in, rowOf(mirrored_, y), w, mirrorX, swapRedBlue);
  }
  SDL_UnlockTexture(texture.raw());
  SDL_SetSurfaceBlendMode(mirrored_, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceAlphaMod(mirrored_, alphaMod);
  SDL_SetSurfaceColorMod(mirrored_, redOf(tint), greenOf(tint), blueOf(tint));
  // Clipped to the part of the frame SDL draws into, as its blit would clip it.
  SDL_Rect part{0, 0, w, h};
  SDL_Rect place{static_cast<int>(dst.x), static_cast<int>(dst.y), w, h};
  clipToFrame(part.x, part.y, place.x, place.y, part.w, part.h, area.x0, area.y0, area.x1, area.y1);
  // SDL's own copies leave their clip on the frame: this copy's is the area.
  const SDL_Rect clip{area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0};
  SDL_SetClipRect(frame, &clip);
  if (part.w > 0 && part.h > 0) SDL_BlitSurface(mirrored_, &part, frame, &place);
  return true;
}

bool FrameWriter::blendUpsideDown(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst) {
  // The whole picture only: SDL mirrors a cut-out part into another layout, blended otherwise.
  if (src.x != 0 || src.y != 0 || src.w != texture.width() || src.h != texture.height() ||
      static_cast<int>(dst.w) != src.w || static_cast<int>(dst.h) != src.h)
    return false;
  return blend(texture, 0, 0, src.w, src.h, dst.x, dst.y, true);
}

bool FrameWriter::blend(const Texture& texture, int srcX, int srcY, int width, int height, float dstX,
                        float dstY, bool upsideDown) {
  const Target target = prepareDraw(DrawBy::OWN_ROWS);
  if (!target.frame) return false;
  void* pixels = nullptr;
  int pitch = 0;
  int surfaceHeight = 0;
  if (SDL_QueryTexture(texture.raw(), nullptr, nullptr, nullptr, &surfaceHeight) != 0 ||
      SDL_LockTexture(texture.raw(), nullptr, &pixels, &pitch) != 0)
    return false;
  const auto* picture = static_cast<const Uint8*>(pixels);
  if (upsideDown) {
    // Read from its last row up: the rows of the mirrored copy SDL would make, without making it.
    picture += static_cast<std::ptrdiff_t>(texture.height() - 1) * pitch;
    pitch = -pitch;
  }
  const bool runs = !upsideDown && texture.runStarts.size() == static_cast<std::size_t>(surfaceHeight) + 1;
  blendPicture(target, picture, pitch, texture.width(), texture.height(), runs ? &texture : nullptr, srcX,
               srcY, width, height, dstX, dstY);
  SDL_UnlockTexture(texture.raw());
  return true;
}

void FrameWriter::blendPicture(const Target& target, const std::uint8_t* picture, int pitch, int pictureWidth,
                               int pictureHeight, const Texture* runsOf, int srcX, int srcY, int width,
                               int height, float dstX, float dstY) {
  // Placed and clipped as SDL places a copy: the corner cut toward zero.
  int x0 = static_cast<int>(dstX), y0 = static_cast<int>(dstY);
  int sx = srcX, sy = srcY, w = std::min(width, pictureWidth - srcX),
      h = std::min(height, pictureHeight - srcY);
  if (sx < 0 || sy < 0) w = h = 0;
  const PixelBox& area = target.area;
  clipToFrame(sx, sy, x0, y0, w, h, area.x0, area.y0, area.x1, area.y1);
  if (w <= 0 || h <= 0) return;
  SDL_Surface* frame = target.frame;
  // A picture of one colour: its alphas alone are read.
  const bool soleColour = runsOf && runsOf->alphaPitch >= sx + w &&
                          runsOf->alphas.size() >=
                              static_cast<std::size_t>(runsOf->alphaPitch) * static_cast<std::size_t>(sy + h);
  const bool tiles = target.tileRowsWaiting;
  RowWorkers::shared().run(h, w, [&](int first, int last) {
    for (int row = first; row < last; ++row) {
      if (tiles) tileCopier_.copyRow(y0 + row);
      const auto* in =
          reinterpret_cast<const std::uint32_t*>(picture + static_cast<std::ptrdiff_t>(sy + row) * pitch) +
          sx;
      std::uint32_t* out = rowOf(frame, y0 + row) + x0;
      if (!runsOf) {
        PixelKernels::blendRow(in, out, w);
        continue;
      }
      // Only the stretches that are not see-through, clipped to the copied columns.
      const auto r = static_cast<std::size_t>(sy + row);
      const std::uint8_t* alphas =
          soleColour ? runsOf->alphas.data() + r * static_cast<std::size_t>(runsOf->alphaPitch) + sx
                     : nullptr;
      for (int k = runsOf->runStarts[r]; k < runsOf->runStarts[r + 1]; ++k) {
        const Texture::Run& run = runsOf->visibleRuns[static_cast<std::size_t>(k)];
        const int begin = std::max(run.begin, sx), end = std::min(run.end, sx + w);
        if (begin >= end) continue;
        if (alphas)
          PixelKernels::blendRowSoleColour(alphas + (begin - sx), runsOf->soleColour, out + (begin - sx),
                                           end - begin);
        else
          PixelKernels::blendRow(in + (begin - sx), out + (begin - sx), end - begin);
      }
    }
  });
}

bool FrameWriter::scale(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst) {
  // SDL's linear scaling of a see-through picture: the source stretched into
  // a picture of the copy's size, then that blended. Ours keeps both between
  // frames instead of making them anew for every copy.
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  if (SDL_GetTextureScaleMode(texture.raw(), &mode) != 0 || mode != SDL_ScaleModeLinear) return false;
  // The copy's corner and size, cut toward zero as SDL cuts them.
  const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  if (w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 ||
      src.x + src.w > texture.width() || src.y + src.h > texture.height())
    return false;
  const Target target = prepareDraw(DrawBy::OWN_ROWS);
  if (!target.frame) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture.raw(), nullptr, &pixels, &pitch) != 0) return false;
  if (!scaleSource_ || scaleSource_->pixels != pixels || scaleSource_->w != texture.width() ||
      scaleSource_->h != texture.height() || scaleSource_->pitch != pitch) {
    if (scaleSource_) SDL_FreeSurface(scaleSource_);
    scaleSource_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels, texture.width(), texture.height(), 32, pitch,
                                                      SDL_PIXELFORMAT_ABGR8888);
  }
  if (!scaled_ || scaled_->w != w || scaled_->h != h) {
    if (scaled_) SDL_FreeSurface(scaled_);
    scaled_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  }
  SDL_Rect part = src;
  if (!scaleSource_ || !scaled_ || SDL_SoftStretchLinear(scaleSource_, &part, scaled_, nullptr) != 0) {
    SDL_UnlockTexture(texture.raw());
    return false;
  }
  SDL_UnlockTexture(texture.raw());
  blendPicture(target, static_cast<const Uint8*>(scaled_->pixels), scaled_->pitch, w, h, nullptr, 0, 0, w, h,
               dst.x, dst.y);
  return true;
}

bool FrameWriter::copyTiles(const Texture& sheet, int tileWidth, int tileHeight, const SheetTile* tiles,
                            std::size_t count, double shakeX, double shakeY, int viewWidth, int viewHeight,
                            int& copies) {
  const Target target = prepareDraw(DrawBy::TAKING_CLEAR);
  if (tileWidth <= 0 || tileHeight <= 0) return false;
  SDL_Surface* frame = target.frame;
  const PixelBox& area = target.area;
  SDL_Texture* raw = sheet.raw();
  Uint32 format = 0;
  int access = 0, sheetWidth = 0, sheetHeight = 0;
  // Only a sheet already in the frame's layout, without alpha, is a plain copy.
  if (!frame || !raw || SDL_QueryTexture(raw, &format, &access, &sheetWidth, &sheetHeight) != 0 ||
      format != frame->format->format || access != SDL_TEXTUREACCESS_STREAMING)
    return false;
  // SDL stretches a source reaching past the sheet; such a batch is left to it.
  for (const SheetTile& tile : std::span(tiles, count))
    if (tile.sourceX < 0 || tile.sourceY < 0 || tile.sourceX + tileWidth > sheetWidth ||
        tile.sourceY + tileHeight > sheetHeight)
      return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(raw, nullptr, &pixels, &pitch) != 0) return false;
  std::vector<PlacedCopy>& placed = tileCopier_.copies();
  placed.clear();
  for (const SheetTile& tile : std::span(tiles, count)) {
    // Culled and placed as drawTexture and SDL do it: the corner, made a
    // float, cut toward zero.
    const double dx = tile.x + shakeX, dy = tile.y + shakeY;
    if (dx >= viewWidth || dy >= viewHeight || dx + tileWidth <= 0 || dy + tileHeight <= 0) continue;
    ++copies;
    PlacedCopy c{tile.sourceX,
                 tile.sourceY,
                 static_cast<int>(static_cast<float>(dx)),
                 static_cast<int>(static_cast<float>(dy)),
                 tileWidth,
                 tileHeight};
    clipToFrame(c.sourceX, c.sourceY, c.x, c.y, c.width, c.height, area.x0, area.y0, area.x1, area.y1);
    if (c.width > 0 && c.height > 0) placed.push_back(c);
  }
  // A run of copies over the same frame rows goes row by row, each row
  // through the copies in their order: the frame is written front to back,
  // and where two copies overlap the later one still wins. Each worker takes
  // frame rows of its own, so no pixel is written by two of them.
  // A clear still pending is done in the same pass, and only where no copy
  // lands: a map over the whole view clears nothing, a view past the map's
  // edge only the bare strip.
  const bool clearing = clearPending_;
  clearPending_ = false;
  Uint32 clearValue = 0;
  const PixelBox& cleared = target.clearArea;
  if (clearing)
    clearValue =
        SDL_MapRGBA(frame->format, redOf(clearColor_), greenOf(clearColor_), blueOf(clearColor_), 255);
  // Rows past the copies, with no clear, have nothing to do.
  const int top = std::clamp(clearing ? cleared.y0 : area.y0, 0, frame->h);
  const int rows = std::clamp(clearing ? cleared.y1 : area.y1, top, frame->h);
  // Left waiting while the sheet's pixels are sure to stay: each row is
  // copied just before the first drawing over it, while it is still in the
  // cache, or all that are left at the end.
  tileCopier_.start({frame->pixels, frame->pitch, frame->h}, pixels, pitch, sheet.weak_from_this().lock(),
                    top, rows, clearing ? &cleared : nullptr, clearValue);
  SDL_UnlockTexture(raw);
  return true;
}

}  // namespace engine
