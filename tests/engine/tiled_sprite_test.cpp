/*
 * Draws a TiledSprite repeating the heart picture across a given width, fixed to the screen with
 * no camera or shake. It checks the number of draw calls and, on one row, that every third pixel
 * matches the heart tile blended over black inside the bar and plain black outside it. Harness
 * supplies the game's renderer and the asset singleton.
 */
#include "engine/tiled_sprite.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/assets.hpp"
#include "engine/game.hpp"
#include "engine/renderer.hpp"
#include "support/harness.hpp"

namespace {

constexpr const char* HEART = "assets/images/health.png";

struct TiledCase {
  double x;
  double width;
  int drawCalls;  // copies that reach the 1920-pixel view
};

// A colour drawn over black with its own alpha.
std::uint32_t overBlack(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  // Each channel is scaled by alpha / 255 with rounding: red 255 at alpha 128 gives (255 * 128 +
  // 127) / 255 = 128.
  auto channel = [&](int shift) { return (((argb >> shift) & 0xFF) * a + 127) / 255; };
  return 0xFF000000u | channel(16) << 16 | channel(8) << 8 | channel(0);
}

bool near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    // Only colour channels are compared, each with a tolerance of 3.
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3)
      return false;
  }
  return true;
}

TEST(TiledSpriteTest, DrawsOnlyTheCopiesInViewAndThoseSeamlessly) {
  Harness h;
  engine::Renderer& r = h.game().renderer();
  const engine::Assets::Pixels* heart = engine::Assets::instance().pixels(HEART);
  ASSERT_NE(heart, nullptr);
  ASSERT_EQ(heart->width, 140);
  const std::vector<TiledCase> cases = {
      {20, 2e9 * 140, 14},  // a save with two billion lives
      {-1000, 3000, 14},   {1900, 420, 1}, {2000, 420, 0}, {-500, 420, 0}, {20, 280, 2},
  };
  const int row = 47;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    engine::TiledSprite bar(c.x, 20, HEART, c.width, 94);
    bar.scrollFactor = {0, 0};
    r.setCamera(nullptr);
    r.setShake(0, 0);
    r.clear(0xFF000000u);
    r.resetDrawCalls();
    bar.draw(r);
    EXPECT_EQ(r.drawCalls(), c.drawCalls);
    r.flush();
    std::vector<std::uint32_t> screen(1920u * 1080u);
    ASSERT_TRUE(r.readPixels(1920, 1080, screen.data()));
    int wrong = 0;
    for (int px = 0; px < 1920; px += 3) {
      // Screen row 20 + 47 shows row 47 of each heart copy.
      const std::uint32_t seen = screen[static_cast<std::size_t>(20 + row) * 1920 + px];
      const bool inside = px >= c.x && px < c.x + c.width;
      const std::uint32_t wanted =
          inside ? overBlack(heart->argb[static_cast<std::size_t>(row) * 140 +
                                         static_cast<std::size_t>(static_cast<long long>(px - c.x) % 140)])
                 : 0xFF000000u;
      if (!near(seen, wanted)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
