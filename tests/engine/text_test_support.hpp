/*
 * A fixture for the text and button tests. It brings up SDL video with the dummy driver and a
 * hidden 1920 x 1080 window, and wraps a software SDL_Renderer in engine::Renderer with an asset
 * library. Text's static default and fallback fonts are saved and pointed at system font files,
 * then restored in TearDown. shoot clears to black, draws one object and reads back a width x
 * height rectangle into a Shot; box and litBox find bounding boxes of chosen pixels in it.
 * TearDown releases assets and renderer before the window, then shuts down SDL_ttf and SDL.
 */
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/renderer.hpp"
#include "engine/text.hpp"

// A hidden window with a software renderer and an asset library, with the
// system's fonts standing in for the game's own.
class TextFixture : public ::testing::Test {
 public:
  static constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr const char* EMOJI_FONT = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
  static constexpr int VIEW_W = 1920;
  static constexpr int VIEW_H = 1080;

  // What was drawn: a rectangle of ARGB pixels read back from the screen.
  struct Shot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> px;
    // Row-major lookup; x and y must lie inside width and height.
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * width + x]; }
    // Bounding box of the pixels the predicate picks; empty box (width 0) when none.
    template <typename F>
    SDL_Rect box(F&& pick) const {
      // The bounds start inverted, so the first match sets all four and x1 stays -1 when nothing
      // matches.
      int x0 = width, y0 = height, x1 = -1, y1 = -1;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          if (pick(at(x, y))) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
          }
      if (x1 < 0) return SDL_Rect{0, 0, 0, 0};
      // Bounds are inclusive, hence + 1: one pixel at (5, 7) gives {5, 7, 1, 1}.
      return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    SDL_Rect litBox() const {
      // Any non-black colour counts as lit; alpha is ignored.
      return box([](std::uint32_t p) { return (p & 0xFFFFFF) != 0; });
    }
  };

 protected:
  void SetUp() override {
    // The dummy driver needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("text", 0, 0, VIEW_W, VIEW_H, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    SDL_Renderer* raw = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(raw, nullptr) << SDL_GetError();
    renderer = std::make_unique<engine::Renderer>(raw);
    assets = std::make_unique<engine::Assets>("", renderer.get(), nullptr);
    savedDefault_ = engine::Text::defaultFont;
    savedFallback_ = engine::Text::fallbackFont;
    engine::Text::defaultFont = FONT;
    engine::Text::fallbackFont = EMOJI_FONT;
    // Fails early if the main font cannot be opened at size 32.
    ASSERT_NE(assets->font(FONT, 32), nullptr) << "install fonts-dejavu-core";
  }

  void TearDown() override {
    engine::Text::defaultFont = savedDefault_;
    engine::Text::fallbackFont = savedFallback_;
    // Assets and renderer go first, while the window and SDL are still up.
    assets.reset();
    renderer.reset();
    if (window_) SDL_DestroyWindow(window_);
    TTF_Quit();
    SDL_Quit();
  }

  // Draws the object alone on black and reads back the area it covers.
  template <typename T>
  Shot shoot(T& object, int width, int height) {
    // A black background makes any non-black pixel part of the drawn object.
    renderer->clear(engine::colors::BLACK);
    object.draw(*renderer);
    Shot s;
    s.width = width;
    s.height = height;
    s.px.resize(static_cast<std::size_t>(width) * height);
    EXPECT_TRUE(renderer->readPixels(width, height, s.px.data()));
    return s;
  }
  // The minimum of 1 gives empty text, whose frame can be 0 wide, a 1 x 1 shot.
  Shot shootText(engine::Text& t) { return shoot(t, std::max(1, t.frameWidth), std::max(1, t.frameHeight)); }

  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::Assets> assets;

 private:
  SDL_Window* window_ = nullptr;
  std::string savedDefault_;
  std::string savedFallback_;
};
