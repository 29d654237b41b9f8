#pragma once

#include <vector>

#include "engine/presenter.hpp"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace engine {

struct Letterbox;

// The game's own frame, scaled and letterboxed into the window's surface
// once, instead of SDL scaling every copy on its way into the window. The
// frame outlives a present and a new window size: it is composed again.
class ScaledFramePresenter : public Presenter {
 public:
  // The frame is drawn by renderer; letterbox says where it lands. Both outlive this.
  ScaledFramePresenter(SDL_Window* window, SDL_Surface* frame, SDL_Renderer* renderer,
                       const Letterbox* letterbox);
  ~ScaledFramePresenter() override;
  ScaledFramePresenter(const ScaledFramePresenter&) = delete;
  ScaledFramePresenter& operator=(const ScaledFramePresenter&) = delete;

  void present(const std::vector<PixelBox>* changes) override;
  bool showAgain() override;
  // The whole frame composed into the window's surface, bars and all, not
  // handed to the window: what the window would show. Null when there is none.
  SDL_Surface* composeWhole() { return compose(nullptr); }
  SDL_Window* window() const { return window_; }

 private:
  // All of the frame, or only the changed rectangles (then rects_ says where
  // they went and whole_ is false).
  SDL_Surface* compose(const std::vector<PixelBox>* changes);

  SDL_Window* window_;
  SDL_Surface* frame_;
  SDL_Renderer* renderer_;
  const Letterbox* letterbox_;
  bool whole_ = true;
  std::vector<SDL_Rect> rects_;
};

}  // namespace engine
