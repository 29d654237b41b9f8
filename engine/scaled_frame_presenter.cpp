#include "engine/scaled_frame_presenter.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/letterbox.hpp"
#include "engine/pixel_kernels.hpp"
#include "engine/row_workers.hpp"

namespace engine {

namespace {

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

ScaledFramePresenter::ScaledFramePresenter(SDL_Window* window, SDL_Surface* frame, SDL_Renderer* renderer,
                                           const Letterbox* letterbox)
    : window_(window), frame_(frame), renderer_(renderer), letterbox_(letterbox) {}

ScaledFramePresenter::~ScaledFramePresenter() = default;

void ScaledFramePresenter::present(const std::vector<PixelBox>* changes) {
  if (!compose(changes)) return;
  if (whole_)
    SDL_UpdateWindowSurface(window_);
  else if (!rects_.empty())
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

bool ScaledFramePresenter::showAgain() {
  // The frame still holds it: composed whole into the window's surface as it is now, which
  // after a new size is a new one with the bars elsewhere.
  if (!compose(nullptr)) return false;
  SDL_UpdateWindowSurface(window_);
  return true;
}

SDL_Surface* ScaledFramePresenter::compose(const std::vector<PixelBox>* changes) {
  whole_ = true;
  SDL_Surface* window = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (!window || !frame_) return nullptr;
  SDL_RenderFlush(renderer_);
  const Letterbox& box = *letterbox_;
  // Only the part of the surface the window really has is seen: SDL sizes the
  // surface as it asked, which may be more than was granted.
  const int outW = box.outputWidth > 0 ? std::min(window->w, box.outputWidth) : window->w;
  const int outH = box.outputHeight > 0 ? std::min(window->h, box.outputHeight) : window->h;
  if (!box.hasArea()) {
    // No game area yet (the loading screen): drawn in window pixels, shown as it is.
    SDL_Rect part{0, 0, std::min(outW, frame_->w), std::min(outH, frame_->h)};
    SDL_BlitSurface(frame_, &part, window, nullptr);
    return window;
  }
  const int areaW = box.logicalWidth, areaH = box.logicalHeight;
  const Letterbox::Place at = box.placeIn(outW, outH);
  const bool oneToOne = at.w == areaW && at.h == areaH;
  if (changes && frame_->format->format == window->format->format &&
      (oneToOne || PixelKernels::shrinksTwoThirds(areaW, areaH, at.w, at.h))) {
    // Only the changed parts; the shrink mixes within blocks of 6 x 3 frame pixels, so whole blocks.
    whole_ = false;
    rects_.clear();
    for (const PixelBox& d : *changes) {
      PixelBox a = d.within(areaW, areaH);
      if (!oneToOne)
        a = {a.x0 / 6 * 6, a.y0 / 3 * 3, std::min((a.x1 + 5) / 6 * 6, areaW),
             std::min((a.y1 + 2) / 3 * 3, areaH)};
      if (a.empty()) continue;
      SDL_Rect source{a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0};
      SDL_Rect place{at.x + a.x0, at.y + a.y0, source.w, source.h};
      if (oneToOne) {
        SDL_BlitSurface(frame_, &source, window, &place);
      } else {
        place = {at.x + a.x0 / 3 * 2, at.y + a.y0 / 3 * 2, source.w / 3 * 2, source.h / 3 * 2};
        scaleLinear(frame_, source, window, place);
      }
      rects_.push_back(place);
    }
    return window;
  }
  const Uint32 black = SDL_MapRGB(window->format, 0, 0, 0);
  const SDL_Rect bars[] = {{0, 0, outW, at.y},
                           {0, at.y + at.h, outW, outH - at.y - at.h},
                           {0, at.y, at.x, at.h},
                           {at.x + at.w, at.y, outW - at.x - at.w, at.h}};
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(window, &bar, black);
  SDL_Rect source{0, 0, areaW, areaH};
  SDL_Rect place{at.x, at.y, at.w, at.h};
  if (oneToOne) {
    SDL_BlitSurface(frame_, &source, window, &place);
  } else {
    scaleLinear(frame_, source, window, place);
  }
  return window;
}

}  // namespace engine
