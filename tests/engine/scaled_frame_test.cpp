// A window of another size than the game area shows the game area scaled into
// it once, letterboxed: every window pixel inside the box is a blend of the
// game-area pixels around the point it stands for, and the bars are black.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/game.hpp"
#include "engine/renderer.hpp"
#include "play/play_state.hpp"
#include "support/harness.hpp"

namespace {

class ScaledFrameTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ScaledFrameTest, WindowShowsTheGameAreaScaled) {
  const auto [w, h] = GetParam();
  Harness::Options options;
  options.args = {"--window-width=" + std::to_string(w), "--window-height=" + std::to_string(h)};
  Harness harness(options);
  auto made = std::make_unique<play::PlayState>(1);
  play::PlayState* level = made.get();
  harness.game().switchState(std::move(made));
  ASSERT_TRUE(
      harness.stepUntil([&] { return harness.state() == level && level->subState() == nullptr; }, 120));
  harness.draw();
  engine::Renderer& r = harness.game().renderer();
  const int gw = harness.game().width(), gh = harness.game().height();
  std::vector<std::uint32_t> area(static_cast<std::size_t>(gw) * gh), window(static_cast<std::size_t>(w) * h);
  ASSERT_TRUE(r.readPixels(gw, gh, area.data()));
  ASSERT_TRUE(r.readPixels(w, h, window.data()));

  const double scale = std::min(w / static_cast<double>(gw), h / static_cast<double>(gh));
  const double left = (w - gw * scale) / 2, top = (h - gh * scale) / 2;
  int checked = 0, wrong = 0;
  for (int y = 0; y < h; y += 7) {
    for (int x = 0; x < w; x += 5) {
      const std::uint32_t shown = window[static_cast<std::size_t>(y) * w + x];
      const double gx = (x + 0.5 - left) / scale - 0.5, gy = (y + 0.5 - top) / scale - 0.5;
      const bool inBox = x >= left && x < left + gw * scale && y >= top && y < top + gh * scale;
      const bool nearEdge =
          x < left + 1 || x > left + gw * scale - 2 || y < top + 1 || y > top + gh * scale - 2;
      if (!inBox && nearEdge &&
          (x < left - 1 || x > left + gw * scale || y < top - 1 || y > top + gh * scale)) {
        // A bar.
        ++checked;
        wrong += shown != 0xFF000000u;
        continue;
      }
      if (nearEdge) continue;
      // Each channel lies within the game-area pixels around the point.
      const int x0 = std::clamp(static_cast<int>(std::floor(gx)) - 1, 0, gw - 1);
      const int y0 = std::clamp(static_cast<int>(std::floor(gy)) - 1, 0, gh - 1);
      const int x1 = std::min(x0 + 3, gw - 1), y1 = std::min(y0 + 3, gh - 1);
      bool inside = true;
      for (int shift = 0; shift < 24; shift += 8) {
        int lo = 255, hi = 0;
        for (int yy = y0; yy <= y1; ++yy) {
          for (int xx = x0; xx <= x1; ++xx) {
            const int c = static_cast<int>((area[static_cast<std::size_t>(yy) * gw + xx] >> shift) & 0xFF);
            lo = std::min(lo, c);
            hi = std::max(hi, c);
          }
        }
        const int c = static_cast<int>((shown >> shift) & 0xFF);
        inside = inside && c >= lo - 1 && c <= hi + 1;
      }
      ++checked;
      wrong += !inside;
    }
  }
  EXPECT_GT(checked, 10000);
  EXPECT_EQ(wrong, 0) << w << "x" << h;
}

// The default window (two thirds of the game area), a letterboxed one, and one larger than the game area.
INSTANTIATE_TEST_SUITE_P(Windows, ScaledFrameTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1600, 1000},
                                           std::pair{2400, 1200}));

}  // namespace
