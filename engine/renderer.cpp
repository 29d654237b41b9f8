#include "engine/renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/pixel_kernels.hpp"
#include "engine/row_workers.hpp"
#include "engine/texture.hpp"
#include "engine/tile_copier.hpp"

namespace engine {

namespace {

// A copy of w x h pixels from (sx, sy) placed at (x, y), cut to the frame's
// [left, right) x [top, bottom) as SDL cuts a blit: what falls off the top or
// left moves the source corner with it.
void cutToFrame(int& sx, int& sy, int& x, int& y, int& w, int& h, int left, int top, int right, int bottom) {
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

// The smallest rectangle holding every pixel of a four-byte picture with
// alpha that is not wholly see-through (empty when there is none).
std::optional<Texture::Area> visibleAreaOf(SDL_Surface* surface) {
  if (!surface->format || !SDL_ISPIXELFORMAT_ALPHA(surface->format->format) ||
      surface->format->BytesPerPixel != 4 || surface->format->Amask == 0)
    return std::nullopt;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return std::nullopt;
  const Uint32 mask = surface->format->Amask;
  int left = surface->w, right = 0, top = surface->h, bottom = 0;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * surface->pitch);
    int first = 0;
    while (first < surface->w && (row[first] & mask) == 0) ++first;
    if (first == surface->w) continue;
    int last = surface->w;
    while ((row[last - 1] & mask) == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (left >= right) return Texture::Area{0, 0, 0, 0};
  return Texture::Area{left, top, right - left, bottom - top};
}

// Cuts a one-to-one copy down to the part of the picture that shows. SDL
// places a copy at its corner cut toward zero; the part keeps its place
// from there, whole pixels in. False when nothing of the copy shows.
bool cropToVisible(const Texture::Area& visible, SDL_Rect& src, SDL_FRect& dst) {
  const int left = std::max(src.x, visible.x), top = std::max(src.y, visible.y);
  const int right = std::min(src.x + src.w, visible.x + visible.w);
  const int bottom = std::min(src.y + src.h, visible.y + visible.h);
  if (left >= right || top >= bottom) return false;
  dst = {static_cast<float>(static_cast<int>(dst.x) + (left - src.x)),
         static_cast<float>(static_cast<int>(dst.y) + (top - src.y)), static_cast<float>(right - left),
         static_cast<float>(bottom - top)};
  src = {left, top, right - left, bottom - top};
  return true;
}

// The game area scaled into the window with linear filtering.
void scaleLinear(SDL_Surface* from, const SDL_Rect& source, SDL_Surface* to, const SDL_Rect& place) {
  if (from->format->format == to->format->format && to->format->BytesPerPixel == 4 &&
      PixelKernels::shrinksTwoThirds(source.w, source.h, place.w, place.h) &&
      !(SDL_MUSTLOCK(to) && SDL_LockSurface(to) != 0)) {
    // The default window: far cheaper than a general stretch.
    const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from->pixels) +
                                                     static_cast<std::ptrdiff_t>(source.y) * from->pitch) +
                     source.x;
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(to->pixels) +
                                          static_cast<std::ptrdiff_t>(place.y) * to->pitch) +
                place.x;
    RowWorkers::shared().run(place.h, place.w, [&](int begin, int end) {
      PixelKernels::shrinkTwoThirds(in, from->pitch, source.w, out, to->pitch, begin, end);
    });
    if (SDL_MUSTLOCK(to)) SDL_UnlockSurface(to);
    return;
  }
  SDL_Rect in = source, out = place;
  if (from->format->format != to->format->format || SDL_SoftStretchLinear(from, &in, to, &out) != 0)
    SDL_BlitScaled(from, &in, to, &out);
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

Renderer::Renderer(SDL_Window* window, int frameWidth, int frameHeight) : window_(window) {
  // The layout of the window's own frame, so that our blend and the copies of
  // opaque pictures work on it as they do on the window.
  frame_ = SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 32, SDL_PIXELFORMAT_RGB888);
  if (frame_) renderer_ = SDL_CreateSoftwareRenderer(frame_);
  if (!renderer_) {
    if (frame_) SDL_FreeSurface(frame_);
    frame_ = nullptr;
    return;
  }
  SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
  software_ = true;
}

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

bool Renderer::rasterisesInSoftware(SDL_Renderer* renderer) {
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

SDL_Renderer* Renderer::createFor(SDL_Window* window, bool software, bool vsync, bool* softwareGl) {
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

Renderer::~Renderer() {
  // The kept drawings' pictures go before the renderer that made them.
  changes_.letGo();
  tileCopier_.letGo();
  if (mirrored_) SDL_FreeSurface(mirrored_);
  if (scaleSource_) SDL_FreeSurface(scaleSource_);
  if (scaled_) SDL_FreeSurface(scaled_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (frame_) SDL_FreeSurface(frame_);
}

void Renderer::setLogicalSize(int width, int height) {
  wholeNext_ = true;
  setViewSize(width, height);
  if (frame_) {
    logicalWidth_ = std::clamp(width, 0, frame_->w);
    logicalHeight_ = std::clamp(height, 0, frame_->h);
    return;
  }
  logicalWidth_ = std::max(width, 0);
  logicalHeight_ = std::max(height, 0);
  applyLetterbox();
}

void Renderer::setOutputSize(int width, int height) {
  // The window may have lost what it showed, or moved it.
  wholeNext_ = true;
  outputWidth_ = std::max(width, 0);
  outputHeight_ = std::max(height, 0);
  applyLetterbox();
}

void Renderer::applyLetterbox() {
  if (frame_ || !renderer_) return;
  int sdlWidth = 0, sdlHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &sdlWidth, &sdlHeight);
  const bool wasOwn = ownLetterbox_;
  ownLetterbox_ = logicalWidth_ > 0 && logicalHeight_ > 0 && outputWidth_ > 0 && outputHeight_ > 0 &&
                  (outputWidth_ != sdlWidth || outputHeight_ != sdlHeight);
  if (!ownLetterbox_) {
    if (wasOwn || (logicalWidth_ > 0 && logicalHeight_ > 0))
      SDL_RenderSetLogicalSize(renderer_, logicalWidth_, logicalHeight_);
    return;
  }
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  int x = 0, y = 0, w = 0, h = 0;
  float scale = 1;
  letterbox(outputWidth_, outputHeight_, x, y, w, h, scale);
  // OpenGL counts rows up from the bottom of the height SDL holds, not of the real drawable.
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
      std::string(info.name).rfind("opengl", 0) == 0)
    y += sdlHeight - outputHeight_;
  // The viewport is given in window pixels, so before the scale.
  SDL_RenderSetScale(renderer_, 1, 1);
  const SDL_Rect viewport{x, y, w, h};
  SDL_RenderSetViewport(renderer_, &viewport);
  SDL_RenderSetScale(renderer_, scale, scale);
}

void Renderer::letterbox(int windowWidth, int windowHeight, int& x, int& y, int& w, int& h,
                         float& scale) const {
  // The bars go where SDL puts them for a logical size, so that a window
  // looks and maps the mouse the same either way.
  const float want = static_cast<float>(logicalWidth_) / static_cast<float>(logicalHeight_);
  const float real = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
  x = y = 0;
  w = windowWidth;
  h = windowHeight;
  if (std::fabs(want - real) < 0.0001f) {
    scale = static_cast<float>(windowWidth) / static_cast<float>(logicalWidth_);
  } else if (want > real) {
    scale = static_cast<float>(windowWidth) / static_cast<float>(logicalWidth_);
    h = static_cast<int>(std::floor(static_cast<float>(logicalHeight_) * scale));
    y = (windowHeight - h) / 2;
  } else {
    scale = static_cast<float>(windowHeight) / static_cast<float>(logicalHeight_);
    w = static_cast<int>(std::floor(static_cast<float>(logicalWidth_) * scale));
    x = (windowWidth - w) / 2;
  }
}

void Renderer::windowToGameArea(int& x, int& y) const {
  if (!mapsWindowPositions() || logicalWidth_ <= 0 || logicalHeight_ <= 0) return;
  int ww = outputWidth_, wh = outputHeight_;
  if ((ww <= 0 || wh <= 0) && window_) SDL_GetWindowSize(window_, &ww, &wh);
  if (ww <= 0 || wh <= 0) return;
  int bx = 0, by = 0, bw = 0, bh = 0;
  float scale = 1;
  letterbox(ww, wh, bx, by, bw, bh, scale);
  x = static_cast<int>(static_cast<float>(x - bx) / scale);
  y = static_cast<int>(static_cast<float>(y - by) / scale);
}

SDL_Surface* Renderer::composeWindow(const std::vector<Box>* changed) {
  settleAll();
  composedWhole_ = true;
  SDL_Surface* window = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (!window || !frame_) return nullptr;
  SDL_RenderFlush(renderer_);
  // Only the part of the surface the window really has is seen: SDL sizes the
  // surface as it asked, which may be more than was granted.
  const int outW = outputWidth_ > 0 ? std::min(window->w, outputWidth_) : window->w;
  const int outH = outputHeight_ > 0 ? std::min(window->h, outputHeight_) : window->h;
  if (logicalWidth_ <= 0 || logicalHeight_ <= 0) {
    // No game area yet (the loading screen): drawn in window pixels, shown as it is.
    SDL_Rect part{0, 0, std::min(outW, frame_->w), std::min(outH, frame_->h)};
    SDL_BlitSurface(frame_, &part, window, nullptr);
    return window;
  }
  int bx = 0, by = 0, bw = 0, bh = 0;
  float scale = 1;
  letterbox(outW, outH, bx, by, bw, bh, scale);
  const bool oneToOne = bw == logicalWidth_ && bh == logicalHeight_;
  if (changed && frame_->format->format == window->format->format &&
      (oneToOne || PixelKernels::shrinksTwoThirds(logicalWidth_, logicalHeight_, bw, bh))) {
    // Only the changed parts; the shrink mixes within blocks of 6 x 3 frame pixels, so whole blocks.
    composedWhole_ = false;
    windowRects_.clear();
    for (const Box& d : *changed) {
      Box a{std::max(d.x0, 0), std::max(d.y0, 0), std::min(d.x1, logicalWidth_),
            std::min(d.y1, logicalHeight_)};
      if (!oneToOne)
        a = {a.x0 / 6 * 6, a.y0 / 3 * 3, std::min((a.x1 + 5) / 6 * 6, logicalWidth_),
             std::min((a.y1 + 2) / 3 * 3, logicalHeight_)};
      if (a.x0 >= a.x1 || a.y0 >= a.y1) continue;
      SDL_Rect source{a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0};
      SDL_Rect place{bx + a.x0, by + a.y0, source.w, source.h};
      if (oneToOne) {
        SDL_BlitSurface(frame_, &source, window, &place);
      } else {
        place = {bx + a.x0 / 3 * 2, by + a.y0 / 3 * 2, source.w / 3 * 2, source.h / 3 * 2};
        scaleLinear(frame_, source, window, place);
      }
      windowRects_.push_back(place);
    }
    return window;
  }
  const Uint32 black = SDL_MapRGB(window->format, 0, 0, 0);
  const SDL_Rect bars[] = {{0, 0, outW, by},
                           {0, by + bh, outW, outH - by - bh},
                           {0, by, bx, bh},
                           {bx + bw, by, outW - bx - bw, bh}};
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(window, &bar, black);
  SDL_Rect source{0, 0, logicalWidth_, logicalHeight_};
  SDL_Rect place{bx, by, bw, bh};
  if (oneToOne) {
    SDL_BlitSurface(frame_, &source, window, &place);
  } else {
    scaleLinear(frame_, source, window, place);
  }
  return window;
}

Renderer::Command& Renderer::record(Command::Kind kind) {
  return changes_.add(kind, shakeX_, shakeY_);
}

Renderer::Command* Renderer::recordPicture(Command::Kind kind, const Texture& texture) {
  std::shared_ptr<const Texture> held = texture.weak_from_this().lock();
  if (!held) {
    // Nothing keeps it until the frame is shown: what is kept is drawn now, the
    // caller draws this at once, and the frame is shown whole.
    drawPending();
    unrecorded_ = true;
    return nullptr;
  }
  Command& c = record(kind);
  c.picture = {texture.id(), std::move(held)};
  return &c;
}

void Renderer::drawTexture(const Texture& texture, const DrawParams& p) {
  if (!software_) {
    drawTextureNow(texture, p);
    return;
  }
  double dx = 0, dy = 0, w = 0, h = 0;
  if (!placeCopy(p, dx, dy, w, h) || !texture.raw()) return;
  Command* kept = recordPicture(Command::TEXTURE, texture);
  if (!kept) {
    drawTextureNow(texture, p);
    return;
  }
  Command& c = *kept;
  c.params = p;
  const double sx = std::abs(p.scaleX), sy = std::abs(p.scaleY);
  const bool mirrored = p.flipX != (p.scaleX < 0) || p.flipY != (p.scaleY < 0);
  const auto alphaMod = static_cast<int>(std::clamp(p.alpha, 0.0, 1.0) * 255.0 + 0.5);
  const Tile part{static_cast<int>(p.source.x), static_cast<int>(p.source.y), 0, 0};
  c.cutsExactly =
      p.angle == 0 && sx == 1 && sy == 1 && !mirrored &&
      copiedOneToOne(texture, {&part, 1}, static_cast<int>(p.source.width), static_cast<int>(p.source.height),
                     alphaMod == 255 && p.tint == colors::WHITE);
  if (p.angle == 0) {
    c.box = {FrameChanges::edge(dx, false) - 1, FrameChanges::edge(dy, false) - 1,
             FrameChanges::edge(dx + w, true) + 1, FrameChanges::edge(dy + h, true) + 1};
    return;
  }
  // Turned about its pivot: anywhere within the reach of its farthest corner.
  const double px = dx + p.originX * sx, py = dy + p.originY * sy;
  const double reach = std::max({std::hypot(dx - px, dy - py), std::hypot(dx + w - px, dy - py),
                                 std::hypot(dx - px, dy + h - py), std::hypot(dx + w - px, dy + h - py)}) +
                       2;
  c.box = {FrameChanges::edge(px - reach, false), FrameChanges::edge(py - reach, false),
           FrameChanges::edge(px + reach, true), FrameChanges::edge(py + reach, true)};
}

void Renderer::drawTiles(const Texture& sheet, int tileWidth, int tileHeight,
                         const std::vector<Tile>& tiles) {
  if (!software_) {
    drawTilesNow(sheet, tileWidth, tileHeight, tiles.data(), tiles.size());
    return;
  }
  if (tiles.empty()) return;
  Command* kept = recordPicture(Command::TILES, sheet);
  if (!kept) {
    drawTilesNow(sheet, tileWidth, tileHeight, tiles.data(), tiles.size());
    return;
  }
  Command& c = *kept;
  c.tileWidth = tileWidth;
  c.tileHeight = tileHeight;
  c.cutsExactly = copiedOneToOne(sheet, tiles, tileWidth, tileHeight, true);
  c.tiles = changes_.keepTiles(tiles);
  Box box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const Tile& tile : tiles) {
    const Box b = FrameChanges::tileBox(tile, tileWidth, tileHeight, shakeX_, shakeY_);
    box = box.united(b);
  }
  c.box = box;
}

void Renderer::fillRect(const Rect& rect, Color color) {
  if (!software_) {
    fillRectNow(rect, color);
    return;
  }
  if (alphaOf(color) == 0) return;
  Command& c = record(Command::FILL);
  c.rect = rect;
  c.color = color;
  const double x = rect.x + shakeX_, y = rect.y + shakeY_;
  // Never thinner than a pixel.
  c.box = {FrameChanges::edge(x, false) - 1, FrameChanges::edge(y, false) - 1,
           FrameChanges::edge(x + std::max(rect.width, 1.0), true) + 1,
           FrameChanges::edge(y + std::max(rect.height, 1.0), true) + 1};
}

void Renderer::clear(Color color) {
  if (!software_) {
    clearNow(color);
    return;
  }
  // A frame drawn and read but never shown ends where the next one starts.
  if (!changes_.drawings().empty() && drawnUpTo_ == changes_.drawings().size())
    endFrame(softwareFrame(), false);
  Command& c = record(Command::CLEAR);
  c.color = color;
  c.box = EVERYWHERE;
}

void Renderer::execute(const Command& c) {
  const double shakeX = shakeX_, shakeY = shakeY_;
  shakeX_ = c.shakeX;
  shakeY_ = c.shakeY;
  switch (c.kind) {
    case Command::TEXTURE:
      drawTextureNow(*c.picture.held, c.params);
      break;
    case Command::TILES:
      drawTilesNow(*c.picture.held, c.tileWidth, c.tileHeight, c.tiles.begin(), c.tiles.count);
      break;
    case Command::FILL:
      fillRectNow(c.rect, c.color);
      break;
    case Command::CLEAR:
      clearNow(c.color);
      break;
  }
  shakeX_ = shakeX;
  shakeY_ = shakeY;
}

void Renderer::drawPending() {
  const std::vector<Command>& drawings = changes_.drawings();
  for (; drawnUpTo_ < drawings.size(); ++drawnUpTo_) execute(drawings[drawnUpTo_]);
}

void Renderer::setClip(const Box* box) {
  // What waits was cut to the clip it was drawn under.
  settleAll();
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

void Renderer::endFrame(SDL_Surface* target, bool presented) {
  changes_.endFrame();
  // Only a frame that starts from a clear and draws nothing unkept holds exactly what its drawings say.
  const std::vector<Command>& shown = changes_.shown();
  shownWhole_ = !unrecorded_ && !shown.empty() && shown.front().kind == Command::CLEAR;
  shownValid_ = target && shownWhole_;
  shownTarget_ = target;
  shownWidth_ = target ? target->w : 0;
  shownHeight_ = target ? target->h : 0;
  windowCurrent_ = presented;
  unrecorded_ = false;
  drawnUpTo_ = 0;
}

void Renderer::present() {
  if (!renderer_) return;
  if (!software_) {
    settleAll();
    SDL_RenderPresent(renderer_);
    return;
  }
  SDL_Surface* target = softwareFrame();
  const bool diff = incremental_ && target && shownValid_ && windowCurrent_ && !wholeNext_ && !unrecorded_ &&
                    drawnUpTo_ == 0 && !changes_.drawings().empty() &&
                    changes_.drawings().front().kind == Command::CLEAR && target == shownTarget_ &&
                    target->w == shownWidth_ && target->h == shownHeight_;
  const bool partial = diff && changes_.find(target->w, target->h);
  const std::vector<Box>& changed = changes_.changes();
  if (partial) {
    long area = 0;
    for (const Box& d : changed) {
      setClip(&d);
      for (const Command& c : changes_.drawings())
        if (c.box.overlaps(d)) execute(c);
      area += d.area();
    }
    setClip(nullptr);
    pixelsRedrawn_ = area;
  } else {
    drawPending();
    settleAll();
    pixelsRedrawn_ =
        target ? static_cast<long>(target->w) * target->h : static_cast<long>(viewWidth_) * viewHeight_;
  }
  if (!frame_) {
    SDL_RenderFlush(renderer_);
    if (!partial) {
      SDL_RenderPresent(renderer_);
    } else if (!changed.empty()) {
      windowRects_.clear();
      for (const Box& d : changed) windowRects_.push_back({d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0});
      SDL_UpdateWindowSurfaceRects(SDL_RenderGetWindow(renderer_), windowRects_.data(),
                                   static_cast<int>(windowRects_.size()));
    }
  } else if (composeWindow(partial ? &changed : nullptr)) {
    if (composedWhole_)
      SDL_UpdateWindowSurface(window_);
    else if (!windowRects_.empty())
      SDL_UpdateWindowSurfaceRects(window_, windowRects_.data(), static_cast<int>(windowRects_.size()));
  }
  endFrame(target, true);
  wholeNext_ = false;
}

bool Renderer::showAgain() {
  // Only between frames: a frame begun is not one that was shown.
  if (!renderer_ || !changes_.drawings().empty() || unrecorded_) return false;
  if (!software_) {
    // The GPU keeps no drawings and no copy of its frame: the back buffer goes to the window again,
    // which on the usual drivers still holds the frame, or one just like it.
    SDL_RenderPresent(renderer_);
    return true;
  }
  if (!windowCurrent_) return false;
  if (frame_) {
    // Our own frame still holds it: composed whole into the window's surface as it is now, which
    // after a new size is a new one with the bars elsewhere.
    if (!composeWindow()) return false;
    SDL_UpdateWindowSurface(window_);
    return true;
  }
  // SDL's window surface, drawn into straight, is replaced by an empty one when the size changes:
  // the kept drawings are drawn whole again.
  if (!shownWhole_) {
    SDL_UpdateWindowSurface(SDL_RenderGetWindow(renderer_));
    return true;
  }
  changes_.drawAgain();
  wholeNext_ = true;
  present();
  return true;
}

bool Renderer::placeCopy(const DrawParams& p, double& dx, double& dy, double& w, double& h) const {
  if (p.alpha <= 0) return false;
  const double sx = std::abs(p.scaleX);
  const double sy = std::abs(p.scaleY);
  w = p.source.width * sx;
  h = p.source.height * sy;
  if (w <= 0 || h <= 0) return false;
  dx = p.x + p.originX * (1 - sx) + shakeX_;
  dy = p.y + p.originY * (1 - sy) + shakeY_;
  if (p.angle == 0) {
    // Nothing to do for pictures wholly outside the view.
    return !(dx >= viewWidth_ || dy >= viewHeight_ || dx + w <= 0 || dy + h <= 0);
  }
  const double r = std::hypot(w, h);
  return !(dx - r >= viewWidth_ || dy - r >= viewHeight_ || dx + w + r <= 0 || dy + h + r <= 0);
}

void Renderer::drawTextureNow(const Texture& texture, const DrawParams& p) {
  double dx = 0, dy = 0, w = 0, h = 0;
  if (!placeCopy(p, dx, dy, w, h)) return;
  const double sx = std::abs(p.scaleX);
  const double sy = std::abs(p.scaleY);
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
    // A see-through picture, neither faded nor tinted, mixed by our own loops: plain or scaled.
    const bool ownBlend = texture.blendsInSoftware && alphaMod == 255 && p.tint == colors::WHITE;
    if (ownBlend && sx == 1 && sy == 1 &&
        blendInSoftware(texture, src.x, src.y, src.w, src.h, dst.x, dst.y)) {
      ++drawCalls_;
      return;
    }
    if (ownBlend && (sx != 1 || sy != 1) && scaleInSoftware(texture, src, dst)) {
      ++drawCalls_;
      return;
    }
    prepareDraw(DrawBy::SDL);
    SDL_Rect part = src;
    SDL_FRect placed = dst;
    if (texture.visibleArea && sx == 1 && sy == 1 && copiesOneToOne() &&
        !cropToVisible(*texture.visibleArea, part, placed)) {
      ++drawCalls_;
      return;
    }
    SDL_RenderCopyF(renderer_, raw, &part, &placed);
  } else {
    const bool plain = p.angle == 0 && sx == 1 && sy == 1;
    const bool upsideDown = plain && flip == SDL_FLIP_VERTICAL && texture.blendsInSoftware &&
                            alphaMod == 255 && p.tint == colors::WHITE;
    if (!(upsideDown && blendUpsideDown(texture, src, dst)) &&
        (!plain || !mirrorInSoftware(texture, src, dst, flip, alphaMod, p.tint))) {
      prepareDraw(DrawBy::SDL);
      SDL_RenderCopyExF(renderer_, raw, &src, &dst, p.angle, &center, static_cast<SDL_RendererFlip>(flip));
    }
  }
  ++drawCalls_;
}

bool Renderer::mirrorInSoftware(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst, int flip,
                                Uint8 alphaMod, Color tint) {
  // SDL mirrors a see-through picture into a new picture of its own, in the
  // layout of the original when the copy is the whole of it and as ARGB when
  // it is cut out, then blends that with the picture's fade and tint. Ours
  // mirrors into a kept picture and has SDL blend it just the same.
  const DrawTarget target = prepareDraw(DrawBy::OWN_PIXELS);
  SDL_Surface* frame = target.frame;
  const Box& area = target.area;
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
    const auto* in = reinterpret_cast<const Uint32*>(
                         static_cast<const Uint8*>(pixels) +
                         static_cast<std::ptrdiff_t>(src.y + (mirrorY ? h - 1 - y : y)) * pitch) +
                     src.x;
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(mirrored_->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * mirrored_->pitch);
    for (int x = 0; x < w; ++x) {
      const Uint32 c = in[mirrorX ? w - 1 - x : x];
      out[x] = swapRedBlue ? (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16) : c;
    }
  }
  SDL_UnlockTexture(texture.raw());
  SDL_SetSurfaceBlendMode(mirrored_, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceAlphaMod(mirrored_, alphaMod);
  SDL_SetSurfaceColorMod(mirrored_, redOf(tint), greenOf(tint), blueOf(tint));
  // Cut to the part of the frame SDL draws into, as its blit would cut it.
  SDL_Rect part{0, 0, w, h};
  SDL_Rect place{static_cast<int>(dst.x), static_cast<int>(dst.y), w, h};
  cutToFrame(part.x, part.y, place.x, place.y, part.w, part.h, area.x0, area.y0, area.x1, area.y1);
  // SDL's own copies leave their cut on the frame: this copy's is the area.
  const SDL_Rect cut{area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0};
  SDL_SetClipRect(frame, &cut);
  if (part.w > 0 && part.h > 0) SDL_BlitSurface(mirrored_, &part, frame, &place);
  return true;
}

bool Renderer::blendUpsideDown(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst) {
  // The whole picture only: SDL mirrors a cut-out part into another layout, blended otherwise.
  if (src.x != 0 || src.y != 0 || src.w != texture.width() || src.h != texture.height() ||
      static_cast<int>(dst.w) != src.w || static_cast<int>(dst.h) != src.h)
    return false;
  return blendInSoftware(texture, 0, 0, src.w, src.h, dst.x, dst.y, true);
}

bool Renderer::copiedOneToOne(const Texture& texture, std::span<const Tile> parts, int width, int height,
                              bool plainLook) const {
  // Our own blend cuts the source at the picture's edge; SDL cuts it to the
  // part that shows, which lies within the picture.
  if ((texture.blendsInSoftware && plainLook) || texture.visibleArea) return true;
  // Else SDL cuts the source to the picture as stored (a padded sheet is
  // larger than it says) and stretches that over the whole place.
  int stored = 0, storedHeight = 0;
  if (!texture.raw() || SDL_QueryTexture(texture.raw(), nullptr, nullptr, &stored, &storedHeight) != 0)
    return false;
  return std::all_of(parts.begin(), parts.end(), [&](const Tile& part) {
    return part.sourceX >= 0 && part.sourceY >= 0 && part.sourceX + width <= stored &&
           part.sourceY + height <= storedHeight;
  });
}

bool Renderer::copiesOneToOne() const {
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

bool Renderer::blendInSoftware(const Texture& texture, int srcX, int srcY, int width, int height, float dstX,
                               float dstY, bool upsideDown) {
  const DrawTarget target = prepareDraw(DrawBy::OWN_ROWS);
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

void Renderer::blendPicture(const DrawTarget& target, const Uint8* picture, int pitch, int pictureWidth,
                            int pictureHeight, const Texture* runsOf, int srcX, int srcY, int width,
                            int height, float dstX, float dstY) {
  // Placed and clipped as SDL places a copy: the corner cut toward zero.
  int x0 = static_cast<int>(dstX), y0 = static_cast<int>(dstY);
  int sx = srcX, sy = srcY, w = std::min(width, pictureWidth - srcX),
      h = std::min(height, pictureHeight - srcY);
  if (sx < 0 || sy < 0) w = h = 0;
  const Box& area = target.area;
  cutToFrame(sx, sy, x0, y0, w, h, area.x0, area.y0, area.x1, area.y1);
  if (w <= 0 || h <= 0) return;
  auto* framePixels = static_cast<Uint8*>(target.frame->pixels);
  const int framePitch = target.frame->pitch;
  // A picture of one colour: its alphas alone are read.
  const bool soleColour = runsOf && runsOf->alphaPitch >= sx + w &&
                          runsOf->alphas.size() >=
                              static_cast<std::size_t>(runsOf->alphaPitch) * static_cast<std::size_t>(sy + h);
  const bool tiles = target.tileRowsWaiting;
  RowWorkers::shared().run(h, w, [&](int first, int last) {
    for (int row = first; row < last; ++row) {
      if (tiles) tileCopier_.copyRow(y0 + row);
      const auto* in =
          reinterpret_cast<const Uint32*>(picture + static_cast<std::ptrdiff_t>(sy + row) * pitch) + sx;
      auto* out =
          reinterpret_cast<Uint32*>(framePixels + static_cast<std::ptrdiff_t>(y0 + row) * framePitch) + x0;
      if (!runsOf) {
        PixelKernels::blendRow(in, out, w);
        continue;
      }
      // Only the stretches that are not see-through, cut to the copied columns.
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

bool Renderer::scaleInSoftware(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst) {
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
  const DrawTarget target = prepareDraw(DrawBy::OWN_ROWS);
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

void Renderer::drawTilesNow(const Texture& sheet, int tileWidth, int tileHeight, const Tile* tiles,
                            std::size_t count) {
  if (count == 0 || copyTilesInSoftware(sheet, tileWidth, tileHeight, tiles, count)) return;
  DrawParams d;
  d.source.width = tileWidth;
  d.source.height = tileHeight;
  for (std::size_t k = 0; k < count; ++k) {
    d.source.x = tiles[k].sourceX;
    d.source.y = tiles[k].sourceY;
    d.x = tiles[k].x;
    d.y = tiles[k].y;
    drawTextureNow(sheet, d);
  }
}

bool Renderer::copyTilesInSoftware(const Texture& sheet, int tileWidth, int tileHeight, const Tile* tiles,
                                   std::size_t count) {
  const DrawTarget target = prepareDraw(DrawBy::TAKING_CLEAR);
  if (tileWidth <= 0 || tileHeight <= 0) return false;
  SDL_Surface* frame = target.frame;
  const Box& area = target.area;
  SDL_Texture* raw = sheet.raw();
  Uint32 format = 0;
  int access = 0, sheetWidth = 0, sheetHeight = 0;
  // Only a sheet already in the frame's layout, without alpha, is a plain copy.
  if (!frame || !raw || SDL_QueryTexture(raw, &format, &access, &sheetWidth, &sheetHeight) != 0 ||
      format != frame->format->format || access != SDL_TEXTUREACCESS_STREAMING)
    return false;
  // SDL stretches a source reaching past the sheet; such a batch is left to it.
  for (const Tile& tile : std::span(tiles, count))
    if (tile.sourceX < 0 || tile.sourceY < 0 || tile.sourceX + tileWidth > sheetWidth ||
        tile.sourceY + tileHeight > sheetHeight)
      return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(raw, nullptr, &pixels, &pitch) != 0) return false;
  std::vector<PlacedCopy>& placed = tileCopier_.copies();
  placed.clear();
  for (const Tile& tile : std::span(tiles, count)) {
    // Culled and placed as drawTexture and SDL do it: the corner, made a
    // float, cut toward zero.
    const double dx = tile.x + shakeX_, dy = tile.y + shakeY_;
    if (dx >= viewWidth_ || dy >= viewHeight_ || dx + tileWidth <= 0 || dy + tileHeight <= 0) continue;
    ++drawCalls_;
    PlacedCopy c{tile.sourceX,
                 tile.sourceY,
                 static_cast<int>(static_cast<float>(dx)),
                 static_cast<int>(static_cast<float>(dy)),
                 tileWidth,
                 tileHeight};
    cutToFrame(c.sourceX, c.sourceY, c.x, c.y, c.width, c.height, area.x0, area.y0, area.x1, area.y1);
    if (c.width > 0 && c.height > 0) placed.push_back(c);
  }
  // A run of copies over the same frame rows goes row by row, each row
  // through the copies in their order: the frame is written front to back,
  // and where two copies overlap the later one still wins. Each worker takes
  // frame rows of its own, so no pixel is written by two of them.
  // A clear still waiting is done in the same pass, and only where no copy
  // lands: a map over the whole view clears nothing, a view past the map's
  // edge only the bare strip.
  const bool clearing = clearPending_;
  clearPending_ = false;
  Uint32 clearValue = 0;
  const Box& cleared = target.clearArea;
  if (clearing)
    clearValue =
        SDL_MapRGBA(frame->format, redOf(clearColor_), greenOf(clearColor_), blueOf(clearColor_), 255);
  // Rows past the copies, with no clear, have nothing to do.
  const int top = std::clamp(clearing ? cleared.y0 : area.y0, 0, frame->h);
  const int rows = std::clamp(clearing ? cleared.y1 : area.y1, top, frame->h);
  // Left for later while the sheet's pixels are sure to stay: each row is
  // copied just before the first drawing over it, while it is still in the
  // cache, or all that are left at the end.
  tileCopier_.start({frame->pixels, frame->pitch, frame->h}, pixels, pitch, sheet.weak_from_this().lock(),
                    top, rows, clearing ? &cleared : nullptr, clearValue);
  SDL_UnlockTexture(raw);
  return true;
}

void Renderer::settleTiles() {
  tileCopier_.settle();
}

void Renderer::settleAll() {
  settleTiles();
  settleClear();
}

Renderer::DrawTarget Renderer::prepareDraw(DrawBy by) {
  DrawTarget target = by == DrawBy::SDL ? DrawTarget{} : targetNow();
  if (!target.frame) {
    // SDL's clip is set with clip_, so SDL draws cut to it.
    settleAll();
    return {};
  }
  // SDL's queue lands first, before our own code writes the frame: the clear
  // and the tile rows still waiting go over whatever SDL was asked to draw before them.
  SDL_RenderFlush(renderer_);
  if (by != DrawBy::TAKING_CLEAR) settleClear();
  // Rows waiting for another frame are copied now: the loops only copy this frame's.
  if (by != DrawBy::OWN_ROWS || !tileCopier_.pendingOn(target.frame->pixels)) settleTiles();
  target.tileRowsWaiting = tileCopier_.pending();
  return target;
}

Renderer::DrawTarget Renderer::targetNow() const {
  DrawTarget target;
  SDL_Surface* frame = softwareFrame();
  if (!frame) return target;
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  target.frame = frame;
  target.area = {std::max(clip_.x0, 0), std::max(clip_.y0, 0), std::min({frame->w, viewport.w, clip_.x1}),
                 std::min({frame->h, viewport.h, clip_.y1})};
  target.clearArea = {std::max(clip_.x0, 0), std::max(clip_.y0, 0), std::min(clip_.x1, frame->w),
                      std::min(clip_.y1, frame->h)};
  return target;
}

void Renderer::fillRectNow(const Rect& rect, Color color) {
  if (alphaOf(color) == 0) return;
  if (fillInSoftware(rect.x + shakeX_, rect.y + shakeY_, rect.width, rect.height, color)) {
    ++drawCalls_;
    return;
  }
  prepareDraw(DrawBy::SDL);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, redOf(color), greenOf(color), blueOf(color), alphaOf(color));
  const SDL_FRect r{static_cast<float>(rect.x + shakeX_), static_cast<float>(rect.y + shakeY_),
                    static_cast<float>(rect.width), static_cast<float>(rect.height)};
  SDL_RenderFillRectF(renderer_, &r);
  ++drawCalls_;
}

SDL_Surface* Renderer::softwareFrame() const {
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

bool Renderer::fillInSoftware(double x, double y, double width, double height, Color color) {
  const DrawTarget target = prepareDraw(DrawBy::OWN_ROWS);
  if (!target.frame) return false;
  const Box& area = target.area;
  // Placed as SDL places a filled rectangle: corner and size cut toward zero,
  // never thinner than a pixel.
  const auto cut = [](double v) { return static_cast<int>(static_cast<float>(v)); };
  int x0 = cut(x), y0 = cut(y);
  int x1 = x0 + std::max(cut(width), 1), y1 = y0 + std::max(cut(height), 1);
  x0 = std::max(x0, area.x0);
  y0 = std::max(y0, area.y0);
  x1 = std::min(x1, area.x1);
  y1 = std::min(y1, area.y1);
  if (x0 >= x1 || y0 >= y1) return true;
  const Uint32 a = alphaOf(color);
  const auto premultiply = [a](Uint32 c) { return c * a / 255; };
  const Uint32 premultiplied =
      (premultiply(redOf(color)) << 16) | (premultiply(greenOf(color)) << 8) | premultiply(blueOf(color));
  auto* pixels = static_cast<Uint8*>(target.frame->pixels);
  const int pitch = target.frame->pitch;
  const bool tiles = target.tileRowsWaiting;
  RowWorkers::shared().run(y1 - y0, x1 - x0, [&](int begin, int end) {
    for (int row = begin; row < end; ++row) {
      if (tiles) tileCopier_.copyRow(y0 + row);
      auto* out = reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y0 + row) * pitch) + x0;
      if (a == 255)
        PixelKernels::fillRow(out, x1 - x0, premultiplied);
      else
        PixelKernels::fillRowBlended(out, x1 - x0, premultiplied, 255 - a);
    }
  });
  return true;
}

void Renderer::flush() {
  drawPending();
  settleAll();
  SDL_RenderFlush(renderer_);
}

void Renderer::clearNow(Color color) {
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

void Renderer::settleClear() {
  if (!clearPending_) return;
  clearPending_ = false;
  const Color color = clearColor_;
  const DrawTarget target = targetNow();
  SDL_Surface* frame = target.frame;
  if (!frame) {
    SDL_SetRenderDrawColor(renderer_, redOf(color), greenOf(color), blueOf(color), 255);
    SDL_RenderClear(renderer_);
    return;
  }
  // The whole frame, as SDL clears it, as far as the clip lets it, shared out over the row workers.
  const Uint32 value = SDL_MapRGBA(frame->format, redOf(color), greenOf(color), blueOf(color), 255);
  auto* pixels = static_cast<Uint8*>(frame->pixels);
  const int pitch = frame->pitch;
  const int left = target.clearArea.x0, right = target.clearArea.x1;
  const int top = target.clearArea.y0, bottom = target.clearArea.y1;
  if (left >= right || top >= bottom) return;
  RowWorkers::shared().run(bottom - top, right - left, [&](int begin, int end) {
    for (int row = top + begin; row < top + end; ++row)
      PixelKernels::fillRow(
          reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(row) * pitch) + left, right - left,
          value);
  });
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
    const Uint32 target = frame_   ? frame_->format->format
                          : window ? SDL_GetWindowPixelFormat(window)
                                   : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
        SDL_BYTESPERPIXEL(target) == 4 && !SDL_ISPIXELFORMAT_ALPHA(target))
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
  const bool streamed = blendable && t != nullptr;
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
  if (!t) t = SDL_CreateTextureFromSurface(renderer_, opaqueCopy ? opaqueCopy : surface);
  if (opaqueCopy) SDL_FreeSurface(opaqueCopy);
  if (!t) {
    Log::warn("Could not make a texture for %s: %s", key.c_str(), SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto texture = std::make_shared<Texture>(t, surface->w, surface->h, key);
  texture->blendsInSoftware = streamed;
  if (software_ && !opaqueCopy && !streamed) texture->visibleArea = visibleAreaOf(surface);
  if (streamed && !(SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)) {
    PixelKernels::findVisibleRuns(surface->pixels, surface->pitch, surface->w, surface->h,
                                  texture->visibleRuns, texture->runStarts);
    if (static_cast<long>(surface->w) * surface->h >= PixelKernels::SOLE_COLOUR_FROM_PIXELS &&
        PixelKernels::findSoleColour(surface->pixels, surface->pitch, surface->w, surface->h,
                                     texture->soleColour, texture->alphas))
      texture->alphaPitch = surface->w;
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  return texture;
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
  drawPending();
  settleAll();
  if (frame_ && (width != logicalWidth_ || height != logicalHeight_)) {
    // Not the game area: the window as it would be shown.
    SDL_Surface* window = composeWindow();
    if (!window) return false;
    const int w = std::min(width, window->w), h = std::min(height, window->h);
    if (w <= 0 || h <= 0) return true;
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) return false;
    const bool ok = SDL_ConvertPixels(w, h, window->format->format, window->pixels, window->pitch,
                                      SDL_PIXELFORMAT_ARGB8888, argbPixels, width * 4) == 0;
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
    return ok;
  }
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
