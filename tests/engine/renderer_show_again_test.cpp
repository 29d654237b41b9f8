// A window that lost its picture gets the last frame shown again, without a new one being drawn: in a
// window that grew meanwhile (SDL then makes a new, empty surface and the bars move), with a picture the
// game let go of since, on each way the software renderer reaches the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/renderer.hpp"
#include "engine/texture.hpp"

namespace {

struct WindowCase {
  const char* name;
  int width, height;
};
void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << c.name;
}

// The window surface's pixels as 0xRRGGBB, rows packed.
std::vector<std::uint32_t> shownIn(SDL_Window* window) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s) return {};
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(s->w) * s->h);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return {};
  SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                    s->w * 4);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  for (std::uint32_t& v : argb) v &= 0xFFFFFF;
  return argb;
}

std::string differences(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want,
                        int width) {
  if (got.size() != want.size()) return "sizes differ";
  long count = 0;
  std::ostringstream first;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i]) continue;
    if (count++ == 0)
      first << " first at " << i % width << ", " << i / width << ": " << std::hex << got[i] << " instead of "
            << want[i];
  }
  return std::to_string(count) + " pixels differ" + first.str();
}

class RendererShowAgainTest : public ::testing::TestWithParam<WindowCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const WindowCase& c = GetParam();
    window_ = SDL_CreateWindow("again", 0, 0, c.width, c.height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    // As the game picks: the game area's own size is drawn straight into the window's surface.
    if (c.width == engine::Renderer::GAME_AREA_WIDTH && c.height == engine::Renderer::GAME_AREA_HEIGHT) {
      SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      ASSERT_NE(r, nullptr) << SDL_GetError();
      renderer_ = std::make_unique<engine::Renderer>(r);
    } else {
      renderer_ =
          std::make_unique<engine::Renderer>(window_, std::max(c.width, 1920), std::max(c.height, 1080));
      ASSERT_TRUE(renderer_->drawsOffscreen());
    }
    renderer_->setLogicalSize(1920, 1080);
    renderer_->setOutputSize(c.width, c.height);
  }
  void TearDown() override {
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // A picture of colour bands, see-through along its bottom, that only the caller holds.
  std::shared_ptr<engine::Texture> bands() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < s->h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x)
        row[x] = (y < 150 ? 0xFF000000u : 0x80000000u) | static_cast<std::uint32_t>(x * 255 / 300) << 16 |
                 static_cast<std::uint32_t>(y) << 8 | 0x40;
    }
    auto texture = renderer_->textureFromSurface(s, "bands");
    SDL_FreeSurface(s);
    return texture;
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<engine::Renderer> renderer_;
};

TEST_P(RendererShowAgainTest, AGrownWindowGetsTheLastFrameBetweenItsNewBars) {
  const WindowCase& c = GetParam();
  EXPECT_FALSE(renderer_->showAgain()) << "nothing was shown yet";

  const auto drawFrame = [&](const engine::Texture& picture) {
    renderer_->clear(0xFF203040);
    engine::Renderer::DrawParams p;
    p.source = {0, 0, 300, 200};
    p.x = 700;
    p.y = 400;
    renderer_->drawTexture(picture, p);
    renderer_->fillRect({100, 100, 1720, 200}, 0x80FF8000);
    renderer_->present();
  };
  std::shared_ptr<engine::Texture> picture = bands();
  ASSERT_NE(picture, nullptr);
  drawFrame(*picture);
  const std::vector<std::uint32_t> before = shownIn(window_);
  ASSERT_EQ(before.size(), static_cast<std::size_t>(c.width) * c.height);
  // The game lets the picture go after the frame was shown.
  picture.reset();

  // 80 rows taller: the same scale, the frame 40 rows down between new bars.
  SDL_SetWindowSize(window_, c.width, c.height + 80);
  renderer_->setOutputSize(c.width, c.height + 80);
  ASSERT_TRUE(renderer_->showAgain());
  const std::vector<std::uint32_t> again = shownIn(window_);
  ASSERT_EQ(again.size(), static_cast<std::size_t>(c.width) * (c.height + 80));
  const std::vector<std::uint32_t> moved(again.begin() + static_cast<std::ptrdiff_t>(40) * c.width,
                                         again.end() - static_cast<std::ptrdiff_t>(40) * c.width);
  EXPECT_TRUE(moved == before) << differences(moved, before, c.width);

  // Bars and all, what drawing the frame anew at this size shows.
  picture = bands();
  drawFrame(*picture);
  const std::vector<std::uint32_t> fresh = shownIn(window_);
  EXPECT_TRUE(again == fresh) << differences(again, fresh, c.width);
}

INSTANTIATE_TEST_SUITE_P(Windows, RendererShowAgainTest,
                         ::testing::Values(WindowCase{"Shrunk", 1280, 720},
                                           WindowCase{"Straight", 1920, 1080},
                                           WindowCase{"BetweenBars", 1920, 1200}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
