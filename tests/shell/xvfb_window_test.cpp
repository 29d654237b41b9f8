// Starts the real program in a real X window (Xvfb), lets it draw the title
// screen, and closes it the way a desktop does: SIGTERM, exit code 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets.hpp"
#include "support/process.hpp"

namespace fs = std::filesystem;

namespace {

using process::BOUND_MS;
using process::sleepMs;
using process::spawn;
using process::waitExit;

TEST(XvfbWindowTest, TitleScreenIsDrawnInARealWindowAndSigtermExitsZero) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  const fs::path dir = fs::temp_directory_path() / ("pobi-xvfb-" + std::to_string(getpid()));
  fs::create_directories(dir);
  process::XServer x = process::startXvfb(90 + getpid() % 400);
  ASSERT_GT(x.pid, 0);
  const std::string& display = x.display;

  const fs::path shot = dir / "window.png";
  const pid_t game =
      spawn({std::string(POBI_GAME_DIR) + "/ThumpPobi"},
            {{"DISPLAY", display},
             {"SDL_VIDEODRIVER", "x11"},
             {"SDL_AUDIODRIVER", "dummy"},
             {"XDG_DATA_HOME", dir.string()},
             {"POBI_SCREENSHOT", shot.string()},
             // The X and D-Bus client libraries keep allocations until exit; not ours to check here.
             {"ASAN_OPTIONS", "detect_leaks=0"}});
  ASSERT_GT(game, 0);
  bool drawn = false;
  for (int waited = 0; waited < BOUND_MS && !drawn; waited += 20) {
    drawn = fs::exists(shot) && fs::file_size(shot) > 0;
    int status = 0;
    if (!drawn && waitpid(game, &status, WNOHANG) == game) FAIL() << "the game ended early";
    if (!drawn) sleepMs(20);
  }
  ASSERT_TRUE(drawn) << "no frame was drawn";
  // Let the file be completely written before reading it.
  sleepMs(200);
  kill(game, SIGTERM);
  EXPECT_EQ(waitExit(game), 0);
  process::stopXvfb(x);

  engine::Assets assets("/", nullptr, nullptr);
  const auto* px = assets.pixels(shot.string());
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px->width, 1280);
  EXPECT_EQ(px->height, 720);
  int lit = 0;
  for (auto p : px->argb)
    if ((p & 0xFFFFFF) != 0) ++lit;
  EXPECT_GT(lit, static_cast<int>(px->argb.size()) / 2) << "the window is mostly black";
  fs::remove_all(dir);
}

}  // namespace
