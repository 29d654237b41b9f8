/*
 * Tests the program's start with SDL's dummy video and audio drivers: the loading screen keeps
 * running while the game waits for focus, loading in short slices reports rising progress, and the
 * random seed comes from an environment variable. The fixture points XDG_DATA_HOME at a directory
 * of its own, resets the save slot and Ctrl, and sets up ApplicationMain at 640 by 360. TearDown
 * undoes these steps in reverse and deletes the directory.
 */
#include "shell/application_main.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/application.hpp"
#include "engine/assets.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"
#include "engine/save_slot.hpp"
#include "engine/texture.hpp"
#include "shell/ctrl.hpp"
#include "shell/game.hpp"
#include "support/harness.hpp"

namespace {

// The program as it starts: loading screen first, driven by the platform's frames.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The process id in the name keeps test processes that run at the same time out of each
    // other's save directories.
    home_ = (std::filesystem::temp_directory_path() / ("pobi-start-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(home_);
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    engine::SaveSlot::reset();
    Ctrl::reset();
    engine::Application::setDirectoryOverride(Harness::gameDir());
    ApplicationMain::setUp({"--window-width=640", "--window-height=360"});
  }
  void TearDown() override {
    ApplicationMain::tearDown();
    Ctrl::reset();
    Game::data.reset();
    engine::SaveSlot::reset();
    engine::Application::setDirectoryOverride("");
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  // The focus event is sent to the app's own window id and pumped at once, so the change holds
  // before the next frame runs.
  void focus(bool on) {
    engine::Application& app = *ApplicationMain::application();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = on ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = app.windowId();
    SDL_PushEvent(&e);
    app.pumpEvents();
  }
  std::string home_;
};

TEST_F(StartUpTest, LoadingGoesOnWithoutTheFocusButTheGameWaitsForIt) {
  engine::Application& app = *ApplicationMain::application();
  focus(false);
  int frames = 0;
  // Without focus, every loading frame must still report success until the game exists. The
  // 10000-frame cap keeps a stuck loader from hanging the run.
  while (engine::Game::instance() == nullptr && frames < 10000) {
    ASSERT_TRUE(app.runFrame(engine::Game::STEP));
    ++frames;
  }
  engine::Game* game = engine::Game::instance();
  ASSERT_NE(game, nullptr) << "loading never finished";
  EXPECT_EQ(ApplicationMain::preloader(), nullptr);

  const long long steps = game->stepCount();
  // Once loading is done, a frame without focus returns false and does not advance the game.
  // Regaining focus advances it by exactly one step.
  EXPECT_FALSE(app.runFrame(engine::Game::STEP));
  EXPECT_EQ(game->stepCount(), steps);
  focus(true);
  EXPECT_TRUE(app.runFrame(engine::Game::STEP));
  EXPECT_EQ(game->stepCount(), steps + 1);
}

// Pictures are decoded on loader threads; the loading screen still gets its
// frames, each showing more progress, and every picture ends up loaded.
TEST_F(StartUpTest, LoadingInShortSlicesShowsProgressAndLoadsEveryPicture) {
  engine::Assets& assets = ApplicationMain::application()->assets();
  std::vector<double> shown;
  int frames = 0;
  // A slice of 0.0005 is far too short to load everything. loadFrame returns true only when
  // loading is done, and the progress read after each slice must never go down and must end at
  // exactly 1.
  while (!ApplicationMain::loadFrame(0.0005) && frames < 100000) {
    shown.push_back(assets.progress());
    ++frames;
  }
  ASSERT_NE(engine::Game::instance(), nullptr) << "loading never finished";
  ASSERT_GT(shown.size(), 3u) << "a slice this short cannot load everything at once";
  for (std::size_t i = 1; i < shown.size(); ++i) ASSERT_LE(shown[i - 1], shown[i]);
  EXPECT_LT(shown.front(), 1.0);
  EXPECT_DOUBLE_EQ(assets.progress(), 1.0);
  int pictures = 0;
  for (const auto& entry : assets.entries()) {
    // Every IMAGE entry has to end up as a decoded texture of real width, not a placeholder.
    if (entry.type != "IMAGE") continue;
    ++pictures;
    const auto texture = assets.image(entry.path);
    ASSERT_NE(texture, nullptr) << entry.path;
    EXPECT_FALSE(texture->placeholder) << entry.path;
    EXPECT_GT(texture->width(), 0) << entry.path;
  }
  EXPECT_GT(pictures, 10);
}

// The first numbers the game's generator gives once the title screen is up.
std::vector<std::uint64_t> drawsAfterStart(std::optional<std::uint64_t> seed) {
  // When seed is empty the harness leaves the seed to the launch; the four draws are taken between
  // 0 and 1 << 30.
  Harness::Options options;
  options.seed = seed;
  Harness h(options);
  std::vector<std::uint64_t> draws;
  for (int i = 0; i < 4; ++i)
    draws.push_back(static_cast<std::uint64_t>(engine::Random::global().intBetween(0, 1 << 30)));
  return draws;
}

// Two unseeded launches must differ, while the same fixed seed repeats its draws and a different
// one does not.
TEST(StartUpSeed, EveryLaunchDrawsOtherNumbersUnlessTheSeedIsFixed) {
  const auto first = drawsAfterStart(std::nullopt);
  const auto second = drawsAfterStart(std::nullopt);
  EXPECT_NE(first, second);
  EXPECT_EQ(drawsAfterStart(77), drawsAfterStart(77));
  EXPECT_NE(drawsAfterStart(77), drawsAfterStart(78));
}

struct SeedCase {
  const char* variable;  // null: unset
  bool fixed;
};

// Unset, empty, non-numeric, trailing letters, negative and too large for 64 bits all leave the
// seed random, so two calls give different seeds. Decimal 42, 42 padded with spaces and hex 0x2A
// all fix it at 42.
TEST(StartUpSeed, OnlyANumberFixesTheSeed) {
  const std::vector<SeedCase> cases = {
      {nullptr, false}, {"", false},    {"abc", false},
      {"12abc", false}, {"-5", false},  {"99999999999999999999999", false},
      {"42", true},     {" 42 ", true}, {"0x2A", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable ? c.variable : "(unset)");
    if (c.variable) {
      setenv(ApplicationMain::SEED_VARIABLE, c.variable, 1);
    } else {
      unsetenv(ApplicationMain::SEED_VARIABLE);
    }
    ApplicationMain::seedRandom();
    const std::uint64_t a = engine::Random::global().initialSeed();
    ApplicationMain::seedRandom();
    const std::uint64_t b = engine::Random::global().initialSeed();
    if (c.fixed) {
      EXPECT_EQ(a, 42u);
      EXPECT_EQ(b, 42u);
    } else {
      EXPECT_NE(a, b);
    }
  }
  // The variable is cleared afterwards so that tests run later are not left on a fixed seed.
  unsetenv(ApplicationMain::SEED_VARIABLE);
}

}  // namespace
